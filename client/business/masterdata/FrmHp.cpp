/*
 * Builds the goods list window on top of TfrmComJbzl. The constructor adds the grid columns, puts
 * a data-aware category tree with its own context menu in the left panel, and inserts the
 * goods-filter controls into the search row. The list query comes from one of three inputs: the
 * search text or FItemFilter through ListSql and OpenDataSet, or the selected tree node through
 * FilterByTreeNode. FormShow binds the grid, applies the rights and connects the dataset's
 * currentChanged signal so that LoadCurrentPicture follows the current row. FormActivate shows the
 * picture window, and FormClose frees it and drops that connection. Every category command ends by
 * reloading the tree.
 */
#include "client/business/masterdata/FrmHp.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/business/masterdata/GoodsLabels.h"
#include "client/business/masterdata/HpSql.h"
#include "client/business/masterdata/ItemEdit.h"
#include "client/business/masterdata/ItemTypeEdit.h"
#include "client/business/masterdata/PictureViewerCloser.h"
#include "client/business/masterdata/ProcBlobObj.h"
#include "client/business/masterdata/ShowPic.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/SqlQuote.h"
#include "client/core/DeleteCheck.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/core/ScopeSql.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/FilterDlg_New.h"
#include "client/ui/PickerKeys.h"
#include "client/ui/WaitMsg.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/stDBTree.h"
#include "common/RemoteConnection.h"

namespace qz::client {

namespace {

// The call runs during static initialisation and registers the class under the name "TfrmHp". The
// bool only holds its result.
const bool registered = WindowRegistry::add<TfrmHp>(QStringLiteral("TfrmHp"));

// The text the filter edit shows when no goods filter is set.
const QString kAll = QStringLiteral("所有");

// The user's rights text is used when it is present. It falls back to the scope default when
// Global is null or the right's text is empty. itemTypeFrom below follows the same rule.
QString itemTypeSql() {
    return Global && !Global->Right.ItemTypeSQL.isEmpty() ? Global->Right.ItemTypeSQL : scope::kItemTypeSQL;
}
QString itemTypeFrom() {
    return Global && !Global->Right.ItemTypeFrom.isEmpty() ? Global->Right.ItemTypeFrom : scope::kItemTypeFrom;
}

// One grid column. visible defaults to true, so only hidden columns need to set it.
struct GridColumn {
    const char* field;
    const char* title;  // empty: the field's label
    int width;
    bool visible = true;
};
// The array order is the grid's column order. aHPLBMC is the alias the list SQL gives to the
// category name. HPSXID is added but hidden.
constexpr GridColumn kColumns[] = {
    {"BH", "货品编号", 90},     {"PM", "货品名称", 150},  {"ZJM", "助记码", 70},    {"GG", "货品规格", 100},
    {"DW", "单位", 50},             {"HPSXID", "", 40, false}, {"BARCODE", "条形码", 90}, {"aHPLBMC", "", 90},
    {"JJ", "采购价", 70},       {"JJJ", "批发价", 70},    {"JHY", "会员价", 70},    {"JVIP", "VIP价", 70},
    {"JQJ", "零售价", 70},      {"SX", "最低库存", 80},   {"XX", "最高库存", 80},   {"ZT", "停用标志", 70},
};

}  // namespace

// pictureCloser_ is built in the initialiser list with this window and the FShowPic pointer. The
// destructor and FormClose therefore always have it.
TfrmHp::TfrmHp(QWidget* parent) : TfrmComJbzl(parent), pictureCloser_(new PictureViewerCloser(*this, FShowPic)) {
    setObjectName(QStringLiteral("frmHp"));
    setWindowTitle(QStringLiteral("货品资料"));
    for (const GridColumn& c : kColumns)
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width).setVisible(c.visible);

