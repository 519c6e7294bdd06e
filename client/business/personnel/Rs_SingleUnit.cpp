/*
 * Runs one list window that switches between modules by caption. SetBillType and
 * ShowFrm_Rs_SingleForm_1 look the module up, and SetModule rebuilds the grid columns, footers,
 * the 其他 menu and which panels show, before the module's dataset is rebound and reopened. The
 * department tree on the left loads as it is expanded, and it works with the date range on the top
 * panel. Both feed FilterByTreeNode, which rebuilds the dataset's command text from RsListSql with
 * a department condition and DateCondition. LoadEditForm opens print templates in their own modal
 * editor over the window's dataset, and every other module in the editor CreateRsEditor returns.
 * The tree code and the filter share the data module's Tmp dataset, which is opened and closed
 * around each use.
 */
#include "client/business/personnel/Rs_SingleUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/business/personnel/RsRecordEdit.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/DatePresets.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/dataset/ClientDataSet.h"
#include "client/core/MessageSink.h"
#include "client/ui/ComEdit.h"
#include "client/ui/ComEditModel.h"
#include "client/ui/WaitCursor.h"
#include "client/ui/ComJbzlModel.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/GridExportMenu.h"
#include "client/ui/PubPrintModalEdit.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registers the window under kPersonnelFormKey during static initialisation; the bool is kept only
// so the call runs.
const bool registered = WindowRegistry::add<TRs_SingleFrm>(QString::fromLatin1(kPersonnelFormKey));

// These are the tree items' data roles: the department ID and a kind tag of "dept". The root and
// placeholder children carry no ID, and TreeItemExpanded relies on that.
constexpr int kDeptIDRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
// This is the text of the dummy child that marks a department whose children are not loaded yet.
// TreeItemExpanded replaces it, and TreeItemClicked ignores clicks on it.
const QString kPlaceholder = QStringLiteral("<空>");
const QString kNoPreset = QStringLiteral("请选择");

// Null while Global is unset, so every caller checks the result before use.
TShowMDIWindowObj* mdiWindows() { return Global ? Global->MDIWindows() : nullptr; }

QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }

}  // namespace

