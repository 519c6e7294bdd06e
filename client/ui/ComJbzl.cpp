/*
 * Builds a list window: actions with shortcuts mirrored by tool buttons, a search strip, an
 * optional tree beside a grid, popup and export menus, and a status tab bar. On first show
 * FormShow takes the grid's dataset, swaps in its own event handlers (Borrow) and opens it.
 * GiveBack restores the saved handlers and runs from FormClose, RebindDataSet and the destructor.
 * SetButton enables actions from their tags and whether rows are shown, and runs again after
 * opens, edits and deletes. In select mode a double-click, Enter on the grid, or a repeated Enter
 * in the search edit marks the row chosen and closes the window hidden so the caller can read it.
 */
#include "client/ui/ComJbzl.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/ui/ComEdit.h"
#include "client/ui/MenuButton.h"
#include "client/ui/ComJbzlModel.h"
#include "client/ui/ConfirmDelete.h"
#include "client/ui/DBGrid.h"
#include "client/ui/GridExportMenu.h"
#include "client/ui/GridUtils.h"
#include "client/ui/Icons.h"
#include "client/ui/ListFilterMarker.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowBaseHooks.h"

Q_LOGGING_CATEGORY(lcListForm, "qz.client.list")

namespace qz::client {

namespace {

const char kTagProperty[] = "Tag";
const QString kDeleteCaption = QStringLiteral("资料删除");

// Without a Global object the status tabs are built with zero audit levels.
int auditLevels() { return Global ? Global->Right.AuditNum : 0; }

}  // namespace

// The tag lives in a dynamic property; an action that never had one reads as 0, because toInt on
// an invalid QVariant gives 0.
int TfrmComJbzl::Tag(const QAction* action) { return action->property(kTagProperty).toInt(); }
void TfrmComJbzl::SetTag(QAction* action, int tag) { action->setProperty(kTagProperty, tag); }

// The window owns each action and adds it to itself, so its shortcut fires while focus is anywhere
// inside the window. A pointer to a virtual member still dispatches to the subclass override, and
// every run goes through RunGuarded.
QAction* TfrmComJbzl::makeAction(const char* name, const QString& text, const QKeySequence& shortcut, bool visible,
                                 void (TfrmComJbzl::*handler)()) {
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setVisible(visible);
    SetTag(a, 0);
    addAction(a);
    connect(a, &QAction::triggered, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    return a;
}

// A tool button that runs an action: it shows the action's caption unless given another, is
// enabled with it and starts visible as it is.
QToolButton* TfrmComJbzl::makeButton(const char* name, QAction* action, const char* icon) {
    QToolButton* b = makeButton(name, action->text(), icon);
    // Visibility is copied only once, while the enabled state keeps following the action below.
    // Showing an action later therefore needs its button shown too, as FormShow does for aDel and
    // btnDel.
    b->setVisible(action->isVisible());
    b->setEnabled(action->isEnabled());
    connect(b, &QToolButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    return b;
}

QToolButton* TfrmComJbzl::makeButton(const char* name, const QString& text, const char* icon) {
    // Buttons join ToolBar1's layout in creation order, so the order of calls in the constructor
    // is the toolbar's order. NoFocus keeps a click from taking focus away from the grid.
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setIcon(ui::icon(QLatin1String(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumSize(55, 35);
    b->setIconSize(QSize(22, 22));
    b->setFocusPolicy(Qt::NoFocus);
    ToolBar1->layout()->addWidget(b);
    return b;
}

void TfrmComJbzl::addToolSeparator() {
    auto* line = new QFrame(ToolBar1);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    ToolBar1->layout()->addWidget(line);
}

TfrmComJbzl::TfrmComJbzl(QWidget* parent) : TFrmAddTab(parent) {
    setObjectName(QStringLiteral("frmComJbzl"));
    setWindowTitle(QStringLiteral("登记表"));
    FDetailMessage = QStringLiteral("已有明细资料,不能删除!");

    // aDel, aTotal, aRefresh, aSetColumn, aSetSort, aPreview and aPrinterSetup start hidden; only
    // the others appear until something shows them.
    aNew = makeAction("aNew", QStringLiteral("增加(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A), true, &TfrmComJbzl::aNewExecute);
    aModify = makeAction("aModify", QStringLiteral("打开(&E)"), QKeySequence(Qt::CTRL | Qt::Key_E), true,
                         &TfrmComJbzl::aModifyExecute);
    aDel = makeAction("aDel", QStringLiteral("删除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D), false, &TfrmComJbzl::aDelExecute);
    aTotal = makeAction("aTotal", QStringLiteral("统计(&T)"), QKeySequence(Qt::Key_F6), false, &TfrmComJbzl::aTotalExecute);
    aRefresh = makeAction("aRefresh", QStringLiteral("刷新(&R)"), QKeySequence(Qt::Key_F5), false,
                          &TfrmComJbzl::aRefreshExecute);
    aSearch = makeAction("aSearch", QStringLiteral("查找(&R)"), QKeySequence(Qt::CTRL | Qt::Key_R), true,
                         &TfrmComJbzl::aSearchExecute);
    aAll = makeAction("aAll", QStringLiteral("过滤(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N), true, &TfrmComJbzl::aAllExecute);
    aPrint = makeAction("aPrint", QStringLiteral("打印(&P)"), QKeySequence(Qt::CTRL | Qt::Key_P), true,
                        &TfrmComJbzl::aPrintExecute);
    aExit = makeAction("aExit", QStringLiteral("退出(&Q)"), QKeySequence(Qt::CTRL | Qt::Key_Q), true, &TfrmComJbzl::aExitExecute);
    aSetColumn = makeAction("aSetColumn", QStringLiteral("栏目布局(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O), false,
                            &TfrmComJbzl::aSetColumnExecute);
    aSetSort = makeAction("aSetSort", QStringLiteral("数据排序(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), false,
                          &TfrmComJbzl::aSetSortExecute);
    aPreview = makeAction("aPreview", QStringLiteral("预览"), QKeySequence(), false, &TfrmComJbzl::aPreviewExecute);
    aPrinterSetup = makeAction("aPrinterSetup", QStringLiteral("打印设置(&S)"), QKeySequence(), false,
                               &TfrmComJbzl::aPrinterSetupExecute);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ControlBar1 = new QWidget(this);
    ControlBar1->setObjectName(QStringLiteral("ControlBar1"));
    auto* barLayout = new QHBoxLayout(ControlBar1);
    barLayout->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QFrame(ControlBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto* toolLayout = new QHBoxLayout(ToolBar1);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(1);
    barLayout->addWidget(ToolBar1);
    barLayout->addStretch(1);
    layout->addWidget(ControlBar1);

    btnModify = makeButton("btnModify", aModify, "edit");
    btnNew = makeButton("btnNew", aNew, "new");
    btnDel = makeButton("btnDel", aDel, "delete");
    addToolSeparator();
    btnSearch = makeButton("btnSearch", aSearch, "find");
    btnAll = makeButton("btnAll", aAll, "filter");
    btnPrint = makeButton("btnPrint", aPrint, "print");
    btnTotal = makeButton("btnTotal", aTotal, "preview");
    // The button's caption replaces the action's text, which carries the &T accelerator.
    btnTotal->setText(QStringLiteral("统计"));
    btnOther = makeButton("btnOther", QStringLiteral("其他(&M)"), "settings");  // Alt+M opens its menu
    PopOther = new QMenu(this);
    PopOther->setObjectName(QStringLiteral("PopOther"));
    btnOther->setMenu(PopOther);
    btnOther->setPopupMode(QToolButton::InstantPopup);
    ShowWhileMenuHoldsCommands(*btnOther);
    addToolSeparator();
    btnExcel = makeButton("btnExcel", QStringLiteral("导出"), "export");
    btnExcel->setPopupMode(QToolButton::InstantPopup);
    addToolSeparator();
    // Stays hidden until SetSelectMode(true) shows it.
    btnSelectExit = makeButton("btnSelectExit", QStringLiteral("选中(&S)"), "save");
    btnSelectExit->setVisible(false);
    btnExit = makeButton("btnExit", aExit, "close");
    btnExit->setText(QStringLiteral("关闭(&Q)"));
    connect(btnSelectExit, &QToolButton::clicked, this, [this] { RunGuarded([this] { btnSelectExitClick(); }); });

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* searchLayout = new QHBoxLayout(Panel1);
    searchLayout->setContentsMargins(6, 3, 6, 3);
    lbl_Search = new QLabel(QStringLiteral("请输入编号\\名称\\助记码查找："), Panel1);
    lbl_Search->setObjectName(QStringLiteral("lbl_Search"));
    RzBtnNo = new QLineEdit(Panel1);
    RzBtnNo->setObjectName(QStringLiteral("RzBtnNo"));
    // With the input method off, keystrokes reach the search edit as plain characters.
    RzBtnNo->setAttribute(Qt::WA_InputMethodEnabled, false);
    RzBtnNo->setFixedWidth(160);
    btnFind = new QPushButton(QStringLiteral("查找(&F)"), Panel1);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnFind->setIcon(ui::icon(QStringLiteral("find")));
    // The button does not take Enter as a default button; Enter in the search edit is handled in
    // FormKeyPress instead.
    btnFind->setAutoDefault(false);
    searchLayout->addWidget(lbl_Search);
    searchLayout->addWidget(RzBtnNo);
    searchLayout->addWidget(btnFind);
    searchLayout->addStretch(1);
    FilterMarker = new ListFilterMarker(this, Panel1);
    searchLayout->addWidget(FilterMarker);
    layout->addWidget(Panel1);
    connect(btnFind, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnFindClick(); }); });

    spl_left = new QSplitter(Qt::Horizontal, this);
    spl_left->setObjectName(QStringLiteral("spl_left"));
    PanelLeft = new QFrame(spl_left);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    auto* treeLayout = new QVBoxLayout(PanelLeft);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    const WindowBaseHooks& hooks = windowBaseHooks();
    // The installed tree factory is used when present, otherwise a plain QTreeView. The panel
    // stays hidden until FormCreate decides whether to show it.
    stDBTree1 = hooks.createTree ? hooks.createTree(PanelLeft) : new QTreeView(PanelLeft);
    stDBTree1->setObjectName(QStringLiteral("stDBTree1"));
    treeLayout->addWidget(stDBTree1);
    PanelLeft->setVisible(false);
    cdsTree = new ClientDataSet(QStringLiteral("cdsTree"), this);
    cdsTree->providerName = QStringLiteral("pItemType");
    cdsTree->packetRecords = 50;
    // Without a data module the tree dataset is left with no connection.
    if (Data) cdsTree->setConnection(&Data->cn);

    DBGrid1 = new DBGrid(spl_left);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setAutoFitColWidths(true);
    DBGrid1->setUseMultiTitle(true);
    DBGrid1->setFooterColor(platformColor(15724519));
    DBGrid1->setFixedColor(platformColor(10272462));
    DBGrid1->setRowHeight(20);
    spl_left->addWidget(PanelLeft);
    spl_left->addWidget(DBGrid1);
    // Stretch factor 1 gives the grid all extra width; the tree starts at 185 pixels beside 800
    // for the grid.
    spl_left->setStretchFactor(1, 1);
    spl_left->setSizes({185, 800});
    layout->addWidget(spl_left, 1);
    DBGrid1->onDblClick = [this] { RunGuarded([this] { DBGrid1DblClick(); }); };
    DBGrid1->onTitleClick = [this](DBGridColumn& c) { RunGuarded([&] { DBGrid1TitleClick(c); }); };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addActions({aNew, aModify, aDel, aTotal, aRefresh});
    // Both separators start hidden, like the sort and column actions around them.
    PopupMenu1->addSeparator()->setVisible(false);
    PopupMenu1->addActions({aSetColumn, aSetSort});
    PopupMenu1->addSeparator()->setVisible(false);
    PopupMenu1->addActions({aSearch, aAll, FilterMarker->clearAction()});
    DBGrid1->setPopupMenu(PopupMenu1);

    PopOut = new GridExportMenu(*DBGrid1, this, this);
    // The SQL-text export stays hidden until FormShow finds a master-data caption.
    PopOut->sqlTextAction()->setVisible(false);
    btnExcel->setMenu(PopOut);

    TabStatus = new QTabBar(this);
    TabStatus->setObjectName(QStringLiteral("TabStatus"));
    TabStatus->setShape(QTabBar::RoundedSouth);
    // The tab indexes 0, 1 and 2 are what TabStatusChange passes to StatusWhere.
    for (const char* t : {"全部", "草稿", "审核"}) TabStatus->addTab(QString::fromUtf8(t));
    layout->addWidget(TabStatus);
    // The signal is connected after the tabs exist, so selecting the first tab while building does
    // not reopen any dataset.
    connect(TabStatus, &QTabBar::currentChanged, this, [this](int i) { RunGuarded([&] { TabStatusChange(i); }); });

    resize(800, 500);
}

// Restores the dataset's own handlers even when the window is destroyed without FormClose.
TfrmComJbzl::~TfrmComJbzl() { GiveBack(); }

void TfrmComJbzl::SetBillType(const QString& value) {
    TFrmAddTab::SetBillType(value);
    // OpenDataSet returns at once while FDataSet is null, so before the first show this only
    // records the bill type.
    RunGuarded([this] { OpenDataSet(); });
}

void TfrmComJbzl::SetSelectMode(bool on) {
    // Turning select mode off only clears the flag; the buttons keep the look they already have.
    FSelectMode = on;
    if (!on) return;
    btnSelectExit->setVisible(true);
    btnSelectExit->setText(QStringLiteral("选中退出"));
    btnExit->setText(QStringLiteral("取消退出"));
}

void TfrmComJbzl::FormCreate() {
    QStringList fields;
    for (int i = 0; i < DBGrid1->columnCount(); ++i) {
        DBGridColumn& c = DBGrid1->column(i);
        c.setTitleAlignment(Qt::AlignCenter);
        // Field names are collected in column order so that the plan's entries can address columns
        // by index.
        fields << c.fieldName();
    }
    const ListFooterPlan plan = ListFooterPlanFor(Caption(), fields);
    DBGrid1->setFooterRowCount(plan.footerRows);
    if (plan.sumListActive) DBGrid1->setSumListActive(true);
    for (const ListFooterPlan::Entry& e : plan.footers) DBGrid1->column(e.column).setFooter(e.footer);
    PanelLeft->setVisible(ShowsLeftTree(objectName(), Caption()));
}

void TfrmComJbzl::FormShow() {
    TFrmAddTab::FormShow();
    // borrowed_ is set only after a dataset was found. A first show that found no dataset
    // therefore sets up again next time.
    if (borrowed_) return;  // shown again: already set up
    // Master-data lists hide the status tabs, offer SQL-text export and deletion (both action and
    // button), and relabel the modify button.
    if (IsMasterDataCaption(Caption())) {
        TabStatus->setVisible(false);
        if (FTableName.isEmpty())
            ShowMessageBox({QStringLiteral("没有指定数据表的名称,数据不能导出为文本文件！"), QStringLiteral("提示")});
        PopOut->sqlTextAction()->setVisible(true);
        btnDel->setVisible(true);
        aDel->setVisible(true);
        btnModify->setText(QStringLiteral("编辑(&E)"));
    }
    PopOut->setTableName(FTableName);
    RunGuarded([this] { SetTreeParam(); });
    FDataSet = DBGrid1->dataSet();
    if (!FDataSet) {
        ShowMessageBox({QStringLiteral("没有设置数据集！"), QStringLiteral("出错提示"), MsgButtons::Ok, MsgIcon::Error, this});
        return;
    }
    Borrow();
    // A pending start search is used once and then cleared.
    const QString startSearch = std::exchange(startSearch_, QString());
    if (!startSearch.isEmpty()) RzBtnNo->setText(startSearch);
    // FSQL replaces the query text. A window named "Rs_SingleFrm" without FSQL is not opened here.
    if (!FSQL.isEmpty()) FDataSet->commandText = FSQL;
    if (!FSQL.isEmpty() || objectName() != QLatin1String("Rs_SingleFrm")) RunGuarded([this] { OpenDataSet(); });
    SetButton();
    // With the text just shown recorded as found, Enter in the search edit in select mode takes
    // the row at once. For example, a start search of "A01" opens the list, and one Enter picks
    // the row.
    foundWith_ = RzBtnNo->text();
    if (!toolTip().isEmpty()) SetCaption(toolTip());
    DBGrid1->setFocus();  // where work starts: the shortcuts act from here, Enter picks in a picker
    // With a start search, focus goes to the selected search text so typing replaces it.
    if (!startSearch.isEmpty()) {
        RzBtnNo->setFocus();
        RzBtnNo->selectAll();
    }
}

void TfrmComJbzl::Borrow() {
    ClientDataSet& ds = *FDataSet;
    // The dataset's own handlers are saved before being overwritten, and the connections are kept
    // in dataChange_ so that GiveBack disconnects exactly these.
    SaveDataSetEvents(ds, FEventSave);
    borrowed_ = &ds;
    ds.events.onNewRecord = [this](ClientDataSet& d) { dsOnNewRecord(d); };
    ds.events.afterScroll = [this](ClientDataSet& d) { dsAfterScroll(d); };
    dataChange_ = {
        connect(&ds, &ClientDataSet::fieldChanged, this, [this](Field* f) { sDataChange(f); }),
        connect(&ds, &ClientDataSet::currentChanged, this, [this] { sDataChange(nullptr); }),
        connect(&ds, &ClientDataSet::layoutChanged, this, [this] { SetButton(); }),
    };
    FilterMarker->watch(&ds, DBGrid1);
}

// The old dataset is given back first; a null dataset leaves the window unbound.
void TfrmComJbzl::RebindDataSet(ClientDataSet* dataSet) {
    GiveBack();
    FDataSet = dataSet;
    DBGrid1->setDataSet(dataSet);
    if (dataSet) Borrow();
}

void TfrmComJbzl::GiveBack() {
    // Safe to call twice: the second call finds no connections and a null borrowed_. borrowed_ is
    // a QPointer, so a dataset already destroyed is skipped.
    for (auto& c : dataChange_) disconnect(c);
    dataChange_.clear();
    FilterMarker->watch(nullptr);
    // The universal filter's record filter stays bound to the dataset.
    if (borrowed_) RestoreDataSetEvents(*borrowed_, FEventSave, RecordFilterOnRestore::KeepCurrent);
    borrowed_ = nullptr;
}

void TfrmComJbzl::FormClose(CloseAction& action) {
    GiveBack();
    // After this FDataSet is null, so OpenDataSet does nothing and SetButton sees no rows until
    // the next show borrows again.
    if (FDataSet) FDataSet->close();
    FDataSet = nullptr;
    if (cdsTree->active()) cdsTree->close();
    TFrmAddTab::FormClose(action);
    if (FSelectMode) action = CloseAction::caHide;  // the caller reads the choice, then frees the window
}

void TfrmComJbzl::SetButton() {
    // Each action's Tag property and whether an open dataset has rows decide the enabled states;
    // no dataset, a closed one or an empty one all count as having no rows.
    ListActionTags tags;
    tags.aNew = Tag(aNew);
    tags.aModify = Tag(aModify);
    tags.aDel = Tag(aDel);
    tags.aTotal = Tag(aTotal);
    tags.aPrint = Tag(aPrint);
    const bool hasRows = FDataSet && FDataSet->active() && !FDataSet->isEmpty();
    const ListActionStates s = ListActionStatesFor(tags, hasRows);
    aPrint->setEnabled(s.aPrint);
    aPreview->setEnabled(s.aPreview);
    aNew->setEnabled(s.aNew);
    aModify->setEnabled(s.aModify);
    aDel->setEnabled(s.aDel);
    aTotal->setEnabled(s.aTotal);
}

void TfrmComJbzl::LoadEditForm(const QString& mode) {
    // Runs only when an editor was placed in FEditForm. It is deleted after its modal run, which
    // nulls the QPointer, so each call needs a freshly made editor.
    if (!FEditForm) return;
    FEditForm->FMode = mode;
    ExecModal(*FEditForm);
    delete FEditForm.data();
    SetButton();
}

void TfrmComJbzl::OpenDataSet() {
    if (!FDataSet) return;
    WaitCursor wait;
    // Closing before opening reruns the query with the current command text.
    FDataSet->close();
    FDataSet->open();
    SetButton();
}

void TfrmComJbzl::aPreviewExecute() { Close(); }

void TfrmComJbzl::aPrintExecute() {
    if (const auto& print = windowBaseHooks().printGrid) print(*DBGrid1, Caption());
    else qCInfo(lcListForm) << "grid printing is not installed";
}

void TfrmComJbzl::aExitExecute() { Close(); }

// The mode is "A" only when aNew's tooltip is exactly "A"; any other tooltip gives "I".
void TfrmComJbzl::aNewExecute() { LoadEditForm(aNew->toolTip() == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("I")); }

void TfrmComJbzl::aModifyExecute() {
    if (aModify->isEnabled()) LoadEditForm(QStringLiteral("M"));
}

bool TfrmComJbzl::CheckDeleteAllowed(const QString& kind, const QString& id) const {
    const auto& check = windowBaseHooks().checkDeleteAllowed;
    // With no hook installed, deletion is reported as not allowed.
    return check ? check(kind, id) : false;
}

std::vector<DetailCheck> TfrmComJbzl::DetailRecordChecks() const { return DetailChecks(FDetailTables, FDetailWhere); }

bool TfrmComJbzl::DeleteRefusedByDetails() {
    const std::vector<DetailCheck> checks = DetailRecordChecks();
    const Field* id = FDataSet->findField(QStringLiteral("ID"));
    // A refusal needs configured detail checks, an ID field and matching detail rows; otherwise it
    // returns false and the delete goes on.
    if (checks.empty() || !id) return false;
    if (!DetailRecordsExist(*FDataSet, checks, id->value())) return false;
    ShowMessageBox({FDetailMessage, kDeleteCaption, MsgButtons::Ok, MsgIcon::Warning, this});
    return true;
}

void TfrmComJbzl::aDelExecute() {
    // Deletion needs an open dataset with at least one row.
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) {
        ShowMessageBox({QStringLiteral("请选择网格内一条记录！"), kDeleteCaption, MsgButtons::Ok, MsgIcon::Error, this});
        return;
    }
    if (DeleteRefusedByDetails()) return;
    try {
        // A false return means the user declined, and the buttons are left as they were.
        if (!ConfirmAndDeleteRecord(*FDataSet, kDeleteCaption, this)) return;
    } catch (...) {
        SetButton();  // the row came back; the error is shown by the caller
        throw;
    }
    SetButton();
}

void TfrmComJbzl::aRefreshExecute() {
    if (!FDataSet) return;
    WaitCursor wait;
    // Rows are refreshed in place without closing the dataset.
    FDataSet->refresh();
}

void TfrmComJbzl::aSearchExecute() {
    // The find dialog needs an open dataset; without the hook only a log line is written.
    if (!FDataSet || !FDataSet->active()) return;
    if (const auto& find = windowBaseHooks().showFind) find(*DBGrid1, *FDataSet);
    else qCInfo(lcListForm) << "the find dialog is not installed";
}

void TfrmComJbzl::aAllExecute() {
    if (!FDataSet || !FDataSet->active()) return;
    if (const auto& filter = windowBaseHooks().showFilter) filter(*DBGrid1, *FDataSet);
    else qCInfo(lcListForm) << "the universal filter is not installed";
    // The marker updates even when no filter dialog is installed.
    FilterMarker->refresh();
}

void TfrmComJbzl::aSetColumnExecute() {
    if (const auto& columns = windowBaseHooks().setColumns) columns(*DBGrid1, this);
}

void TfrmComJbzl::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Ctrl+F runs the search action; the key is cleared so the base class does not handle it
    // again.
    if (key == Qt::Key_F && (shift & Qt::ControlModifier)) {
        aSearch->trigger();
        key = 0;
        return;
    }
    TFrmAddTab::FormKeyDown(key, shift);
}

void TfrmComJbzl::FormKeyPress(QChar& key) {
    QWidget* focus = focusWidget();
    if (key == QChar(u'\r') && focus == RzBtnNo) {
        // The key is cleared so the base class ignores it. For example, typing "A01" and pressing
        // Enter runs a find and records "A01"; a second Enter with the text unchanged picks the
        // row.
        key = QChar();
        // Picking, Enter once more with the search unchanged takes the row found.
        if (FSelectMode && RzBtnNo->text() == foundWith_ && FDataSet && FDataSet->active() && !FDataSet->isEmpty())
            btnSelectExitClick();
        else btnFind->click();
        return;
    }
    // Picking, Enter on the grid takes its row.
    if (key == QChar(u'\r') && FSelectMode && focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus))) {
        key = QChar();
        // Enter on an empty or closed grid is swallowed without picking.
        if (FDataSet && FDataSet->active() && !FDataSet->isEmpty()) btnSelectExitClick();
        return;
    }
    TFrmAddTab::FormKeyPress(key);
}

void TfrmComJbzl::DBGrid1DblClick() {
    // In select mode a double-click picks the row; otherwise it edits the row when aModify is
    // enabled.
    if (FSelectMode) btnSelectExitClick();
    else if (aModify->isEnabled()) LoadEditForm(QStringLiteral("M"));
}

void TfrmComJbzl::DBGrid1TitleClick(DBGridColumn& column) { SortGridByColumn(column); }

void TfrmComJbzl::TabStatusChange(int index) {
    // The status condition is rebuilt from the tab index and the audit levels before the dataset
    // reopens.
    FStatusWhere = StatusWhere(index, auditLevels());
    OpenDataSet();
}

void TfrmComJbzl::stDBTree1Click(bool onlyTopLevelNode, const QString& nodeKey) {
    // A top-level node filters with true and another node with a key filters with false; a node
    // without a key does nothing.
    if (onlyTopLevelNode) FilterByTreeNode(true);
    else if (!nodeKey.isEmpty()) FilterByTreeNode(false);
}

void TfrmComJbzl::btnSelectExitClick() {
    // FSelected is set before the values are read and the window closes; in select mode FormClose
    // only hides it.
    FSelected = true;
    GetSearchModalValue();
    Close();
}

void TfrmComJbzl::btnFindClick() {
    OpenDataSet();
    // Recording the text after the search lets the next Enter in the edit pick instead of
    // searching again.
    foundWith_ = RzBtnNo->text();
}

}  // namespace qz::client