    // The category tree always is the data-aware one, with a root node for every category.
    auto* tree = qobject_cast<TstDBTree*>(stDBTree1);
    // When the base's stDBTree1 is some other widget, it is replaced in PanelLeft's layout and
    // then deleted. The new widget keeps the old object name, so lookups by name still find it.
    if (!tree) {
        tree = new TstDBTree(PanelLeft);
        PanelLeft->layout()->replaceWidget(stDBTree1, tree);
        delete stDBTree1;
        stDBTree1 = tree;
        tree->setObjectName(QStringLiteral("stDBTree1"));
    }
    tree->setZncSortType(TTreeSortType::tsSortByField);
    tree->setZncOptions(stRootNode);
    tree->setRootNodeText(QStringLiteral("全部"));
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each node change passes whether the node is the root, plus the node's key, to stDBTree1Click
    // inside RunGuarded.
    connect(tree, &TstDBTree::nodeChanged, this, [this](const QModelIndex& node) {
        RunGuarded([&] { stDBTree1Click(Tree()->treeModel()->isRoot(node), Tree()->GetNodeKey(node)); });
    });
    PopTree = new QMenu(this);
    PopTree->setObjectName(QStringLiteral("PopTree"));
    pmnType_New = PopTree->addAction(QStringLiteral("新增类别"));
    pmnType_New->setObjectName(QStringLiteral("pmnType_New"));
    pmnType_Modify = PopTree->addAction(QStringLiteral("修改类别"));
    pmnType_Modify->setObjectName(QStringLiteral("pmnType_Modify"));
    pmnType_Delete = PopTree->addAction(QStringLiteral("删除类别"));
    pmnType_Delete->setObjectName(QStringLiteral("pmnType_Delete"));
    // The tree reports the menu position in viewport coordinates, so the point is mapped from the
    // viewport to global coordinates before popping up.
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { PopTree->popup(Tree()->viewport()->mapToGlobal(at)); });
    connect(pmnType_New, &QAction::triggered, this, [this] { RunGuarded([this] { pmnType_NewClick(); }); });
    connect(pmnType_Modify, &QAction::triggered, this, [this] { RunGuarded([this] { pmnType_ModifyClick(); }); });
    connect(pmnType_Delete, &QAction::triggered, this, [this] { RunGuarded([this] { pmnType_DeleteClick(); }); });

    // The mnemonic rebuild is added to the base window's PopOther menu, not to the tree menu.
    btnZJM = PopOther->addAction(QStringLiteral("更新助记码"));
    btnZJM->setObjectName(QStringLiteral("btnZJM"));
    connect(btnZJM, &QAction::triggered, this, [this] { RunGuarded([this] { btnZJMClick(); }); });

    // The goods filter beside the search box; its condition comes only from the filter dialog.
    lblItemInfor = new QLabel(QStringLiteral("货品信息："), Panel1);
    lblItemInfor->setObjectName(QStringLiteral("lblItemInfor"));
    RzButtonEdit_ItemInfor = new QLineEdit(kAll, Panel1);
    RzButtonEdit_ItemInfor->setObjectName(QStringLiteral("RzButtonEdit_ItemInfor"));
    RzButtonEdit_ItemInfor->setReadOnly(true);
    RzButtonEdit_ItemInfor->setMinimumWidth(220);
    btnItemInfor = new QToolButton(Panel1);
    btnItemInfor->setObjectName(QStringLiteral("btnItemInfor"));
    btnItemInfor->setText(QStringLiteral("…"));
    // This relies on the search row being a QHBoxLayout that ends with a stretch. For example,
    // with 4 items, at is 3: the label, edit and button go to 3, 4 and 5, and the stretch moves to
    // 6.
    auto* searchRow = static_cast<QHBoxLayout*>(Panel1->layout());
    const int at = searchRow->count() - 1;  // before the closing stretch
    searchRow->insertWidget(at, lblItemInfor);
    searchRow->insertWidget(at + 1, RzButtonEdit_ItemInfor);
    searchRow->insertWidget(at + 2, btnItemInfor);
    SetPickerButton(RzButtonEdit_ItemInfor, btnItemInfor, false);  // F4 opens the filter dialog
    connect(btnItemInfor, &QToolButton::clicked, this, [this] { RunGuarded([this] { RzButtonEdit_ItemInforButtonClick(); }); });

    rptLabel = new QObject(this);
    rptLabel->setObjectName(QStringLiteral("ppReport1"));
    // These are made visible because aTotalExecute here opens the label preview.
    aTotal->setVisible(true);
    btnTotal->setVisible(true);
}

