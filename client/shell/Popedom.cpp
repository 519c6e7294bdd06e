/*
 * Builds the rights window and keeps it in step with a PopedomModel, created on first show from
 * the group dataset's connection. Every change of group row runs GroupAfterScroll, which reloads
 * the model for that group and rebuilds both trees and the category table. Tree items map to model
 * entries through the index stored under kNodeRole. FBusy is raised while the code itself sets
 * check states, so the change handlers ignore those echoes. Actions, buttons and the row handler
 * run their work through RunGuarded, and saving writes only the page on show.
 */
#include "client/shell/Popedom.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/shell/PopedomModel.h"
#include "client/shell/UserGroupEdit.h"
#include "client/ui/DBGrid.h"
#include "client/ui/Icons.h"
#include "client/ui/SearchItemTypeUnit.h"
#include "client/ui/WaitCursor.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

const QString kCaption = QStringLiteral("权限分配");
// Role under which each tree item keeps its index into the model's Nodes or Items vector; the
// handlers read it back to reach the model entry.
constexpr int kNodeRole = Qt::UserRole + 1;

QAction* makeAction(QObject* owner, const char* name, const QString& text, const QKeySequence& key, const char* icon) {
    auto* a = new QAction(text, owner);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setShortcut(key);
    // An empty icon name, as for the four hidden actions, leaves the action without an icon.
    if (*icon) a->setIcon(ui::icon(QLatin1String(icon)));
    return a;
}

// Every notice of this window carries the window's caption and an OK button, and the icon defaults
// to information.
void say(QWidget* owner, const QString& text, MsgIcon icon = MsgIcon::Information) {
    ShowMessageBox({text, kCaption, MsgButtons::Ok, icon, owner});
}

}  // namespace

