/*
 * Builds the record-editing window around a toolbar. Each button triggers a QAction, each action
 * runs its handler through RunGuarded, and ApplyStates copies the flags in states_ onto the
 * actions. Record work goes through records_ on the dataset given by SetDsMast. On the first show
 * the window borrows that dataset: it saves the dataset's afterPost, afterCancel and onNewRecord
 * handlers, puts in its own, and listens to fieldChanged. GiveBack puts the saved handlers back on
 * SetDsMast, on close and on destruction. Every record handler ends by changing states_ and
 * calling ApplyStates, so the buttons follow the dataset's mode.
 */
#include "client/business/personnel/SingleModelFrm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/GridExportMenu.h"
#include "client/ui/GridUtils.h"
#include "client/ui/Icons.h"
#include "client/ui/WaitCursor.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

TSingleModelFrm::TSingleModelFrm(QWidget* parent) : TFrmRoot(parent) {
    setObjectName(QStringLiteral("SingleModelFrm"));
    setWindowTitle(QStringLiteral("SingleModelFrm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetPosition(FormPosition::ScreenCenter);

    using M = TSingleModelFrm;
    acPrior = makeAction("acPrior", QStringLiteral("前条"), QKeySequence(Qt::CTRL | Qt::Key_Up), &M::acPriorExecute);
    acNext = makeAction("acNext", QStringLiteral("后条"), QKeySequence(Qt::CTRL | Qt::Key_Down), &M::acNextExecute);
    acInsert = makeAction("acInsert", QStringLiteral("新增"), QKeySequence(Qt::CTRL | Qt::Key_N), &M::acInsertExecute);
    acModify = makeAction("acModify", QStringLiteral("编辑"), QKeySequence(), &M::acModifyExecute);
    acDelete = makeAction("acDelete", QStringLiteral("删除"), QKeySequence(Qt::CTRL | Qt::Key_D), &M::acDeleteExecute);
    acSave = makeAction("acSave", QStringLiteral("保存"), QKeySequence(Qt::CTRL | Qt::Key_S), &M::acSaveExecute);
    asCancelDS = makeAction("asCancelDS", QStringLiteral("取消"), QKeySequence(), &M::asCancelDSExecute);
    acSearch = makeAction("acSearch", QStringLiteral("查找"), QKeySequence(), &M::acSearchExecute);
    acAll = makeAction("acAll", QStringLiteral("过滤"), QKeySequence(), &M::acAllExecute);
    acPrint = makeAction("acPrint", QStringLiteral("打印"), QKeySequence(Qt::CTRL | Qt::Key_P), &M::acPrintExecute);
    // Esc reaches 返回 through the root form's key handling (it closes the window).
    acReturn = makeAction("acReturn", QStringLiteral("返回"), QKeySequence(), &M::acReturnExecute);
    // No handler is given, so makeAction connects nothing and triggering 选中 does nothing in this
    // class.
    aSelectExit = makeAction("aSelectExit", QStringLiteral("选中"), QKeySequence(), nullptr);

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
    layout->addWidget(ControlBar1);

    // An empty icon name makes makeButton leave the button without an icon, so it shows its text
    // only.
    btnPrior = makeButton("btnPrior", acPrior, "");
    btnNext = makeButton("btnNext", acNext, "");
    sepRecord = addSeparator();
    btnInsert = makeButton("btnInsert", acInsert, "new");
    btnModify = makeButton("btnModify", acModify, "edit");
    // Only the button text changes; the action itself keeps the text 编辑.
    btnModify->setText(QStringLiteral("修改"));
    btnDelete = makeButton("btnDelete", acDelete, "delete");
    sepSave = addSeparator();
    btnSave = makeButton("btnSave", acSave, "save");
    btnCancel = makeButton("btnCancel", asCancelDS, "close");
    sepFind = addSeparator();
    btnSearch = makeButton("btnSearch", acSearch, "find");
    btnAll = makeButton("btnAll", acAll, "filter");
    btnPrint = makeButton("btnPrint", acPrint, "print");
    sepExport = addSeparator();
    // This button has no action, so no changed signal drives it; ApplyStates sets its enabled
    // state directly from exportData.
    btnExcel = makeButton("btnExcel", nullptr, "export");
    btnExcel->setText(QStringLiteral("数据导出"));
    auto* menu = new QMenu(btnExcel);
    menu->setObjectName(QStringLiteral("PopOut"));
    QAction* excel = menu->addAction(QStringLiteral("导出为Excel"), this, [this] { RunGuarded([this] { pmnExcelClick(); }); });
    excel->setObjectName(QStringLiteral("pmnExcel"));
    // The text export item is hidden and has no handler.
    QAction* text = menu->addAction(QStringLiteral("导出为文本"));
    text->setObjectName(QStringLiteral("pmnText"));
    text->setVisible(false);
    btnExcel->setMenu(menu);
    btnExcel->setPopupMode(QToolButton::InstantPopup);
    sepReturn = addSeparator();
    btnReturn = makeButton("btnReturn", acReturn, "exit");
    toolLayout->addStretch(1);

    // The window starts in the browse set of flags. ApplyStates fires each action's changed
    // signal, which gives the buttons their first enabled state.
    states_.Browse();
    ApplyStates();
    resize(620, 420);
}

// Gives the dataset its own handlers back, because the installed handlers capture this window.
TSingleModelFrm::~TSingleModelFrm() { GiveBack(); }

QAction* TSingleModelFrm::makeAction(const char* name, const QString& text, const QKeySequence& key,
                                     void (TSingleModelFrm::*handler)()) {
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    // The shortcuts fire only while focus is inside this window, so two such windows open at once
    // do not take each other's keys.
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    // The member pointer dispatches virtually, so a subclass override of the handler is the one
    // that runs.
    if (handler) connect(a, &QAction::triggered, this, [this, handler] { RunGuarded([&] { (this->*handler)(); }); });
    return a;
}

QToolButton* TSingleModelFrm::makeButton(const char* name, QAction* action, const char* icon) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QLatin1String(name));
    if (action) {
        b->setText(action->text());
        // A click goes through the action, so the button and the shortcut share one handler.
        // Enabling or disabling the action emits changed, which the next line mirrors onto the
        // button.
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    }
    if (*icon) b->setIcon(ui::icon(QLatin1String(icon)));
    b->setToolButtonStyle(*icon ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumSize(44, 35);
    b->setIconSize(QSize(22, 22));
    // With no focus of its own, a clicked toolbar button leaves keyboard focus in the edit or
    // grid.
    b->setFocusPolicy(Qt::NoFocus);
    ToolBar1->layout()->addWidget(b);
    return b;
}

QFrame* TSingleModelFrm::addSeparator() {
    auto* line = new QFrame(ToolBar1);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    ToolBar1->layout()->addWidget(line);
    return line;
}

void TSingleModelFrm::SetDsMast(ClientDataSet* dataSet) {
    // Returns the old dataset's handlers before switching and clears borrowed_, so the next
    // FormShow borrows the new dataset.
    GiveBack();
    records_.SetDataSet(dataSet);
}

void TSingleModelFrm::SetStates(const SingleActionStates& states) {
    states_ = states;
    ApplyStates();
}

void TSingleModelFrm::ApplyStates() {
    acPrior->setEnabled(states_.prior);
    acNext->setEnabled(states_.next);
    acInsert->setEnabled(states_.insert);
    acModify->setEnabled(states_.modify);
    acDelete->setEnabled(states_.remove);
    acSave->setEnabled(states_.save);
    asCancelDS->setEnabled(states_.cancel);
    acSearch->setEnabled(states_.search);
    acAll->setEnabled(states_.filter);
    acPrint->setEnabled(states_.print);
    btnExcel->setEnabled(states_.exportData);
}

void TSingleModelFrm::resizeEvent(QResizeEvent* e) {
    TFrmRoot::resizeEvent(e);
    // The toolbar width follows the control bar minus its 2-pixel margins on both sides, and is
    // never negative.
    ToolBar1->setFixedWidth(std::max(0, ControlBar1->width() - 4));
}

void TSingleModelFrm::FormShow() {
    TFrmRoot::FormShow();
    SetupEditControls(this);
    ClientDataSet* ds = dsMast();
    if (!ds) {
        ShowMessageBox({QStringLiteral("没有设置数据源！"), QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Information, this});
        return;
    }
    // A window shown again has already borrowed and opened the dataset, so it neither borrows
    // twice nor reopens.
    if (borrowed_) return;  // shown again: already set up
    Borrow();
    RunGuarded([this] { OpenDataSet(); });
    // Checked because the open may have failed inside RunGuarded and left the dataset closed.
    if (ds->active()) SetMoneyFieldFormats(*ds);
    states_.Browse();
    ApplyStates();
}

void TSingleModelFrm::Borrow() {
    // Requires a data source: the only caller, FormShow, has already checked that dsMast is not
    // null.
    ClientDataSet& ds = *dsMast();
    // The dataset's current handlers are saved before they are replaced, so GiveBack can restore
    // them.
    SaveDataSetEvents(ds, eventSave_);
    borrowed_ = &ds;
    ds.events.afterPost = [this](ClientDataSet& d) { ZbAfterPost(d); };
    ds.events.afterCancel = [this](ClientDataSet& d) { ZbAfterCancel(d); };
    ds.events.onNewRecord = [this](ClientDataSet& d) { ZbNewRecord(d); };
    dataChange_ = {connect(&ds, &ClientDataSet::fieldChanged, this, [this](Field* f) { sMxDataChange(f); })};
}

void TSingleModelFrm::GiveBack() {
    // GiveBack may run more than once; after the first call the list is empty and borrowed_ is
    // null, so later calls change nothing. Because borrowed_ is a QPointer, a dataset already
    // destroyed is skipped.
    for (auto& c : dataChange_) disconnect(c);
    dataChange_.clear();
    if (borrowed_) RestoreDataSetEvents(*borrowed_, eventSave_);
    borrowed_ = nullptr;
}

void TSingleModelFrm::OpenDataSet() {
    ClientDataSet* ds = dsMast();
    if (!ds) return;
    WaitCursor wait;
    // Closing and then opening re-runs the dataset's query; subclasses override this to set the
    // command text first.
    ds->close();
    ds->open();
}

void TSingleModelFrm::sMxDataChange(Field*) {
    // Any field change while a row is in edit or insert switches to the inserting set of flags
    // (only save and cancel on); any other field change switches to browse.
    states_.DataChanged(records_.Editing());
    ApplyStates();
}

void TSingleModelFrm::ZbAfterPost(ClientDataSet&) {
    // After a post, the cached changes are sent to the database.
    records_.Apply();
    states_.Browse();
    ApplyStates();
}

void TSingleModelFrm::ZbAfterCancel(ClientDataSet&) {
    states_.Browse();
    ApplyStates();
}

void TSingleModelFrm::acInsertExecute() {
    if (!dsMast()) return;
    records_.Insert();
    states_.Inserting();
    ApplyStates();
}

void TSingleModelFrm::acModifyExecute() {
    ClientDataSet* ds = dsMast();
    if (!ds || !ds->active()) return;
    // On an empty dataset no row is put into edit, but the actions still switch to the editing
    // set.
    if (!ds->isEmpty()) ds->edit();
    states_.Editing();
    ApplyStates();
}

void TSingleModelFrm::acSaveExecute() {
    if (!dsMast()) return;
    records_.Save();
    states_.Browse();
    ApplyStates();
}

void TSingleModelFrm::asCancelDSExecute() {
    records_.Cancel();
    states_.Browse();
    ApplyStates();
}

void TSingleModelFrm::acDeleteExecute() {
    ClientDataSet* ds = dsMast();
    if (!ds || !ds->active() || ds->isEmpty()) return;
    if (ShowMessageBox({QStringLiteral("确定要删除吗?"), QStringLiteral("资料删除"), MsgButtons::YesNo, MsgIcon::Question, this, true})
        != MsgAnswer::Yes)
        return;
    // Remove deletes the row and saves at once. The flags are then set by hand: new and delete on,
    // save and cancel off, and the rest keep their values.
    records_.Remove();
    states_.insert = states_.remove = true;
    states_.save = states_.cancel = false;
    ApplyStates();
}

namespace {

bool askSave(QWidget* owner) {
    return ShowMessageBox({QStringLiteral("确定要保存吗?"), QStringLiteral("资料保存"), MsgButtons::YesNo, MsgIcon::Question, owner, true})
        == MsgAnswer::Yes;
}

}  // namespace

void TSingleModelFrm::acPriorExecute() {
    // The user is asked only when a row is in edit; Yes saves it first and No makes Move cancel
    // it.
    const bool save = records_.Editing() && askSave(this);
    // atEnd is measured before the move: from row 1 it is true, so 前条 is disabled, while 后条 is
    // enabled because a row now lies after the cursor.
    const bool atEnd = records_.Move(false, save);
    states_.prior = !atEnd;
    states_.next = true;
    if (!records_.Editing()) states_.Browse();
    ApplyStates();
}

void TSingleModelFrm::acNextExecute() {
    const bool save = records_.Editing() && askSave(this);
    // With 5 rows, a press at row 5 gives atEnd true and disables 后条. A press at row 4 moves to
    // row 5 but leaves 后条 on until one more press.
    const bool atEnd = records_.Move(true, save);
    states_.next = !atEnd;
    states_.prior = true;
    if (!records_.Editing()) states_.Browse();
    ApplyStates();
}

void TSingleModelFrm::acSearchExecute() {
    ClientDataSet* ds = dsMast();
    DBGrid* grid = Grid();
    // Grid() is null in this base, so find, filter, print and export do nothing unless a subclass
    // supplies a grid. A missing hook also leaves the action doing nothing.
    if (!ds || !ds->active() || !grid) return;
    if (const auto& find = windowBaseHooks().showFind) find(*grid, *ds);
}

void TSingleModelFrm::acAllExecute() {
    ClientDataSet* ds = dsMast();
    DBGrid* grid = Grid();
    if (!ds || !ds->active() || !grid) return;
    if (const auto& filter = windowBaseHooks().showFilter) filter(*grid, *ds);
}

void TSingleModelFrm::acPrintExecute() {
    DBGrid* grid = Grid();
    if (!grid) return;
    if (const auto& print = windowBaseHooks().printGrid) print(*grid, Caption());
}

void TSingleModelFrm::pmnExcelClick() {
    DBGrid* grid = Grid();
    if (!grid) return;
    // A new exporter is made for each click and lives only for this call.
    GridExportMenu exporter(*grid, this);
    exporter.exportExcel();
}

// Closing goes through FormCloseQuery, so unsaved data still prompts.
void TSingleModelFrm::acReturnExecute() { Close(); }

void TSingleModelFrm::FormCloseQuery(bool& canClose) {
    TFrmRoot::FormCloseQuery(canClose);
    // The base class may refuse first. The question is asked only when a row is in edit or cached
    // changes are not yet applied; No keeps the window open.
    if (!canClose || !records_.Pending()) return;
    canClose = ShowMessageBox({QStringLiteral("数据没有保存，确实退出吗？"), QStringLiteral("退出"), MsgButtons::YesNo,
                               MsgIcon::Question, this})
               == MsgAnswer::Yes;
}

void TSingleModelFrm::FormClose(CloseAction& action) {
    GiveBack();
    // Discard cancels the edit, drops the cached changes and closes the dataset; detaching it
    // leaves records_ with no dataset to act on.
    records_.Discard();
    records_.SetDataSet(nullptr);
    TFrmRoot::FormClose(action);
}

}  // namespace qz::client