TfrmHp::~TfrmHp() { FreePictureWindow(); }

// The constructor guarantees that stDBTree1 is a TstDBTree, and this static_cast depends on that.
TstDBTree* TfrmHp::Tree() const { return static_cast<TstDBTree*>(stDBTree1); }

// FTableName is set before the base FormCreate runs, so the value is already in place during that
// call.
void TfrmHp::FormCreate() {
    FTableName = QStringLiteral("HP");
    TfrmComJbzl::FormCreate();
    // The window is sized to 4/5 of the width and 9/10 of the height of the MDI area, or of the
    // screen when there is no MDI area. For example, an area of 1000×800 gives a window of
    // 800×720.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize area = MainMdiArea() && MainMdiArea()() ? MainMdiArea()()->size() : screen->availableSize();
        resize(area.width() - area.width() / 5, area.height() - area.height() / 10);
    }
    if (Global) InsertAttributeColumns(*DBGrid1, Global->Right.AttrList);
    // The goods pictures are read and deleted through the hp_pict store.
    FPicStore = std::make_unique<TProcBlobObj>(QStringLiteral("hp_pict"));
}

// GetFormRights fills CanInsert, CanDelete and CanPrint on Global->Right for the mnuHp entry. A
// tag of 1 marks a denied action. SetButton then refreshes the buttons from those tags.
void TfrmHp::ApplyFormRights() {
    if (!Global || !Data) return;
    TSystemFunctionRight& right = Global->Right;
    right.GetFormRights(right.GroupIDs, right.UserCode, Data->dataSet(QStringLiteral("Tmp")), QStringLiteral("mnuHp"));
    SetTag(aNew, right.CanInsert ? 0 : 1);
    SetTag(aDel, right.CanDelete ? 0 : 1);
    SetTag(aPrint, right.CanPrint ? 0 : 1);
    pmnType_New->setEnabled(right.CanInsert);
    pmnType_Delete->setEnabled(right.CanDelete);
    SetButton();
}

// The grid is bound to Data's Hp dataset only when it has none yet. Rights are applied before the
// base FormShow.
void TfrmHp::FormShow() {
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("Hp")));
    RunGuarded([this] { ApplyFormRights(); });
    TfrmComJbzl::FormShow();
    Panel1->setVisible(true);
    // rowWatch_ is valid once connected, so repeated shows do not connect twice. FormClose clears
    // it so that the next show connects again.
    if (FDataSet && !rowWatch_)
        rowWatch_ = connect(FDataSet, &ClientDataSet::currentChanged, this, [this] { RunGuarded([this] { LoadCurrentPicture(); }); });
}

// The connection is set only once. The tree reads the category rows of cdsTree through the four
// column names given to setZncDataInfo, and is then filled by reloadTree.
void TfrmHp::SetTreeParam() {
    if (Data && !cdsTree->connection()) cdsTree->setConnection(&Data->cn);
    cdsTree->providerName = QStringLiteral("pItemType");
    cdsTree->commandText = itemTypeSql();
    TstDBTree* tree = Tree();
    tree->setZncDataInfo({QStringLiteral("ItemType"), QStringLiteral("ParentCode"), QStringLiteral("TypeName"),
                          QStringLiteral("TypeName")});
    tree->setDataSource(cdsTree);
    reloadTree();
}

// Closing and reopening cdsTree re-runs the category query. The tree's first top-level node is
// then expanded so that its children show.
void TfrmHp::reloadTree() {
    cdsTree->close();
    cdsTree->open();
    TstDBTree* tree = Tree();
    const QModelIndex first = tree->model()->index(0, 0);
    if (first.isValid()) tree->expand(first);
}

QString TfrmHp::ListSql() const { return GoodsListSql(itemTypeFrom(), RzBtnNo->text(), FItemFilter); }

