/*
 * Builds the goods picker on top of the TfrmComHelp list form. The constructor swaps the base
 * layout for a category tree, the goods grid, a stock grid and a button row, and routes most
 * clicks through RunGuarded. Every open of the goods list goes through reopenOn, which reruns
 * lastSql_: OpenData sets that statement from the tree and flag filter in FFilter, and
 * btnFindClick sets it from the typed text. Each open and scroll of the list reloads the stock
 * grid through ShowStock. While pick runs its modal loop, OK records the current goods and closes
 * the dialog; outside a pick, OK goes to the base.
 */
#include "client/business/masterdata/SelectItem.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "client/business/masterdata/SelectItemSql.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/GridUtils.h"
#include "client/ui/Icons.h"
#include "client/ui/WaitCursor.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

namespace {

// One registry key serves both to open the editor and to name it in the not-found message.
const QString kGoodsEditorKey = QStringLiteral("TfrmItemEdit");

QString itemTypeFrom() {
    // The category source spliced into the goods statements is the user's own ItemTypeFrom when
    // Global exists and that value is non-empty, else scope::kItemTypeFrom; stockFrom below picks
    // its source the same way.
    return Global && !Global->Right.ItemTypeFrom.isEmpty() ? Global->Right.ItemTypeFrom : scope::kItemTypeFrom;
}
QString stockFrom() {
    return Global && !Global->Right.StockFrom.isEmpty() ? Global->Right.StockFrom : scope::kStockFrom;
}

// The form owns the dataset. The packet size is 5000 for goods and -1 for categories and stock. A
// connection is set only when Data exists.
ClientDataSet* makeDataSet(const char* name, const char* provider, int packet, QObject* owner) {
    auto* ds = new ClientDataSet(QLatin1String(name), owner);
    ds->providerName = QLatin1String(provider);
    ds->packetRecords = packet;
    if (Data) ds->setConnection(&Data->cn);
    return ds;
}

// Buttons are not auto-default, so giving one focus does not make it the dialog's default button;
// an empty icon name leaves the button without an icon.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const char* icon) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    if (*icon) b->setIcon(ui::icon(QLatin1String(icon)));
    b->setAutoDefault(false);
    return b;
}

// The fetched row whose field holds the value (no further packets are fetched); -1 when none.
int fetchedRowOf(const ClientDataSet& ds, const QString& fieldName, const QString& value) {
    // An empty value returns -1 without scanning. The match compares display text, and the row is
    // 0-based, so callers add 1 for setRecNo.
    const Field* f = ds.findField(fieldName);
    if (!f || value.isEmpty()) return -1;
    const int column = f->index();
    for (int row = 0; row < ds.visibleRowCount(); ++row)
        if (ds.textAt(row, column) == value) return row;
    return -1;
}

}  // namespace

// Hp is used only in mode "M". If Hp is closed, it is opened here on the one goods. If it is open
// and its fetched rows hold the goods, its cursor moves there. If neither holds, a warning shows
// and the editor never opens. Without an Hp dataset the editor still opens.
void OpenGoodsEditor(const QString& mode, const QString& goodsId, QWidget* owner) {
    ClientDataSet* hp = Data ? Data->findDataSet(QStringLiteral("Hp")) : nullptr;
    bool openedHere = false;
    // The shared statement is saved before it is overwritten so the restore below can put it back.
    const QString sharedSql = hp ? hp->commandText : QString();
    if (hp && mode == QLatin1String("M")) {
        // The editor works on the shared goods dataset: put it on the picked goods.
        if (!hp->active()) {
            // The columns of the goods provider's own statement, for the one goods.
            hp->commandText = QStringLiteral("select H.*, P.TypeName as aHPLBMC from HP H left join Pub_ItemType P "
                                             "on H.HPLBID=P.ItemType where H.ID = ") + sqlNumberText(goodsId);
            hp->open();
            openedHere = true;
        } else if (const int row = fetchedRowOf(*hp, QStringLiteral("ID"), goodsId); row >= 0) {
            // setRecNo counts from 1: fetched row 0 is record 1.
            hp->setRecNo(row + 1);
        } else {
            ShowMessageBox({QStringLiteral("货品资料窗口中没有这个货品，请先在货品资料中找到它再修改。"), QStringLiteral("提示"),
                            MsgButtons::Ok, MsgIcon::Warning, owner});
            return;
        }
    }
    const bool shown = ShowModalWindowByKey(kGoodsEditorKey, mode);
    // Only a dataset opened here is closed and given back its statement, so an Hp already open
    // elsewhere keeps its rows and position.
    if (openedHere) {
        hp->close();
        hp->commandText = sharedSql;
    }
    if (!shown)
        ShowMessageBox({QStringLiteral("找不到窗口“%1”，不能编辑货品。").arg(kGoodsEditorKey), QStringLiteral("提示"),
                        MsgButtons::Ok, MsgIcon::Warning, owner});
}