TRs_SingleFrm::TRs_SingleFrm(QWidget* parent) : TfrmComJbzl(parent) {
    setObjectName(QStringLiteral("Rs_SingleFrm"));
    setWindowTitle(QStringLiteral("人事单表模板"));
    Panel1->setVisible(false);
    TabStatus->setVisible(false);
    SetTag(aSearch, 1);
    aSearch->setEnabled(false);
    btnSearch->setVisible(false);

    // The base's data-aware tree is hidden and a plain QTreeWidget takes its place. Its handlers,
    // like every handler here, run inside RunGuarded so an exception from a failing query does not
    // leave the slot.
    stDBTree1->setVisible(false);
    fcTreeView1 = new QTreeWidget(PanelLeft);
    fcTreeView1->setObjectName(QStringLiteral("fcTreeView1"));
    fcTreeView1->setHeaderHidden(true);
    PanelLeft->layout()->addWidget(fcTreeView1);
    connect(fcTreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        RunGuarded([&] { TreeItemClicked(item); });
    });
    connect(fcTreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        RunGuarded([&] { TreeItemExpanded(item); });
    });

    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    auto* top = new QHBoxLayout(PanelTop);
    top->setContentsMargins(6, 3, 6, 3);
    CheckBox1 = new QCheckBox(QStringLiteral("日期："), PanelTop);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    CheckBox1->setToolTip(QStringLiteral("是否按选定的日期查看资料 (F2)"));
    CombSelectedDate = new QComboBox(PanelTop);
    CombSelectedDate->setObjectName(QStringLiteral("CombSelectedDate"));
    // The combo lists kNoPreset and then the preset names. It stays editable with 时段 as its text
    // until a preset is activated.
    CombSelectedDate->addItem(kNoPreset);
    CombSelectedDate->addItems(DatePresetNames());
    CombSelectedDate->setEditable(true);
    CombSelectedDate->setEditText(QStringLiteral("时段"));
    dtpRqa = new QDateEdit(PanelTop);
    dtpRqa->setObjectName(QStringLiteral("dtpRqa"));
    labRqa = new QLabel(QStringLiteral("至"), PanelTop);
    labRqa->setObjectName(QStringLiteral("labRqa"));
    dtpRqb = new QDateEdit(PanelTop);
    dtpRqb->setObjectName(QStringLiteral("dtpRqb"));
    for (QDateEdit* d : {dtpRqa, dtpRqb}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        // Finishing an edit of either date reloads the list at once.
        connect(d, &QDateEdit::editingFinished, this, [this] { RunGuarded([this] { Reload(); }); });
    }
    top->addWidget(CheckBox1);
    top->addWidget(CombSelectedDate);
    top->addWidget(dtpRqa);
    top->addWidget(labRqa);
    top->addWidget(dtpRqb);
    top->addStretch(1);
    // This puts the panel third in the window's layout, which must be a QVBoxLayout for the cast
    // to hold.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, PanelTop);
    // Stays hidden until SetModule shows it for payroll modules.
    PanelTop->setVisible(false);
    const QDate today = Today();
    // The default range is the current month: the first day, and the first of the next month minus
    // one day. A February in a leap year therefore gives the 1st to the 29th.
    dtpRqa->setDate(firstOfMonth(today));
    dtpRqb->setDate(firstOfMonth(today).addMonths(1).addDays(-1));

    connect(CheckBox1, &QCheckBox::clicked, this, [this] {
        RunGuarded([this] {
            const bool on = CheckBox1->isChecked();
            // Unticking 日期 disables the range controls. DateCondition then returns empty, so the
            // Reload drops the date filter.
            for (QWidget* w : std::initializer_list<QWidget*>{dtpRqa, dtpRqb, labRqa}) w->setEnabled(on);
            Reload();
        });
    });
    connect(CombSelectedDate, &QComboBox::textActivated, this, [this](const QString& text) {
        RunGuarded([&] {
            if (text == kNoPreset) return;
            // SetDatePreset starts from the current range and rewrites from and to for the named
            // preset. When it returns false, the dates stay unchanged and nothing reloads.
            QDateTime from(dtpRqa->date().startOfDay()), to(dtpRqb->date().startOfDay());
            if (!SetDatePreset(from, to, text)) return;
            dtpRqa->setDate(from.date());
            dtpRqb->setDate(to.date());
            Reload();
        });
    });

    // The grid shows RS_Contract until SetBillType or ShowFrm_Rs_SingleForm_1 binds a module's own
    // dataset.
    if (Data) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("RS_Contract")));
    resize(900, 540);
}

QString TRs_SingleFrm::DateCondition() const {
    // isVisibleTo(this) tests the panel's own visibility, so the condition already applies before
    // the window is shown. The panel is visible only for payroll modules.
    if (!PanelTop->isVisibleTo(this) || !CheckBox1->isChecked()) return {};
    return RsDateCondition(dtpRqa->date(), dtpRqb->date());
}

void TRs_SingleFrm::FormCreate() {
    TfrmComJbzl::FormCreate();
    // With no module yet, the tree panel shows; SetModule later applies module.tree.
    PanelLeft->setVisible(FModule ? FModule->tree : true);
    RunGuarded([this] { BuildDeptTree(); });
}

void TRs_SingleFrm::FormShow() {
    // Payroll modules get their list SQL, with the current date condition, before the base shows
    // and opens the list. FSQL is left as it is for the other modules.
    if (FModule && FModule->IsPayroll()) FSQL = RsListSql(*FModule, QString(), DateCondition());
    TfrmComJbzl::FormShow();
    // These states are set after the base FormShow so that they are the ones that stay.
    TabStatus->setVisible(false);
    Panel1->setVisible(false);
    btnDel->setVisible(true);
    aDel->setVisible(true);
    // Expanding the root shows its first level of departments, which BuildDeptTree has already
    // loaded.
    if (QTreeWidgetItem* first = fcTreeView1->topLevelItem(0)) first->setExpanded(true);
}

void TRs_SingleFrm::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // F2 toggles 日期 only while the top panel shows. Setting key to 0 keeps the base from handling
    // it as well.
    if (key == Qt::Key_F2 && PanelTop->isVisible()) {
        CheckBox1->click();
        key = 0;
        return;
    }
    TfrmComJbzl::FormKeyDown(key, shift);
}