TfrmPopedom::TfrmPopedom(QWidget* parent) : TFrmAddTab(parent) {
    setObjectName(QStringLiteral("frmPopedom"));
    setWindowTitle(kCaption);
    SetKeyPreview(true);
    resize(900, 600);

    aNew = makeAction(this, "aNew", QStringLiteral("增加(&A)"), QKeySequence(Qt::Key_Insert), "new");
    aModify = makeAction(this, "aModify", QStringLiteral("修改(&M)"), {}, "edit");
    aDel = makeAction(this, "aDel", QStringLiteral("删除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_Delete), "delete");
    aExit = makeAction(this, "aExit", QStringLiteral("返回(&X)"), {}, "exit");
    aAll = makeAction(this, "aAll", QStringLiteral("保存"), {}, "");
    aCopy = makeAction(this, "aCopy", QStringLiteral("权限复制(&C)"), {}, "");
    aClear = makeAction(this, "aClear", QStringLiteral("权限取消(&E)"), {}, "");
    aSelect = makeAction(this, "aSelect", QStringLiteral("选中(&S)"), {}, "");
    // These four stay in the menus while hidden. UpdateGroupActions still switches the enabled
    // state of all of them except aSelect.
    for (QAction* a : {aAll, aCopy, aClear, aSelect}) a->setVisible(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the menu bar inside the window instead of handing it to a platform-wide menu bar.
    MainMenu1->setNativeMenuBar(false);
    QMenu* file = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(aExit);
    QMenu* edit = MainMenu1->addMenu(QStringLiteral("编辑(&E)"));
    for (QAction* a : {aNew, aModify, aDel, aAll, aCopy, aClear, aSelect}) edit->addAction(a);
    outer->setMenuBar(MainMenu1);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The toolbar gets its own actions with longer captions. Each one forwards its trigger to the
    // menu action and copies that action's enabled state whenever the action changes, so disabling
    // aModify also greys its toolbar button.
    const std::pair<QAction*, const char*> shown[] = {
        {aNew, "增加用户组"}, {aModify, "修改用户组"}, {aDel, "删除用户组"}, {aExit, "关闭"}};
    for (const auto& [action, text] : shown) {
        auto* button = new QAction(action->icon(), QString::fromUtf8(text), ToolBar1);
        button->setObjectName(QStringLiteral("btn_") + action->objectName());
        connect(button, &QAction::triggered, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        ToolBar1->addAction(button);
    }
    outer->addWidget(ToolBar1);

    auto* split = new QSplitter(this);
    DBGrid1 = new DBGrid(split);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->addColumn(QStringLiteral("gName"), QStringLiteral("用户组"), 120);
    DBGrid1->addColumn(QStringLiteral("mc"), QStringLiteral("所属部门"), 100);
    DBGrid1->setRowSelect(true);
    // Double-clicking a group row opens that group in the editor, as 修改 does.
    DBGrid1->onDblClick = [this] { RunGuarded([this] { aModifyExecute(); }); };
    auto* groupMenu = new QMenu(this);
    for (QAction* a : {aNew, aModify, aDel, aAll, aCopy, aClear, aSelect}) groupMenu->addAction(a);
    DBGrid1->setPopupMenu(groupMenu);

    RzPageClient = new QTabWidget(split);
    RzPageClient->setObjectName(QStringLiteral("RzPageClient"));
    TabFunction = new QWidget(RzPageClient);
    TabFunction->setObjectName(QStringLiteral("TabFunction"));
    auto* functionLayout = new QHBoxLayout(TabFunction);
    fcTreeView1 = new QTreeWidget(TabFunction);
    fcTreeView1->setObjectName(QStringLiteral("fcTreeView1"));
    fcTreeView2 = new QTreeWidget(TabFunction);
    fcTreeView2->setObjectName(QStringLiteral("fcTreeView2"));
    for (QTreeWidget* t : {fcTreeView1, fcTreeView2}) t->setHeaderHidden(true);
    // The filter gives the function tree the Y and N keys, which tick and clear the current
    // function.
    fcTreeView1->installEventFilter(this);
    functionLayout->addWidget(fcTreeView1, 3);
    functionLayout->addWidget(fcTreeView2, 2);
    RzPageClient->addTab(TabFunction, QStringLiteral("功能权限"));

    TabHPLB = new QWidget(RzPageClient);
    TabHPLB->setObjectName(QStringLiteral("TabHPLB"));
    auto* categoryLayout = new QVBoxLayout(TabHPLB);
    grid_HPLB = new QTableWidget(0, 2, TabHPLB);
    grid_HPLB->setObjectName(QStringLiteral("grid_HPLB"));
    grid_HPLB->setHorizontalHeaderLabels({QStringLiteral("货品类别代码"), QStringLiteral("货品类别名称")});
    grid_HPLB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_HPLB->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_HPLB->horizontalHeader()->setStretchLastSection(true);
    grid_HPLB->setColumnWidth(0, 120);
    grid_HPLB->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupHPLB = new QMenu(this);
    Menu_New = makeAction(this, "Menu_New", QStringLiteral("增加(&A)"), QKeySequence(Qt::Key_Insert), "new");
    Menu_Delete = makeAction(this, "Menu_Delete", QStringLiteral("删除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_Delete), "delete");
    for (QAction* a : {Menu_New, Menu_Delete}) {
        // These shortcuts fire only while the category table has focus. That way Insert and
        // Ctrl+Delete there do not clash with aNew and aDel, which use the same keys.
        a->setShortcutContext(Qt::WidgetShortcut);
        PopupHPLB->addAction(a);
        grid_HPLB->addAction(a);
    }
    connect(grid_HPLB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupHPLB->popup(grid_HPLB->viewport()->mapToGlobal(at)); });
    auto* note = new QLabel(QStringLiteral("注意：设置货品类别后，用户组将看不到这些类别的货品"), TabHPLB);
    note->setObjectName(QStringLiteral("Label1"));
    note->setStyleSheet(QStringLiteral("color: #c00000;"));
    categoryLayout->addWidget(grid_HPLB, 1);
    categoryLayout->addWidget(note);
    RzPageClient->addTab(TabHPLB, QStringLiteral("货品类别权限"));
    split->addWidget(DBGrid1);
    split->addWidget(RzPageClient);
    split->setStretchFactor(1, 1);
    split->setSizes({260, 640});
    outer->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 6, 8, 8);
    btnApply = new QPushButton(ui::icon(QStringLiteral("save")), QStringLiteral("应用[&A]"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnOk = new QPushButton(QStringLiteral("保存(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    // The hidden 保存 button runs the same save as 应用.
    btnOk->setVisible(false);
    btnCancel = new QPushButton(ui::icon(QStringLiteral("close")), QStringLiteral("关闭(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* b : {btnApply, btnOk, btnCancel}) b->setAutoDefault(false);
    bottom->addStretch(1);
    bottom->addWidget(btnApply);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    outer->addLayout(bottom);

    connect(aNew, &QAction::triggered, this, [this] { RunGuarded([this] { aNewExecute(); }); });
    connect(aModify, &QAction::triggered, this, [this] { RunGuarded([this] { aModifyExecute(); }); });
    connect(aDel, &QAction::triggered, this, [this] { RunGuarded([this] { aDelExecute(); }); });
    connect(aExit, &QAction::triggered, this, [this] { Close(); });
    connect(Menu_New, &QAction::triggered, this, [this] { RunGuarded([this] { Menu_NewClick(); }); });
    connect(Menu_Delete, &QAction::triggered, this, [this] { Menu_DeleteClick(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOkClick(); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Close(); });

    // Handles a click on a function's check box. FBusy drops echoes of the code's own
    // setCheckState calls. The comparison with the model drops itemChanged signals that carry no
    // change of check, such as text or font changes.
    connect(fcTreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (FBusy || !model_) return;
        const bool on = item->checkState(0) == Qt::Checked;
        const int node = item->data(0, kNodeRole).toInt();
        if (model_->Nodes()[std::size_t(node)].checked == on) return;
        // SetChecked may tick ancestors and tick or clear descendants, so every box is refreshed
        // from the model. The item tree is rebuilt because the selected function's items may have
        // been filled or emptied.
        RunGuarded([&] {
            WaitCursor wait;
            model_->SetChecked(node, on);
            refreshFunctionChecks();
            buildItemTree();
        });
        // After a change, Apply becomes available only when a real group, with an ID above zero,
        // is current.
        btnApply->setEnabled(currentGroupId() > 0);
    });
    connect(fcTreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
        // The underline and blue colour move to the new current item before the guards, so the
        // mark follows the cursor even while the tree is being rebuilt.
        markSelected(current, previous);
        if (FBusy || !model_) return;
        RunGuarded([&] {
            // A null current item means no selection. SelectFunction first writes the item marks
            // of the function being left back into that function.
            model_->SelectFunction(current ? current->data(0, kNodeRole).toInt() : -1);
            buildItemTree();
        });
    });
    connect(fcTreeView1, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // Expanding a function folds every sibling at the same level, leaving one branch open.
        // Folding emits itemCollapsed, not itemExpanded, so this handler is not re-entered.
        if (FBusy) return;
        QTreeWidgetItem* parent = item->parent();
        const int count = parent ? parent->childCount() : fcTreeView1->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* sibling = parent ? parent->child(i) : fcTreeView1->topLevelItem(i);
            if (sibling != item) sibling->setExpanded(false);
        }
    });
    connect(fcTreeView2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (FBusy || !model_) return;
        // The model ticks the item's ancestors or clears its descendants, so every item box is
        // refreshed from it.
        model_->SetItemChecked(item->data(0, kNodeRole).toInt(), item->checkState(0) == Qt::Checked);
        refreshItemChecks();
        btnApply->setEnabled(currentGroupId() > 0);
    });
}

TfrmPopedom::~TfrmPopedom() {
    // Drops the dataset's row-change connection in case the window is destroyed without FormClose.
    if (scrollConnection_) disconnect(scrollConnection_);
}

void TfrmPopedom::FormCreate() {
    RzPageClient->setCurrentIndex(0);
    // Binds the group grid to Data's AppUserGroup dataset only once. With no Data the grid stays
    // unbound, and FormShow then builds no model.
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QStringLiteral("AppUserGroup")));
}

void TfrmPopedom::FormShow() {
    TFrmAddTab::FormShow();
    // A second show keeps the model and connection built the first time. FormClose clears
    // FGroupDataSet, so a show after closing builds them anew.
    if (FGroupDataSet) return;  // shown again
    FGroupDataSet = DBGrid1->dataSet();
    // Without a dataset or connection, model_ stays null and every handler that checks model_ does
    // nothing.
    if (!FGroupDataSet || !FGroupDataSet->connection()) return;
    model_ = std::make_unique<PopedomModel>(*FGroupDataSet->connection());
    scrollConnection_ = connect(FGroupDataSet, &ClientDataSet::currentChanged, this, [this] {
        RunGuarded([this] { GroupAfterScroll(); });
    });
    // Reopening refetches the groups. GroupAfterScroll is called directly so the pages match
    // whatever row is current afterwards.
    RunGuarded([this] {
        WaitCursor wait;
        FGroupDataSet->close();
        FGroupDataSet->open();
        GroupAfterScroll();
    });
}

void TfrmPopedom::FormClose(CloseAction& action) {
    // Disconnecting first keeps any row change caused by close() from reaching GroupAfterScroll.
    if (scrollConnection_) disconnect(scrollConnection_);
    if (FGroupDataSet) FGroupDataSet->close();
    FGroupDataSet = nullptr;
    TFrmAddTab::FormClose(action);
}

// FGroupID is text. "0" or anything not numeric converts to 0, which the handlers treat as no
// group.
std::int64_t TfrmPopedom::currentGroupId() const { return FGroupID.toLongLong(); }

void TfrmPopedom::GroupAfterScroll() {
    const bool hasRow = FGroupDataSet && FGroupDataSet->active() && !FGroupDataSet->isEmpty();
    // With no row the ID becomes "0" and the name empty, so both pages are loaded for group 0.
    FGroupID = hasRow ? FGroupDataSet->fieldByName(QStringLiteral("ID")).asString() : QStringLiteral("0");
    FGroupName = hasRow ? FGroupDataSet->fieldByName(QStringLiteral("gName")).asString() : QString();
    ReloadFunctionTree();
    LoadBarredCategories();
    UpdateGroupActions();
}

void TfrmPopedom::ReloadFunctionTree() {
    if (!model_) return;
    WaitCursor wait;
    // Loading replaces the model's nodes and clears its selection and item list, so both trees are
    // rebuilt from scratch.
    model_->LoadGroupFunctionTree(currentGroupId());
    buildFunctionTree();
    buildItemTree();
}

void TfrmPopedom::buildFunctionTree() {
    FBusy = true;
    fcTreeView1->clear();
    // TreeOrder is depth-first from the roots, so a node's parent item is always created before
    // the node, and items[n.parent] is filled when read.
    std::vector<QTreeWidgetItem*> items(model_->Nodes().size(), nullptr);
    for (int i : model_->TreeOrder()) {
        const FuncNode& n = model_->Nodes()[std::size_t(i)];
        QTreeWidgetItem* item = n.parent >= 0 ? new QTreeWidgetItem(items[std::size_t(n.parent)])
                                              : new QTreeWidgetItem(fcTreeView1);
        item->setText(0, n.name);
        item->setData(0, kNodeRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, n.checked ? Qt::Checked : Qt::Unchecked);
        items[std::size_t(i)] = item;
    }
    FBusy = false;
}

void TfrmPopedom::refreshFunctionChecks() {
    FBusy = true;
    // The stored indices hold only while the model's node vector is the one the tree was built
    // from. SetChecked changes the checks, not the vector.
    for (QTreeWidgetItemIterator it(fcTreeView1); *it; ++it) {
        const FuncNode& n = model_->Nodes()[std::size_t((*it)->data(0, kNodeRole).toInt())];
        (*it)->setCheckState(0, n.checked ? Qt::Checked : Qt::Unchecked);
    }
    FBusy = false;
}

void TfrmPopedom::buildItemTree() {
    FBusy = true;
    fcTreeView2->clear();
    const std::vector<ItemNode>& nodes = model_->Items();
    std::vector<QTreeWidgetItem*> items(nodes.size(), nullptr);
    // Recursing from each root through its children creates parents before children, the same
    // guarantee TreeOrder gives the function tree.
    std::function<void(int)> add = [&](int i) {
        const ItemNode& n = nodes[std::size_t(i)];
        QTreeWidgetItem* item = n.parent >= 0 ? new QTreeWidgetItem(items[std::size_t(n.parent)])
                                              : new QTreeWidgetItem(fcTreeView2);
        item->setText(0, n.text);
        item->setData(0, kNodeRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, n.checked ? Qt::Checked : Qt::Unchecked);
        items[std::size_t(i)] = item;
        for (int c : n.children) add(c);
    };
    for (int i = 0; i < int(nodes.size()); ++i)
        if (nodes[std::size_t(i)].parent < 0) add(i);
    fcTreeView2->expandAll();
    if (fcTreeView2->topLevelItemCount() > 0) fcTreeView2->setCurrentItem(fcTreeView2->topLevelItem(0));
    FBusy = false;
}

void TfrmPopedom::refreshItemChecks() {
    FBusy = true;
    for (QTreeWidgetItemIterator it(fcTreeView2); *it; ++it) {
        const ItemNode& n = model_->Items()[std::size_t((*it)->data(0, kNodeRole).toInt())];
        (*it)->setCheckState(0, n.checked ? Qt::Checked : Qt::Unchecked);
    }
    FBusy = false;
}

void TfrmPopedom::markSelected(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    // FBusy is saved and restored rather than cleared, because the call can arrive while a rebuild
    // already holds it. Raising it stops the font and colour changes, which emit itemChanged, from
    // reaching the check handler.
    const bool busy = std::exchange(FBusy, true);
    if (previous) {
        QFont f = previous->font(0);
        f.setUnderline(false);
        previous->setFont(0, f);
        previous->setForeground(0, QBrush(Qt::black));
    }
    if (current) {
        QFont f = current->font(0);
        f.setUnderline(true);
        current->setFont(0, f);
        current->setForeground(0, QBrush(Qt::blue));
    }
    FBusy = busy;
}

bool TfrmPopedom::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fcTreeView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Setting the state fires itemChanged, so the key goes through the same model update as a
        // mouse click. Returning true keeps the tree from using Y or N for its own keyboard
        // search.
        if ((key == Qt::Key_Y || key == Qt::Key_N) && fcTreeView1->currentItem()) {
            fcTreeView1->currentItem()->setCheckState(0, key == Qt::Key_Y ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return TFrmAddTab::eventFilter(watched, event);
}

void TfrmPopedom::LoadBarredCategories() {
    if (!model_) return;
    model_->LoadBarredCategories(currentGroupId());
    showBarred();
}

void TfrmPopedom::showBarred() {
    const std::vector<BarredCategory>& rows = model_->Barred();
    // setRowCount trims or extends the table and setItem replaces each cell, so the table ends
    // with exactly the model's rows.
    grid_HPLB->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        grid_HPLB->setItem(r, 0, new QTableWidgetItem(rows[std::size_t(r)].itemType));
        grid_HPLB->setItem(r, 1, new QTableWidgetItem(rows[std::size_t(r)].name));
    }
}

void TfrmPopedom::Menu_NewClick() {
    // Barred categories are stored per group ID, so a real group is needed.
    if (!model_ || currentGroupId() <= 0) return;
    QString key, text;
    // The picker over ItemType returns the chosen code and name. Cancelling leaves the list
    // unchanged.
    if (!PickTreeParent(QStringLiteral("ItemType"), QString(), key, text, this)) return;
    // AddBarred refuses a code that is not numeric or is already listed, and the table then stays
    // as it was.
    if (model_->AddBarred(key, text)) showBarred();
    btnApply->setEnabled(true);
}

void TfrmPopedom::Menu_DeleteClick() {
    const int row = grid_HPLB->currentRow();
    // Removes the current row from the model's list only; the database changes on the next save.
    if (!model_ || row < 0 || row >= int(model_->Barred().size())) return;
    model_->Barred().erase(model_->Barred().begin() + row);
    showBarred();
}

void TfrmPopedom::btnOkClick() {
    if (!model_ || currentGroupId() <= 0) return;
    WaitCursor wait;
    // Only the page on show is saved. The function tab, index 0, writes function rights, and any
    // other tab writes barred categories, so marks on the other page stay unsaved. A failing batch
    // throws and skips the success message.
    if (RzPageClient->currentIndex() == 0) model_->SaveFunctionRights();
    else model_->SaveBarredCategories();
    say(this, QStringLiteral("保存成功！"));
}

void TfrmPopedom::openGroupEditor(const QString& mode) {
    auto* editor = new TfrmUserGroupEdit(this);
    editor->FMode = mode;
    // The editor runs modally and is deleted as soon as it returns. The actions then follow
    // whether the group list still has rows.
    ExecModal(*editor);
    delete editor;
    UpdateGroupActions();
}

void TfrmPopedom::aNewExecute() { openGroupEditor(QStringLiteral("A")); }

void TfrmPopedom::aModifyExecute() {
    if (!FGroupDataSet || !FGroupDataSet->active() || FGroupDataSet->isEmpty()) return;
    openGroupEditor(QStringLiteral("M"));
}

void TfrmPopedom::aDelExecute() {
    if (!model_ || !FGroupDataSet || !FGroupDataSet->active() || FGroupDataSet->isEmpty()) return;
    const std::int64_t id = FGroupDataSet->fieldByName(QStringLiteral("ID")).asInteger();
    const QString name = FGroupDataSet->fieldByName(QStringLiteral("gName")).asString();
    // A group that any user still names, by ID or by name, is refused before confirmation is
    // asked.
    if (model_->GroupInUse(id, name)) {
        ShowMessageBox({QStringLiteral("用户组被【用户管理】引用,不能删除！"), QStringLiteral("资料删除失败"), MsgButtons::Ok,
                        MsgIcon::Warning, this});
        return;
    }
    if (ShowMessageBox({QStringLiteral("确定要删除此用户组别吗?"), QStringLiteral("资料删除"), MsgButtons::YesNo,
                        MsgIcon::Question, this, true})
        != MsgAnswer::Yes)
        return;
    {
        WaitCursor wait;
        model_->DeleteGroup(id);
        // Reopening refetches the list without the deleted row. GroupAfterScroll then loads the
        // pages for whichever row is now current.
        FGroupDataSet->close();
        FGroupDataSet->open();
    }
    GroupAfterScroll();
}

void TfrmPopedom::UpdateGroupActions() {
    const bool any = FGroupDataSet && FGroupDataSet->active() && !FGroupDataSet->isEmpty();
    // aNew stays enabled so a group can be added to an empty list; aSelect is never switched here.
    for (QAction* a : {aModify, aDel, aAll, aCopy, aClear}) a->setEnabled(any);
    btnApply->setEnabled(any);
    btnOk->setEnabled(any);
    Menu_New->setEnabled(any);
    Menu_Delete->setEnabled(any);
}

}  // namespace qz::client