TfrmSelectItem::TfrmSelectItem(QWidget* parent) : TfrmComHelp(parent) {
    setObjectName(QStringLiteral("frmSelectItem"));
    setWindowTitle(QStringLiteral("选择货品"));
    resize(960, 600);

    // cdsHP serves as the list only when no FDataSet was given before FormShow.
    cdsHP = makeDataSet("cdsHP", "pTmpf", 5000, this);
    ItemType = makeDataSet("ItemType", "pItemType", -1, this);
    cdsKC = makeDataSet("cdsKC", "pTmpl", -1, this);

    // The base's filter edits take no part: the search is the form's own.
    SetHint(Edit1, {});
    SetHint(Edit2, {});
    Label1->setText(QStringLiteral("货品编号/货品名称/助记码："));
    btnFind->setText(QStringLiteral("查找货品(&Q)"));
    btnCancel->setText(QStringLiteral("退出"));
    // Edit2 and btnDel of the base are hidden, and the delete button is also disabled.
    Label2->hide();
    Edit2->hide();
    btnDel->hide();
    btnDel->setEnabled(false);
    CbItem->show();
    IsMaterial = new QCheckBox(QStringLiteral("物料"), this);
    IsMaterial->setObjectName(QStringLiteral("IsMaterial"));
    IsProduct = new QCheckBox(QStringLiteral("成品"), this);
    IsProduct->setObjectName(QStringLiteral("IsProduct"));
    btnOk_All = button(this, "btnOk_All", QStringLiteral("添加到单据"), "new");
    btnOK_AlldsHelp = button(this, "btnOK_AlldsHelp", QStringLiteral("全添到单据"), "import");

    stDBTree1 = new TstDBTree(this);
    stDBTree1->setObjectName(QStringLiteral("stDBTree1"));
    stDBTree1->setZncSortType(TTreeSortType::tsSortByField);
    stDBTree1->setZncDataInfo({QStringLiteral("ItemType"), QStringLiteral("ParentCode"), QStringLiteral("TypeName"),
                               QStringLiteral("TypeName")});
    stDBTree1->setZncOptions(stRootNode | stMutexExpand);
    QStyle* s = style();
    stDBTree1->setImages({s->standardIcon(QStyle::SP_DirOpenIcon), s->standardIcon(QStyle::SP_DirClosedIcon),
                          s->standardIcon(QStyle::SP_FileIcon)});
    // Leaves get image 2, expanded nodes 0 and collapsed nodes 1, matching the order of the three
    // icons set above.
    stDBTree1->OnGetImageIndex = [this](const QModelIndex& node, int& image) {
        if (!stDBTree1->model()->hasChildren(node)) image = 2;
        else image = stDBTree1->isExpanded(node) ? 0 : 1;
    };
    stDBTree1->setFixedWidth(200);

    DBGrid1->setAutoFitColWidths(false);
    DBGrid1->setFooterRowCount(0);
    DBGrid1->addColumn(QStringLiteral("BH"), QStringLiteral("货品编号"), 90);
    DBGrid1->addColumn(QStringLiteral("PM"), QStringLiteral("货品名称"), 160);
    DBGrid1->addColumn(QStringLiteral("ZJM"), QStringLiteral("助记码"), 70);
    DBGrid1->addColumn(QStringLiteral("GG"), QStringLiteral("规格"), 100);
    DBGrid1->addColumn(QStringLiteral("DW"), QStringLiteral("单位"), 40);
    DBGrid1->addColumn(QStringLiteral("aHPLBMC"), QStringLiteral("货品类别"), 100);
    DBGrid1->addColumn(QStringLiteral("SX"), QStringLiteral("最低库存"), 70);
    DBGrid1->addColumn(QStringLiteral("XX"), QStringLiteral("最高库存"), 70);
    DBGrid1->onTitleClick = SortGridByColumn;

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    menuInsert = PopupMenu1->addAction(QStringLiteral("添加到单据"));
    menuInsert->setObjectName(QStringLiteral("menuInsert"));
    N1 = PopupMenu1->addAction(QStringLiteral("查看库存"));
    N1->setObjectName(QStringLiteral("N1"));
    // The grid's context menu offers the same add action as btnOk_All and the stock reload.
    DBGrid1->setPopupMenu(PopupMenu1);

    Label3 = new QLabel(QStringLiteral("库存列表："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    DBGridEh1 = new DBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The stock grid shows cdsKC. Its quantity column uses the format "#,0.##": a thousands
    // separator and at most two decimals.
    DBGridEh1->setDataSet(cdsKC);
    DBGridEh1->addColumn(QStringLiteral("mc"), QStringLiteral("仓库名称"), 200);
    DBGridEh1->addColumn(QStringLiteral("qty"), QStringLiteral("数量"), 100).setDisplayFormat(QStringLiteral("#,0.##"));
    DBGridEh1->setFixedHeight(120);

    // The base's layout gives way to the picker's: tree | search, goods, stock, buttons.
    delete layout();
    // Deleting a layout does not delete its widgets, which stay children of the form and are
    // re-added to the new layouts below.
    auto* main = new QHBoxLayout(this);
    main->addWidget(stDBTree1);
    auto* right = new QVBoxLayout;
    auto* search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(Edit1, 1);
    search->addWidget(btnFind);
    search->addSpacing(12);
    search->addWidget(CbItem);
    search->addWidget(IsMaterial);
    search->addWidget(IsProduct);
    right->addLayout(search);
    right->addWidget(DBGrid1, 1);
    right->addWidget(Label3);
    right->addWidget(DBGridEh1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnNew);
    buttons->addWidget(btnModify);
    buttons->addWidget(btnOk_All);
    buttons->addWidget(btnOK_AlldsHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    right->addLayout(buttons);
    main->addLayout(right, 1);

    // The default editor hook gets this form as owner. The hook may be replaced, and LoadEditForm
    // checks it before calling.
    EditGoods = [this](const QString& mode, const QString& goodsId) { OpenGoodsEditor(mode, goodsId, this); };

    // Handlers run under RunGuarded, except the two flag boxes, whose handler only unticks CbItem.
    // The menu's insert shares btnOk_All's handler.
    connect(stDBTree1, &QTreeView::clicked, this, [this](const QModelIndex&) { RunGuarded([this] { stDBTree1Click(); }); });
    connect(CbItem, &QCheckBox::clicked, this, [this] { RunGuarded([this] { CbItemClick(); }); });
    connect(IsMaterial, &QCheckBox::clicked, this, [this] { IsMaterialClick(); });
    connect(IsProduct, &QCheckBox::clicked, this, [this] { IsMaterialClick(); });
    connect(btnOk_All, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOk_AllClick(); }); });
    connect(menuInsert, &QAction::triggered, this, [this] { RunGuarded([this] { btnOk_AllClick(); }); });
    connect(btnOK_AlldsHelp, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOK_AlldsHelpClick(); }); });
    connect(N1, &QAction::triggered, this, [this] { RunGuarded([this] { ShowStock(); }); });
}