void TRs_SingleFrm::SetModule(const RsModule& module) {
    // Only a pointer to the module is kept, so the module has to outlive the window.
    FModule = &module;
    FTableName = module.Table();
    FSource = module.Source();
    DBGrid1->clearColumns();
    QStringList fields;
    for (const RsColumn& c : module.columns) {
        DBGrid1->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width).setTitleAlignment(Qt::AlignCenter);
        fields << QString::fromLatin1(c.field);
    }
    // The footer rows and sums are chosen from the caption and the column fields gathered above.
    const ListFooterPlan plan = ListFooterPlanFor(module.Caption(), fields);
    DBGrid1->setFooterRowCount(plan.footerRows);
    DBGrid1->setSumListActive(plan.sumListActive);
    for (const ListFooterPlan::Entry& e : plan.footers) DBGrid1->column(e.column).setFooter(e.footer);
    PanelLeft->setVisible(module.tree);
    PanelTop->setVisible(module.IsPayroll());
    // The wage modules reach the codes their rows point to through 其他.
    PopOther->clear();
    // PieceWage gets two code windows and TimeWage one. Every other module gets none, so its 其他
    // button is hidden.
    QStringList codeWindows;
    if (module.editor == RsEditor::PieceWage) codeWindows = {QStringLiteral("计件工种"), QStringLiteral("计件工序")};
    if (module.editor == RsEditor::TimeWage) codeWindows = {QStringLiteral("计时工种")};
    for (const QString& caption : codeWindows)
        PopOther->addAction(caption, this, [caption] { RunGuarded([&] { ShowPayrollTypeForm(caption); }); });
    btnOther->setVisible(!codeWindows.isEmpty());
    // The export menu follows the module's table.
    PopOut->setTableName(FTableName);
}

void TRs_SingleFrm::SetBillType(const QString& value) {
    TFrmAddTab::SetBillType(value);
    const RsModule* module = FindRsModule(value);
    // For an unknown caption the user is warned and the previous module stays in place, although
    // the base SetBillType has already run.
    if (!module) {
        ShowMessageBox({QStringLiteral("没有“%1”这个模块。").arg(value), QStringLiteral("提示"), MsgButtons::Ok,
                        MsgIcon::Warning, this});
        return;
    }
    // UpdateWindowTab is called with -1 under the old caption and with 1 under the new one, so the
    // window's tab follows the rename.
    if (TShowMDIWindowObj* windows = mdiWindows()) windows->UpdateWindowTab(this, -1, Caption());
    SetCaption(value);
    SetModule(*module);
    if (TShowMDIWindowObj* windows = mdiWindows()) windows->UpdateWindowTab(this, 1, Caption());
    // Selecting the root makes SelectedDeptID empty, so the first filter covers the user's whole
    // scope.
    if (fcTreeView1->topLevelItem(0)) fcTreeView1->setCurrentItem(fcTreeView1->topLevelItem(0));
    ClientDataSet* ds = Data ? &Data->dataSet(module->DataSetName()) : nullptr;
    // Rows are rebound only when a dataset was already bound; on the first call the grid is simply
    // pointed at the new one.
    if (FDataSet && FDataSet != ds) FDataSet->close();  // the module left behind frees its rows
    if (FDataSet) RebindDataSet(ds);
    else DBGrid1->setDataSet(ds);
    if (!ds) return;
    ds->close();
    // Non-payroll modules get an empty command text, while payroll modules get the list SQL with
    // the date condition. The dataset is reopened only when FDataSet was set.
    ds->commandText = module->IsPayroll() ? RsListSql(*module, QString(), DateCondition()) : QString();
    if (FDataSet) OpenDataSet();
}

void TRs_SingleFrm::SetTreeParam() {
    // The base's data-aware tree is bound to the departments but not shown; the window's own tree
    // loads as it is expanded.
    cdsTree->providerName = QStringLiteral("pBm");
    // A blank DeptFrom falls back to scope::kDeptFrom.
    const QString from = Global && !Global->Right.DeptFrom.trimmed().isEmpty() ? Global->Right.DeptFrom : scope::kDeptFrom;
    cdsTree->commandText = QStringLiteral(" SELECT A.MC  AS ParentName, C.*  FROM  ") + from
                           + QStringLiteral(" LEFT JOIN  BM  A ON C.ParentCode=A.ID");
}