// The command text is replaced before the base opens the dataset. As a result, every open uses the
// current search text and goods filter.
void TfrmHp::OpenDataSet() {
    if (!FDataSet) return;
    FDataSet->commandText = ListSql();
    TfrmComJbzl::OpenDataSet();
}

// With all set, the key is empty and every goods row of a permitted category is listed. The inner
// join in GoodsTreeSql leaves out goods without such a category, which the left-joined list shows.
// A non-numeric key raises SqlValueError.
void TfrmHp::FilterByTreeNode(bool all) {
    if (!FDataSet) return;
    const QString key = all ? QString() : Tree()->GetNodeKey(Tree()->Selected());
    FDataSet->close();
    FDataSet->commandText = GoodsTreeSql(itemTypeFrom(), key);
    FDataSet->open();
    SetButton();
}

// The item editor is created and run through RunCreate before the base LoadEditForm uses
// FEditForm. The picture is then reloaded for the current row.
void TfrmHp::LoadEditForm(const QString& mode) {
    FEditForm = new TfrmItemEdit(this);
    FEditForm->RunCreate();
    TfrmComJbzl::LoadEditForm(mode);
    LoadCurrentPicture();
}

void TfrmHp::aDelExecute() {
    // With no active, non-empty dataset, the base runs alone so that it shows its no-row message.
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) {
        TfrmComJbzl::aDelExecute();  // its message for no row
        return;
    }
    const QString id = FDataSet->fieldByName(QStringLiteral("ID")).asString();
    // A true result means the goods row is still in use, and nothing is deleted.
    if (CheckDeleteAllowed(QStringLiteral("HP"), id)) return;
    // The picture is removed only when the row really went. That means the row count fell and no
    // changes are pending. For example, going from 10 rows to 9 with changeCount 0 deletes the
    // picture; a cancelled delete leaves 10 rows and keeps it.
    const int before = FDataSet->recordCount();
    TfrmComJbzl::aDelExecute();
    // The goods row is gone: its picture goes too.
    if (FDataSet->changeCount() == 0 && FDataSet->recordCount() < before && FPicStore) FPicStore->DeletePicture(id);
}

// Every row of the list as it is currently filtered becomes a label.
void TfrmHp::aTotalExecute() {
    if (FDataSet) PreviewGoodsLabels(GoodsLabelsOf(*FDataSet), this);
}

// The wait message is hidden by Hide's destructor, so it disappears on every return path. All
// goods are read first. Only rows whose mnemonic changes produce statements; when there are none,
// no request is sent. A failedIndex of 0 or more means the batch failed, and its message is shown.
// On success the list is reopened.
bool TfrmHp::RebuildMnemonics() {
    ShowWaitMsg(QStringLiteral("正在更新，请稍候..."));
    struct Hide {
        ~Hide() { HideWaitMsg(); }
    } hide;
    ClientDataSet rows;
    rows.setConnection(&Data->cn);
    rows.providerName = QStringLiteral("pTmp");
    if (!OpenSQL(rows, QStringLiteral("select id,PM,ZJM from hp"))) {
        showMessage(lastSqlError());
        return false;
    }
    std::vector<GoodsNameRow> names;
    for (rows.first(); !rows.eof(); rows.next())
        names.push_back({rows.field(0)->asInteger(), rows.field(1)->asString(), rows.field(2)->asString()});
    rows.close();
    // Every changed mnemonic in one request and one transaction.
    const std::vector<std::string> statements = MnemonicUpdateStatements(names);
    if (!statements.empty()) {
        const wire::BatchResult result = Data->cn.executeBatch({"pTmp", statements});
        if (result.failedIndex >= 0) {
            showMessage(QString::fromStdString(result.message));
            return false;
        }
    }
    OpenDataSet();
    return true;
}

// The rebuild's result is not used here. On failure RebuildMnemonics has already shown the
// message.
void TfrmHp::btnZJMClick() { RebuildMnemonics(); }