TfrmSelectItem::~TfrmSelectItem() = default;

void TfrmSelectItem::FormShow() {
    RunGuarded([this] {
        // A server date that fails the "yyyy-MM-dd" parse stays invalid, and ShowStock then falls
        // back to today.
        if (Data) FServerDate = QDate::fromString(Data->serverDate(), QStringLiteral("yyyy-MM-dd"));
    });
    // Without the "mnuHp" right, new and modify stay disabled.
    if (Global && !Global->Right.HasRight(QStringLiteral("mnuHp"))) {
        btnModify->setEnabled(false);
        btnNew->setEnabled(false);
    }
    if (Global) InsertAttributeColumns(*DBGrid1, Global->Right.AttrList);
    if (!FDataSet) FDataSet = cdsHP;
    DBGrid1->setDataSet(FDataSet);
    RunGuarded([this] {
        stDBTree1->setDataSource(ItemType);
        // Categories open only when closed. FormClose closes them, so each show reloads the tree.
        if (!ItemType->active()) ItemType->open();
        stDBTree1->FullExpand();
    });
    RunGuarded([this] { OpenDataSet(); });
    TfrmComHelp::FormShow();
    Edit1->clear();
    stDBTree1->scrollToTop();
    // A pick asked with a text starts on what that text finds, the text ready to be retyped.
    if (!startSearch_.isEmpty()) {
        Edit1->setText(startSearch_);
        // The start text is cleared before the search runs, so a later plain show does not repeat
        // it. The search itself runs by clicking the find button.
        startSearch_.clear();
        btnFind->click();
        Edit1->setFocus();
        Edit1->selectAll();
    }
}