void TRs_SingleFrm::AddDeptNodes(QTreeWidgetItem* parent, const QString& sql) {
    if (!Data) return;
    struct Dept {
        QString id, name;
    };
    std::vector<Dept> depts;
    ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmp"));
    if (!OpenSQL(tmp, sql)) throw std::runtime_error(lastSqlError().toStdString());
    // Field 0 is read as the ID and field 1 as the name. The rows are copied out and Tmp is closed
    // before any probing, so Tmp is free again.
    for (tmp.first(); !tmp.eof(); tmp.next()) depts.push_back({tmp.field(0)->asString(), tmp.field(1)->asString()});
    tmp.close();
    ClientDataSet& probe = Data->dataSet(QStringLiteral("Tmpf"));
    const QIcon branch = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon leaf = style()->standardIcon(QStyle::SP_FileIcon);
    for (const Dept& d : depts) {
        auto* node = new QTreeWidgetItem(parent, QStringList{d.name});
        node->setData(0, kDeptIDRole, d.id);
        node->setData(0, kKindRole, QStringLiteral("dept"));
        // One query per department decides whether it has children. A department with children
        // gets a placeholder child so that the tree shows an expander. A failed query throws and
        // leaves the nodes already added.
        if (!OpenSQL(probe, RsHasChildrenSql(d.id))) throw std::runtime_error(lastSqlError().toStdString());
        const bool hasChildren = !probe.isEmpty();
        probe.close();
        node->setIcon(0, hasChildren ? branch : leaf);
        if (hasChildren) new QTreeWidgetItem(node, QStringList{kPlaceholder});
    }
    // The parent's icon shows whether any departments were added under it.
    parent->setIcon(0, parent->childCount() > 0 ? branch : leaf);
}

void TRs_SingleFrm::BuildDeptTree() {
    fcTreeView1->clear();
    QString company = Global ? Global->Right.CompanyName : QString();
    // A blank company name makes the root read 全部.
    if (company.trimmed().isEmpty()) company = QStringLiteral("全部");
    auto* root = new QTreeWidgetItem(fcTreeView1, QStringList{company});
    AddDeptNodes(root, RsTopDepartmentsSql());
    root->setExpanded(true);
    fcTreeView1->setCurrentItem(root);
}

void TRs_SingleFrm::TreeItemExpanded(QTreeWidgetItem* item) {
    // The children load only once. Only a first child with the placeholder text and no ID triggers
    // a load, and the real department nodes that replace it carry IDs.
    if (!item || item->childCount() == 0 || item->child(0)->text(0) != kPlaceholder
        || !item->child(0)->data(0, kDeptIDRole).isNull())
        return;
    fcTreeView1->setUpdatesEnabled(false);
    // Restore turns updates back on even when AddDeptNodes throws.
    struct Restore {
        QTreeWidget* tree;
        ~Restore() { tree->setUpdatesEnabled(true); }
    } restore{fcTreeView1};
    qDeleteAll(item->takeChildren());
    AddDeptNodes(item, RsChildDepartmentsSql(item->data(0, kDeptIDRole).toString()));
}

QString TRs_SingleFrm::SelectedDeptID() const {
    const QTreeWidgetItem* item = fcTreeView1->currentItem();
    // The root has no parent, so it gives an empty ID, just as no selection does.
    return item && item->parent() ? item->data(0, kDeptIDRole).toString() : QString();
}

void TRs_SingleFrm::TreeItemClicked(QTreeWidgetItem* item) {
    if (!item || item->text(0) == kPlaceholder) return;
    // The item counts as the root only when it is the single top-level item. An empty ID is then
    // passed to stDBTree1Click.
    const bool root = !item->parent() && fcTreeView1->topLevelItemCount() == 1;
    stDBTree1Click(root, root ? QString() : item->data(0, kDeptIDRole).toString());
}

void TRs_SingleFrm::FilterByTreeNode(bool all) {
    if (!FModule || !FDataSet || !Data) return;
    QString condition;
    const QString key = all ? QString() : SelectedDeptID();
    // The user's DeptIDs is used for all departments, the root or no selection; when it is blank,
    // scope::kDeptIDs is used instead.
    if (key.isEmpty()) {
        condition = RsScopeCondition(Global && !Global->Right.DeptIDs.trimmed().isEmpty() ? Global->Right.DeptIDs
                                                                                           : scope::kDeptIDs);
    } else {
        ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmp"));
        TSystemFunctionRight plain;
        const TSystemFunctionRight& right = Global ? Global->Right : plain;
        // The comma list from GetChildValues is split without empty parts, so "3,,7" gives 3 and
        // 7. An empty answer falls back to the key alone.
        QStringList ids = right.GetChildValues(key, QStringLiteral("id"), scope::kDeptRowsSQL, tmp).split(u',', Qt::SkipEmptyParts);
        tmp.close();
        if (ids.isEmpty()) ids << key;
        condition = RsDeptCondition(ids);
    }
    // The wait cursor lasts until the dataset has reopened and the buttons are refreshed.
    WaitCursor wait;
    FDataSet->close();
    FDataSet->commandText = RsListSql(*FModule, condition, DateCondition());
    FDataSet->open();
    SetButton();
}