// FMode is "I" for a new category and "E" for a rename. FormShow is called by hand before the
// modal run. The method is virtual so that tests can answer the dialog.
bool TfrmHp::RunItemTypeEdit(const QString& mode, const QString& key, const QString& text) {
    TfrmItemTypeEdit dialog(this);
    dialog.FMode = mode;
    dialog.FKey = key;
    dialog.FText = text;
    dialog.FormShow();
    return ExecModal(dialog) == QDialog::Accepted;
}

// The selected node's key and caption go to the dialog. The tree is reloaded whether or not the
// dialog was accepted.
void TfrmHp::pmnType_NewClick() {
    const QModelIndex node = Tree()->Selected();
    RunItemTypeEdit(QStringLiteral("I"), Tree()->GetNodeKey(node), Tree()->treeModel()->captionOf(node));
    reloadTree();
}

void TfrmHp::pmnType_ModifyClick() {
    const QModelIndex node = Tree()->Selected();
    const QString key = Tree()->GetNodeKey(node);
    if (key.isEmpty()) return;  // the root is no category
    RunItemTypeEdit(QStringLiteral("E"), key, Tree()->treeModel()->captionOf(node));
    reloadTree();
}

// Nothing happens when no node is selected or when the root (empty key) is selected. A category
// with children, or one still in use, is not deleted. A failed delete shows the SQL error, and the
// tree is reloaded in every case that gets this far.
void TfrmHp::pmnType_DeleteClick() {
    const QModelIndex node = Tree()->Selected();
    const QString key = Tree()->GetNodeKey(node);
    if (!node.isValid() || key.isEmpty()) return;
    // Children are counted in the table, not in the tree: barred sub-categories count too.
    const QString children = QStringLiteral("select top 1 ItemType from Pub_ItemType where ParentCode=") + sqlNumberText(key);
    if (Tree()->treeModel()->hasChildNodes(node) || RecordExists(children)) {
        ShowMessageBox({QStringLiteral("有子节点，不能删除！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, this});
        return;
    }
    if (CheckDeleteAllowed(QStringLiteral("ItemType"), key)) return;
    if (!ExecSQL(DeleteCategorySql(key))) showMessage(lastSqlError());
    reloadTree();
}

// A cancelled dialog leaves the filter unchanged. The list is not re-queried here, so the new
// condition takes effect at the next OpenDataSet.
void TfrmHp::RzButtonEdit_ItemInforButtonClick() {
    if (!ShowItemFilterDialog()) return;
    FItemFilter = dlgFilter_New().FFilterText.trimmed();
    RzButtonEdit_ItemInfor->setText(FItemFilter.isEmpty() ? kAll : dlgFilter_New().FShownText);
}

// FShowPic is a QPointer, which becomes null when the viewer is destroyed. The next call then
// creates a new viewer.
void TfrmHp::ShowPictureWindow() {
    if (!FShowPic) FShowPic = new TFrmShowPic(this);
    pictureCloser_->place();
    LoadCurrentPicture();
}

void TfrmHp::FreePictureWindow() { pictureCloser_->closeViewer(); }

// With no row, or no ID field, an empty StoredPicture is passed, which clears the viewer instead
// of leaving the last picture up.
void TfrmHp::LoadCurrentPicture() {
    if (!FShowPic || !FPicStore) return;
    const Field* id = FDataSet && FDataSet->active() && !FDataSet->isEmpty() ? FDataSet->findField(QStringLiteral("ID")) : nullptr;
    FShowPic->showPicture(id ? FPicStore->ReadPicture(id->asString()) : StoredPicture{});
}

// The picture window is shown only once the list has a dataset.
void TfrmHp::FormActivate() {
    TfrmComJbzl::FormActivate();
    pictureCloser_->watchFrame();
    if (FDataSet) ShowPictureWindow();
}

// The connection is dropped and reset so that FormShow reconnects on the next show.
void TfrmHp::FormClose(CloseAction& action) {
    FreePictureWindow();
    disconnect(rowWatch_);
    rowWatch_ = {};
    TfrmComJbzl::FormClose(action);
}

}  // namespace qz::client