// Closing the category dataset here makes the next FormShow open it again.
void TfrmSelectItem::FormClose(CloseAction& action) {
    ItemType->close();
    TfrmComHelp::FormClose(action);
}

void TfrmSelectItem::SetParam() {
    TfrmComHelp::SetParam();
    // The flag conditions are appended after the base has built FFilter.
    FFilter += select_item::FlagFilter(IsMaterial->isChecked(), IsProduct->isChecked());
}

void TfrmSelectItem::reopenOn(const QString& goodsId) {
    // With no list dataset nothing happens. An empty goodsId matches no row, so the dataset stays
    // where open left it.
    if (!FDataSet) return;
    WaitCursor wait;
    FDataSet->close();
    FDataSet->commandText = lastSql_;
    FDataSet->open();
    if (const int row = fetchedRowOf(*FDataSet, QStringLiteral("ID"), goodsId); row >= 0) FDataSet->setRecNo(row + 1);
}

void TfrmSelectItem::OpenData() {
    // FFilter holds the tree node and flag conditions, set by stDBTree1Click, SetParam or
    // CbItemClick.
    lastSql_ = select_item::GoodsSql(itemTypeFrom(), FFilter);
    reopenOn({});
}

void TfrmSelectItem::btnFindClick() {
    // The search statement takes only the typed text, so the tree node and the flags play no part
    // in it.
    lastSql_ = select_item::SearchSql(itemTypeFrom(), Edit1->text());
    reopenOn({});
}

void TfrmSelectItem::stDBTree1Click() {
    const QModelIndex node = stDBTree1->Selected();
    // With no selected node the key is empty, and TreeFilter then gives only the flag conditions.
    const QString key = node.isValid() ? stDBTree1->GetNodeKey(node) : QString();
    FFilter = select_item::TreeFilter(key, IsMaterial->isChecked(), IsProduct->isChecked());
    OpenData();
}

void TfrmSelectItem::CbItemClick() {
    // Only ticking acts: it clears both edits, the flags and the filter, and lists all enabled
    // goods of the permitted categories. Unticking changes nothing.
    if (!CbItem->isChecked()) return;
    Edit1->clear();
    Edit2->clear();
    IsMaterial->setChecked(false);
    IsProduct->setChecked(false);
    FFilter.clear();
    OpenData();
}

void TfrmSelectItem::IsMaterialClick() {
    // The flags reload nothing on their own. They count at the next tree click or SetParam.
    if (IsMaterial->isChecked() || IsProduct->isChecked()) CbItem->setChecked(false);
}