void TRs_SingleFrm::Reload() {
    // The call passes all=true, so a date change lists every department in scope rather than the
    // selected one. Modules without a tree do not reload at all.
    if (FModule && FModule->tree) FilterByTreeNode(true);
}

void TRs_SingleFrm::LoadEditForm(const QString& mode) {
    if (!FModule || !FDataSet) return;
    if (FModule->editor == RsEditor::PrintModal) {
        if (!FDataSet->active()) FDataSet->open();
        QPointer<TfrmPub_PrintModalEdit> editor = new TfrmPub_PrintModalEdit(FDataSet, this);
        // Mode "A" appends a row and any other new-record mode inserts one. In an edit mode, an
        // empty dataset frees the editor without showing it.
        if (IsNewRecordMode(mode)) {
            if (mode == QLatin1String("A")) FDataSet->append();
            else FDataSet->insert();
        } else if (FDataSet->isEmpty()) {
            delete editor.data();
            return;
        }
        ExecModal(*editor);
        // After the dialog, a pending edit is cancelled and any cached changes are dropped, so
        // only what the editor applied itself remains.
        if (FDataSet->state() != DataSetState::Browse) FDataSet->cancel();
        if (FDataSet->changeCount() > 0) FDataSet->cancelUpdates();
        // The QPointer turns into null if the editor was destroyed during ExecModal, and deleting
        // null does nothing.
        delete editor.data();
        SetButton();
        return;
    }
    TfrmComEdit* editor = CreateRsEditor(FModule->editor, this);
    // CreateRsEditor returns null for modules that have no record editor, and then nothing opens.
    if (!editor) return;
    editor->FTableName = FTableName;
    editor->FCaption = Caption();
    editor->FDataSource = FDataSet;
    editor->SetIdDataSource(FDataSet, QStringLiteral("ID"));
    // The base LoadEditForm goes on to use FEditForm with the table, caption and dataset set
    // above.
    FEditForm = editor;
    TfrmComJbzl::LoadEditForm(mode);
}

void TRs_SingleFrm::dsOnNewRecord(ClientDataSet& dataSet) {
    // Defaults apply only to the Pub_PrintModal dataset. MasterBegin starts at 2 and
    // DetailRowBegin at 0, and the ID comes from GetNextID only when the ID field and a connection
    // both exist.
    if (dataSet.name().compare(QLatin1String("Pub_PrintModal"), Qt::CaseInsensitive) != 0) return;
    dataSet.fieldByName(QStringLiteral("MasterBegin")).setAsInteger(2);
    dataSet.fieldByName(QStringLiteral("DetailRowBegin")).setAsInteger(0);
    if (Field* id = dataSet.findField(QStringLiteral("ID")); id && dataSet.connection())
        id->setAsInteger(GetNextID(QStringLiteral("Pub_PrintModal"), *dataSet.connection()));
}

void TRs_SingleFrm::ShowFrm_Rs_SingleForm_1(ClientDataSet* dataSet, const QString& caption, const QString& /*tableName*/,
                                            const QString& /*sqlText*/, const QString& /*spare*/,
                                            const QString& /*dateField*/) {
    const RsModule* module = FindRsModule(caption);
    // The window may be destroyed during ExecModal, so deleteLater runs only while it still
    // exists. An unknown caption skips the dialog, but the window is still freed.
    QPointer<TRs_SingleFrm> alive(this);
    if (module) {
        SetCaption(caption);
        FBillType = caption;
        SetModule(*module);
        ClientDataSet* ds = dataSet ? dataSet : (Data ? &Data->dataSet(module->DataSetName()) : nullptr);
        DBGrid1->setDataSet(ds);
        // A non-payroll dataset is reopened with an empty command text. A payroll dataset is left
        // for FormShow, which sets FSQL.
        if (ds && !module->IsPayroll()) {
            ds->close();
            ds->commandText.clear();
            ds->open();
        }
        RunCreate();
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        ExecModal(*this);
    }
    if (alive) deleteLater();
}

}  // namespace qz::client