void TfrmSelectItem::btnOkClick() {
    if (picking_) {
        // A pick ignores OK while the button is disabled or the list is closed or empty.
        if (!btnOk->isEnabled() || !FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return;
        FSelID = currentGoodsId();
        FSelBH = FDataSet->fieldByName(QStringLiteral("BH")).asString();
        FSelMC = FDataSet->fieldByName(QStringLiteral("PM")).asString();
        FSelected = true;
        // Accepting ends the modal run in pick, which then reads FSelected.
        done(QDialog::Accepted);
    } else {
        TfrmComHelp::btnOkClick();
    }
    // The search text is cleared after either branch, even when a pick refused OK.
    Edit1->clear();
}

std::optional<PickResult> TfrmSelectItem::pick(const PickRequest& request) {
    // The kind is trimmed and matched case-insensitively. Any other kind leaves the flags and
    // CbItem as they were.
    const QString kind = request.kind.trimmed().toUpper();
    if (kind == QLatin1String("MATERIAL") || kind == QLatin1String("PRODUCT")) {
        IsMaterial->setChecked(kind == QLatin1String("MATERIAL"));
        IsProduct->setChecked(kind == QLatin1String("PRODUCT"));
        CbItem->setChecked(false);
    }
    // The target receives the lines added through btnOk_All while the dialog is open. It is
    // dropped after the modal run, so a later plain show cannot write into it.
    FTargetDataSet = request.target;
    startSearch_ = request.currentText.trimmed();
    picking_ = true;
    FSelected = false;
    if (!Created()) RunCreate();
    ExecModal(*this);
    picking_ = false;
    FTargetDataSet = nullptr;
    // A result comes only from an accepted OK with a non-empty ID. It carries the ID and the name
    // taken from PM.
    if (!FSelected || FSelID.isEmpty()) return std::nullopt;
    return PickResult{FSelID, FSelMC};
}

void TfrmSelectItem::dsAfterOpen(ClientDataSet& dataSet) {
    TfrmComHelp::dsAfterOpen(dataSet);
    ShowStock();
}

void TfrmSelectItem::dsAfterScroll(ClientDataSet&) { ShowStock(); }

QString TfrmSelectItem::currentGoodsId() const {
    // An empty ID means no open rows or no ID field; ShowStock then leaves the stock grid closed.
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return {};
    const Field* id = FDataSet->findField(QStringLiteral("ID"));
    return id ? id->asString() : QString();
}

void TfrmSelectItem::ShowStock() {
    // The stock dataset is closed first, so a list without a current goods shows an empty stock
    // grid.
    cdsKC->close();
    const QString id = currentGoodsId();
    if (id.isEmpty()) return;
    const QDate upTo = FServerDate.isValid() ? FServerDate : QDate::currentDate();
    cdsKC->commandText = select_item::StockSql(stockFrom(), id, upTo);
    cdsKC->open();
}

bool TfrmSelectItem::addCurrentGoods() {
    ClientDataSet& target = *FTargetDataSet;
    // A line already being inserted is reused; otherwise a new one is appended. Edit runs only
    // when the line is in neither state.
    if (target.state() != DataSetState::Insert) target.append();
    if (target.state() != DataSetState::Edit && target.state() != DataSetState::Insert) target.edit();
    const QString code = FDataSet->fieldByName(QStringLiteral("BH")).asString();
    Field& aBH = target.fieldByName(QStringLiteral("aBH"));
    // A line that already holds the code is not posted and stays in its edit state. The result is
    // true in both cases.
    if (aBH.asString() != code) {
        aBH.setAsString(code);
        target.post();  // the document fills the rest of the line from aBH
    }
    return true;
}

bool TfrmSelectItem::btnOk_AllClick() {
    // False, with nothing added, when OK is disabled, there is no target, or the list is missing
    // or empty.
    if (!btnOk->isEnabled() || !FTargetDataSet || !FDataSet || FDataSet->isEmpty()) return false;
    return addCurrentGoods();
}

void TfrmSelectItem::btnOK_AlldsHelpClick() {
    if (!btnOk->isEnabled() || !FTargetDataSet || !FDataSet || FDataSet->isEmpty()) return;
    WaitCursor wait;
    const int current = FDataSet->recNo();
    // Controls stay disabled while the list is walked. Release re-enables them even when an add
    // throws.
    FDataSet->disableControls();
    struct Release {
        ClientDataSet* ds;
        ~Release() { ds->enableControls(); }
    } release{FDataSet};
    // Each add posts its line, which leaves the target out of Insert, so the next goods appends a
    // new line.
    for (FDataSet->first(); !FDataSet->eof(); FDataSet->next()) addCurrentGoods();
    FDataSet->setRecNo(current);
}

void TfrmSelectItem::LoadEditForm(const QString& mode) {
    const QString current = currentGoodsId();
    // "A" runs without a current goods. Other modes need one and otherwise return before the
    // editor opens.
    const bool adding = mode == QLatin1String("A");
    if (!adding && current.isEmpty()) return;
    if (EditGoods) EditGoods(mode, adding ? QString() : current);
    // The list shows what the editor saved, on the goods that was current.
    reopenOn(current);
    // The base's after-open handler is called directly once the list has reopened.
    if (FDataSet) TfrmComHelp::dsAfterOpen(*FDataSet);
    if (Edit1->isVisible() && Edit1->isEnabled()) Edit1->setFocus();
}

}  // namespace qz::client
