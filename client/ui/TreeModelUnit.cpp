/*
 * Serves as the base form for tree-table editors: a tool bar of actions above a splitter, with a
 * tree on one side and on the other a tab widget holding a read-only list grid and a details page,
 * all bound to the master dataset given to setDsMast. SetButton keeps the actions in step with the
 * dataset's edit state through its stateChanged signal. InstallTreeHandlers hooks the dataset's
 * events: edits remember the old key, inserts take the selected parent and a proposed key, posts
 * are checked and then applied. When a post has changed the key, a single server batch moves every
 * reference to the new key instead. followingKey_ silences these handlers while the form
 * re-parents child rows locally, and find, filter, print and delete checks come from one
 * replaceable services object.
 */
#include "client/ui/TreeModelUnit.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/GridExportMenu.h"
#include "client/ui/GridUtils.h"
#include "client/ui/Icons.h"
#include "client/ui/stDBTree.h"
#include "common/RemoteConnection.h"

namespace qz::client {

namespace {

// A null dataset counts as not editing.
bool editing(const ClientDataSet* ds) {
    return ds && (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert);
}

// With defaultNo, No is the preselected answer, so pressing Enter does not confirm.
MsgAnswer ask(QWidget* owner, const QString& text, const QString& caption, bool defaultNo = false) {
    return ShowMessageBox({text, caption, MsgButtons::YesNo, MsgIcon::Question, owner, defaultNo});
}

void tell(QWidget* owner, const QString& text, const QString& caption = QStringLiteral("提示"),
          MsgIcon icon = MsgIcon::Information) {
    ShowMessageBox({text, caption, MsgButtons::Ok, icon, owner});
}

// Hidden or disabled controls are skipped, because they cannot take focus.
void focusIfPossible(QWidget* control) {
    if (control && control->isVisible() && control->isEnabled() && !control->hasFocus()) control->setFocus();
}

}  // namespace

// All forms share one services object; an entry left unset makes its action do nothing.
TreeModelServices& treeModelServices() {
    static TreeModelServices services;
    return services;
}

TTreeModelFrm::TTreeModelFrm(QWidget* parent) : TFrmAddTab(parent) {
    setObjectName(QStringLiteral("TreeModelFrm"));
    setWindowTitle(QStringLiteral("TreeModelFrm"));
    resize(760, 480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ControlBar1 = new QFrame(this);
    ControlBar1->setObjectName(QStringLiteral("ControlBar1"));
    auto* barLayout = new QHBoxLayout(ControlBar1);
    barLayout->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QToolBar(ControlBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(22, 22));
    barLayout->addWidget(ToolBar1);
    layout->addWidget(ControlBar1);

    spl_left = new QSplitter(Qt::Horizontal, this);
    spl_left->setObjectName(QStringLiteral("spl_left"));
    stDBTree1 = new TstDBTree(spl_left);
    stDBTree1->setZncOptions(stRootNode | stMutexExpand | stChildrenFollowKey);
    QStyle* style = QApplication::style();
    stDBTree1->setImages({style->standardIcon(QStyle::SP_DirOpenIcon), style->standardIcon(QStyle::SP_DirClosedIcon),
                          style->standardIcon(QStyle::SP_FileIcon)});
    RzPageTree = new QTabWidget(spl_left);
    RzPageTree->setObjectName(QStringLiteral("RzPageTree"));
    TabSheetLB = new QWidget;
    TabSheetLB->setObjectName(QStringLiteral("TabSheetLB"));
    auto* lbLayout = new QVBoxLayout(TabSheetLB);
    lbLayout->setContentsMargins(0, 0, 0, 0);
    DBGrid1 = new DBGrid(TabSheetLB);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setAutoFitColWidths(true);
    DBGrid1->setUseMultiTitle(true);
    DBGrid1->setSumListActive(true);
    lbLayout->addWidget(DBGrid1);
    TabSheetZL = new QWidget;
    TabSheetZL->setObjectName(QStringLiteral("TabSheetZL"));
    RzPageTree->addTab(TabSheetLB, QStringLiteral("列表"));
    RzPageTree->addTab(TabSheetZL, QStringLiteral("详细资料"));
    spl_left->addWidget(stDBTree1);
    spl_left->addWidget(RzPageTree);
    spl_left->setStretchFactor(0, 0);
    spl_left->setStretchFactor(1, 1);
    spl_left->setSizes({200, 560});
    layout->addWidget(spl_left, 1);

    PopOut = new GridExportMenu(*DBGrid1, this, this);
    PopOut->setObjectName(QStringLiteral("PopOut"));
    PopOut->excel2010Action()->setVisible(false);  // the tree editors offer two exports
    PopOut->sqlTextAction()->setVisible(false);

    buildActions();

    DBGrid1->onDblClick = [this] { DBGrid1DblClick(); };
    // Which of the two the clerk chose a row in last: the grid or the tree.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A null focus widget, or focus moving to anything else (the tool bar, say), keeps the
        // last choice, so the delete button still knows whether the grid or the tree was used.
        if (!now) return;
        if (now == DBGrid1 || DBGrid1->isAncestorOf(now)) gridChosen_ = true;
        else if (now == stDBTree1 || stDBTree1->isAncestorOf(now)) gridChosen_ = false;
    });
    DBGrid1->onTitleClick = [](DBGridColumn& column) { SortGridByColumn(column); };
    // Returning false refuses the node change, so the tree cannot move the dataset away from a
    // record that is being edited.
    stDBTree1->OnChanging = [this](const QModelIndex&) {
        if (!editing(dsMast_)) return true;
        tell(this, QStringLiteral("数据处于编辑状态，不能移动节点！"));
        return false;
    };
    connect(stDBTree1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // Only a click on the node under the mouse locates the record; selection changes from
        // elsewhere arrive through nodeChanged.
        if (index.isValid() && index == stDBTree1->MouseNode()) LocateTreeNode();
    });
    connect(stDBTree1, &TstDBTree::nodeChanged, this, [this](const QModelIndex&) { LocateTreeNode(); });
    // No dataset is set yet at this point, so the state counts as not editing and every action
    // except save and cancel is enabled.
    SetButton();
}

TTreeModelFrm::~TTreeModelFrm() {
    // Drops the stateChanged connection to the dataset, which the form does not own.
    for (const auto& c : dataSetConnections_) disconnect(c);
}

QAction* TTreeModelFrm::makeAction(const QString& name, const QString& caption, const QKeySequence& key,
                                  void (TTreeModelFrm::*handler)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(key);
    // The shortcuts work only while focus is inside this form, so two open editors do not fight
    // over the same keys.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    // A null handler lets the caller connect the action itself; acSave needs this because
    // acSaveExecute returns bool and so does not match the member-pointer type.
    if (handler) connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
}

QToolButton* TTreeModelFrm::addButton(const QString& name, QAction* action, const QString& iconMeaning) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(55);
    // An empty icon meaning leaves the action's icon alone; the cancel action gets a standard icon
    // right after instead.
    if (!iconMeaning.isEmpty()) action->setIcon(ui::icon(iconMeaning));
    ToolBar1->addWidget(button);
    return button;
}

void TTreeModelFrm::buildActions() {
    using K = QKeySequence;
    acModify = makeAction("acModify", "编辑(&E)", K(Qt::CTRL | Qt::Key_E), &TTreeModelFrm::acModifyExecute);
    acInsert = makeAction("acInsert", "新增(&A)", K(Qt::CTRL | Qt::Key_A), &TTreeModelFrm::acInsertExecute);
    acSave = makeAction("acSave", "保存(&S)", K(Qt::CTRL | Qt::Key_S), nullptr);
    connect(acSave, &QAction::triggered, this, [this] { acSaveExecute(); });
    asCancelDS = makeAction("asCancelDS", "取消(&C)", K(Qt::CTRL | Qt::Key_C), &TTreeModelFrm::asCancelDSExecute);
    acDelete = makeAction("acDelete", "删除(&D)", K(Qt::CTRL | Qt::Key_D), &TTreeModelFrm::acDeleteExecute);
    acSearch = makeAction("acSearch", "查找(&R)", K(Qt::CTRL | Qt::Key_R), &TTreeModelFrm::acSearchExecute);
    acAll = makeAction("acAll", "过滤(&N)", K(Qt::CTRL | Qt::Key_N), &TTreeModelFrm::acAllExecute);
    acPrint = makeAction("acPrint", "打印(&P)", K(Qt::CTRL | Qt::Key_P), &TTreeModelFrm::acPrintExecute);
    aSelectExit = makeAction("aSelectExit", "选中(G)", K(Qt::CTRL | Qt::Key_G), &TTreeModelFrm::aSelectExitExecute);
    acReturn = makeAction("acReturn", "退出(&Q)", K(Qt::CTRL | Qt::Key_Q), &TTreeModelFrm::acReturnExecute);
    acPrior = makeAction("acPrior", "前条", K(Qt::CTRL | Qt::Key_Up), &TTreeModelFrm::acPriorExecute);
    acNext = makeAction("acNext", "后条", K(Qt::CTRL | Qt::Key_Down), &TTreeModelFrm::acNextExecute);

    btnModify = addButton("btnModify", acModify, "edit");
    BtnNew = addButton("BtnNew", acInsert, "new");
    BtnSave = addButton("BtnSave", acSave, "save");
    BtnCancel = addButton("BtnCancel", asCancelDS, {});
    asCancelDS->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton));
    BtnDelete = addButton("BtnDelete", acDelete, "delete");
    ToolBar1->addSeparator();
    btnSearch = addButton("btnSearch", acSearch, "find");
    btnAll = addButton("btnAll", acAll, "filter");
    btnPrint = addButton("btnPrint", acPrint, "print");
    btnExcel = new QToolButton(ToolBar1);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    btnExcel->setText(QStringLiteral("导出"));
    btnExcel->setIcon(ui::icon(QStringLiteral("export")));
    btnExcel->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnExcel->setAutoRaise(true);
    btnExcel->setMinimumWidth(55);
    btnExcel->setMenu(PopOut);
    btnExcel->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addWidget(btnExcel);
    ToolBar1->addSeparator();
    btnSelectExit = addButton("btnSelectExit", aSelectExit, "open");
    btnSelectExit->setVisible(false);
    // Hiding the button alone is not enough on a tool bar; its widget action, the one just added,
    // is hidden too. SetSelectMode looks that action up again to show it.
    ToolBar1->actions().last()->setVisible(false);  // the tool bar's own action for the button
    BtnExit = addButton("BtnExit", acReturn, "exit");
    BtnExit->setText(QStringLiteral("关闭(&Q)"));
}

void TTreeModelFrm::setDsMast(ClientDataSet* dataSet) {
    // The old dataset's connections are cut first, so only the new dataset drives SetButton.
    for (const auto& c : dataSetConnections_) disconnect(c);
    dataSetConnections_.clear();
    dsMast_ = dataSet;
    DBGrid1->setDataSet(dataSet);
    stDBTree1->setZncDataInfo(TreeDataInfo());
    stDBTree1->setZncSortType(TTreeSortType::tsSortByField);
    stDBTree1->setZncDataInfo(TreeDataInfo());
    stDBTree1->setDataSource(dataSet);
    if (dataSet) dataSetConnections_.push_back(connect(dataSet, &ClientDataSet::stateChanged, this, [this] { SetButton(); }));
    SetButton();
}

// With no data module this returns null, and scratch queries run without a connection.
wire::RemoteConnection* TTreeModelFrm::Connection() const { return Data ? &Data->cn : nullptr; }

void TTreeModelFrm::SetButton() {
    const TreeActionStates s = TreeActionStatesFor(dsMast_);
    acSave->setEnabled(s.save);
    asCancelDS->setEnabled(s.cancel);
    acInsert->setEnabled(s.insert);
    acDelete->setEnabled(s.del);
    acPrint->setEnabled(s.print);
    acModify->setEnabled(s.modify);
    acSearch->setEnabled(s.search);
    acAll->setEnabled(s.all);
    btnExcel->setEnabled(s.exportData);
}

void TTreeModelFrm::SetSelectMode(bool on) {
    FSelectMode = on;
    // Turning select mode off only clears the flag; buttons that were already shown stay visible.
    if (!on) return;
    btnSelectExit->setVisible(true);
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == btnSelectExit) a->setVisible(true);
    aSelectExit->setText(QStringLiteral("选中退出"));
    BtnExit->setText(QStringLiteral("取消退出"));
}

void TTreeModelFrm::FormShow() {
    TFrmAddTab::FormShow();
    DBGrid1->setFooterRowCount(0);
    FShown = true;
    RzPageTree->setCurrentWidget(TabSheetLB);
    // The dataset is opened only when it is closed. On failure the error is shown and the form
    // carries on with the dataset closed.
    if (dsMast_ && !dsMast_->active()) {
        try {
            dsMast_->open();
        } catch (const std::exception& e) {
            tell(this, QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgIcon::Error);
        }
    }
    PopOut->setTableName(FTableName);
    stDBTree1->FullExpand();
    stDBTree1->setFocus();
    // Selects the node of the dataset's current row, so the tree and the grid start on the same
    // record.
    const QModelIndex current = stDBTree1->treeModel()->indexOfCurrentRow();
    if (current.isValid()) stDBTree1->selectNode(current);
    for (int i = 0; i < DBGrid1->columnCount(); ++i) DBGrid1->column(i).setTitleAlignment(Qt::AlignCenter);
    stDBTree1->scrollToTop();
    SetButton();
}

void TTreeModelFrm::FormClose(CloseAction& action) {
    if (dsMast_) dsMast_->close();  // drops unapplied changes
    FShown = false;
    TFrmAddTab::FormClose(action);
}

QString TTreeModelFrm::SelectedKey() const { return stDBTree1->GetNodeKey(stDBTree1->Selected()); }

void TTreeModelFrm::LocateTreeNode() {
    const QModelIndex node = stDBTree1->Selected();
    // Nothing is located while editing, so the record being edited stays the current one.
    if (!node.isValid() || editing(dsMast_)) return;
    stDBTree1->treeModel()->locateDataSet(node);
}

bool TTreeModelFrm::LocateSelected() {
    const QModelIndex node = stDBTree1->Selected();
    // Returns false when nothing is selected, when the root is selected, or when the row cannot be
    // found.
    return node.isValid() && !stDBTree1->treeModel()->isRoot(node) && stDBTree1->treeModel()->locateDataSet(node);
}

bool TTreeModelFrm::CheckEmptyField(ClientDataSet& dataSet, const QString& fieldName, QWidget* control) {
    Field* f = dataSet.findField(fieldName);
    // A field that is missing from the dataset counts as filled. The answer is true only for an
    // empty field, which the caller turns into Abort.
    if (!f || !f->asString().isEmpty()) return false;
    tell(this, QStringLiteral("字段 [%1] 不能为空！").arg(f->caption()));
    focusIfPossible(control);
    return true;
}

void TTreeModelFrm::acInsertExecute() {
    if (!dsMast_ || !dsMast_->active()) return;
    RzPageTree->setCurrentWidget(TabSheetZL);
    try {
        // append() fires the beforeInsert and afterInsert handlers; an Abort raised by one of them
        // is swallowed without a message.
        dsMast_->append();
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        tell(this, QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgIcon::Error);
    }
}

void TTreeModelFrm::acModifyExecute() { RzPageTree->setCurrentWidget(TabSheetZL); }

void TTreeModelFrm::DBGrid1DblClick() {
    if (FSelectMode) aSelectExitExecute();
    else acModifyExecute();
}

// Returns at once when the change log is empty. An exception counts as one error. keepOnError
// keeps the failed changes so afterPost can put the user back into the edit; otherwise every
// pending update is cancelled.
bool TTreeModelFrm::ApplyChanges(bool keepOnError) {
    if (!dsMast_ || dsMast_->changeCount() == 0) return true;
    int errors = 0;
    try {
        // The shared reconcile dialog is installed only when the dataset has no handler of its
        // own.
        if (TData::reconcileDialog() && !dsMast_->events.onReconcileError)
            dsMast_->events.onReconcileError = TData::reconcileDialog();
        errors = dsMast_->applyUpdates(-1);
    } catch (const std::exception& e) {
        tell(this, QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgIcon::Error);
        errors = 1;
    }
    if (errors > 0 && !keepOnError) dsMast_->cancelUpdates();
    return errors == 0;
}

bool TTreeModelFrm::acSaveExecute() {
    if (!dsMast_ || !dsMast_->active()) return false;
    try {
        // post() runs the beforePost and afterPost handlers, and either may throw Abort, which
        // here simply means not saved.
        if (editing(dsMast_)) dsMast_->post();
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& e) {
        tell(this, QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgIcon::Error);
        return false;
    }
    // Applies whatever the post left in the change log; on failure it is cancelled, because
    // keepOnError defaults to false.
    const bool ok = ApplyChanges();
    SetButton();
    return ok;
}

void TTreeModelFrm::asCancelDSExecute() {
    if (!dsMast_ || !dsMast_->active()) return;
    // Cancels the current edit first, then undoes changes that were posted but not yet applied.
    dsMast_->cancel();
    if (dsMast_->changeCount() > 0) dsMast_->cancelUpdates();
    SetButton();
}

void TTreeModelFrm::acDeleteExecute() {
    if (!dsMast_ || !dsMast_->active()) return;
    DBTreeModel* tree = stDBTree1->treeModel();
    // The row deleted is the one the clerk chose: the grid's row when he chose it in the grid,
    // else the tree's node.
    const QModelIndex node = gridChosen_ && !dsMast_->isEmpty() ? tree->indexOfCurrentRow() : stDBTree1->Selected();
    // The root and an invalid index name no record, so nothing is deleted.
    if (!node.isValid() || tree->isRoot(node)) return;
    // A node that still has children is refused before anything is asked.
    if (tree->hasChildNodes(node)) {
        tell(this, QStringLiteral("存在子节点，不能删除！"), QStringLiteral("删除出错"), MsgIcon::Error);
        return;
    }
    // Moves the dataset onto the node's row; when that fails, or the dataset is empty, nothing is
    // deleted.
    if (!tree->locateDataSet(node) || dsMast_->isEmpty()) return;
    const QString question = QStringLiteral("确定要删除【%1】吗?").arg(tree->captionOf(node));
    // The question defaults to No, so pressing Enter does not delete.
    if (ask(this, question, QStringLiteral("资料删除"), true) != MsgAnswer::Yes) return;
    try {
        dsMast_->deleteRecord();
    } catch (const Abort&) {
        return;
    } catch (const std::exception& e) {
        tell(this, QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgIcon::Error);
        return;
    }
    // When applying fails the pending updates are cancelled, so the deleted row comes back on this
    // side.
    ApplyChanges();
    SetButton();
}

void TTreeModelFrm::acReturnExecute() {
    // The user is asked only when there is an open edit or unapplied changes. A refusal, or a save
    // that fails, keeps the form open.
    if (dsMast_ && dsMast_->active() && (editing(dsMast_) || dsMast_->changeCount() > 0)) {
        if (ask(this, QStringLiteral("确定要退出吗?"), QStringLiteral("退出")) != MsgAnswer::Yes) return;
        if (!acSaveExecute()) return;
    }
    if (dsMast_) dsMast_->close();
    Close();
}

void TTreeModelFrm::acSearchExecute() {
    if (dsMast_ && dsMast_->active() && treeModelServices().showFind) treeModelServices().showFind(*DBGrid1, *dsMast_);
}

void TTreeModelFrm::acAllExecute() {
    if (dsMast_ && dsMast_->active() && treeModelServices().showFilter)
        treeModelServices().showFilter(*DBGrid1, *dsMast_);
}

void TTreeModelFrm::acPrintExecute() {
    if (treeModelServices().printGrid) treeModelServices().printGrid(*DBGrid1, Caption());
}

void TTreeModelFrm::aSelectExitExecute() {
    // Marks the form as chosen before the selected value is taken and the form closes.
    FSelected = true;
    GetSearchModalValue();
    Close();
}

// Moving is refused while an edit is pending (the user saves or cancels first).
void TTreeModelFrm::acPriorExecute() {
    if (!dsMast_ || !dsMast_->active() || editing(dsMast_)) return;
    dsMast_->prior();
    // Moves the tree selection onto the row the dataset is now on.
    stDBTree1->selectNode(stDBTree1->treeModel()->indexOfCurrentRow());
}

void TTreeModelFrm::acNextExecute() {
    if (!dsMast_ || !dsMast_->active() || editing(dsMast_)) return;
    dsMast_->next();
    stDBTree1->selectNode(stDBTree1->treeModel()->indexOfCurrentRow());
}

// Runs the statement through provider pTmp on a scratch dataset and returns the first column of
// the first row, or a null Value when nothing comes back.
Value TTreeModelFrm::QueryValue(const QString& sql) const {
    ClientDataSet scratch(QStringLiteral("TreeScratch"));
    scratch.setConnection(Connection());
    scratch.providerName = QStringLiteral("pTmp");
    scratch.commandText = sql;
    scratch.open();
    if (scratch.isEmpty() || scratch.fieldCount() == 0) return {};
    return scratch.field(0)->value();
}

// A numeric ID is drawn by the server, so that two clerks adding at once never get the same one;
// another key (a category code) is the table's Max+1 as a proposal the user may change.
Value TTreeModelFrm::NextKey(const QString& keyField) const {
    wire::RemoteConnection* connection = Connection();
    // The server draws the key only when the field is named ID and NextIDKeyColumn names that same
    // field for the table; otherwise the key is the table's Max+1.
    if (connection && keyField.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0 &&
        NextIDKeyColumn(FTableName).compare(keyField, Qt::CaseInsensitive) == 0)
        return Value(GetNextID(FTableName, *connection));
    const Value next = QueryValue(TreeNextKeySql(DataBaseType(), FTableName, keyField));
    // Null means the query found nothing, which gives 1; for example, a table whose largest key is
    // 9 gives 10.
    return next.isNull() ? Value(1) : next;
}

bool TTreeModelFrm::KeyIsFree(const QString& keyField, const QString& keyText, const QString& message,
                              QWidget* keyControl) {
    QString sql;
    try {
        sql = TreeKeyTestSql(FTableName, keyField, keyText);
    } catch (const SqlValueError&) {
        // The message is the caller's own duplicate-key text, shown the same way as for a
        // duplicate.
        tell(this, message);  // a key that is not a number cannot be a key of the table
        focusIfPossible(keyControl);
        return false;
    }
    ClientDataSet scratch(QStringLiteral("TreeScratch"));
    scratch.setConnection(Connection());
    scratch.providerName = QStringLiteral("pTmp");
    scratch.commandText = sql;
    scratch.open();
    for (scratch.first(); !scratch.eof(); scratch.next()) {
        const QString found = scratch.field(0)->asString();
        // A hit is allowed only when it is the key the record had before the edit. For example,
        // re-saving record 5 as 5 finds 5, which matches, so the key counts as free; for a new
        // record the remembered key is empty, so any hit refuses.
        if (FRememberedKey.isEmpty() || found.compare(FRememberedKey, Qt::CaseInsensitive) != 0) {
            tell(this, message);
            focusIfPossible(keyControl);
            return false;
        }
    }
    return true;
}

bool TTreeModelFrm::CheckDeleteAllowed(const QString& key) {
    // The service decides on its own when it is set and DeleteKind is not empty; otherwise each
    // reference column is counted, and the first non-zero count refuses.
    if (treeModelServices().checkDeleteAllowed && !DeleteKind().isEmpty())
        return treeModelServices().checkDeleteAllowed(DeleteKind(), key);
    for (const TreeKeyReference& r : DeleteReferences()) {
        const QString sql = QStringLiteral("select count(*) from %1 where %2=%3")
                                .arg(r.table, r.column, r.text ? sqlQuote(key) : sqlNumberText(key));
        if (QueryValue(sql).asInteger() > 0) {
            tell(this, QStringLiteral("该数据已被引用,不能删除！"), QStringLiteral("资料删除失败"), MsgIcon::Error);
            return false;
        }
    }
    return true;
}

bool TTreeModelFrm::changeKeyWithReferences(const QString& oldKey, const QString& newKey) {
    ClientDataSet& ds = *dsMast_;
    const TDataInfo info = TreeDataInfo();
    // The table's own parent column always comes first and holds the key as a number; the delete
    // references follow it.
    std::vector<TreeKeyReference> refs{{FTableName, info.UpKeyField, false}};
    for (const TreeKeyReference& r : DeleteReferences()) refs.push_back(r);
    // Built from the current record's new values, with the where clause on the old key.
    const QString rowSql = TreeRowUpdateSql(ds, FTableName, info.KeyField, oldKey);
    wire::RemoteConnection* cn = Connection();
    // Without a connection the change is refused and no message is shown.
    if (!cn) return false;
    wire::BatchResult result;
    try {
        result = cn->executeBatch(TreeKeyChangeBatch(QStringLiteral("pTmp"), refs, oldKey, newKey, rowSql));
    } catch (const std::exception& e) {
        // An exception is treated as a failure of the first statement, so it takes the error
        // branch below.
        result.failedIndex = 0;
        result.message = e.what();
    }
    // rowsAffected.back() is the count for the last statement, which is the row's own update when
    // there is one; zero means no row had the old key.
    if (result.failedIndex < 0 && !result.rowsAffected.empty() && result.rowsAffected.back() == 0) {
        tell(this, QStringLiteral("该记录已被其他用户修改或删除，请刷新后再试！"), QStringLiteral("出错提示"), MsgIcon::Error);
        return false;
    }
    if (result.failedIndex >= 0) {
        tell(this, QString::fromStdString(result.message), QStringLiteral("出错提示"), MsgIcon::Error);
        return false;
    }
    // The server already holds the row, so the local change log is merged instead of being sent
    // again.
    ds.mergeChangeLog();
    // The children's rows on this side take the new key as well (already written on the server).
    const Field& up = ds.fieldByName(info.UpKeyField);
    QStringList childKeys;
    const int keyIndex = ds.fieldByName(info.KeyField).index();
    // Collects the keys of the local rows whose parent is the old key, comparing
    // case-insensitively.
    for (int r = 0; r < ds.visibleRowCount(); ++r)
        if (ds.textAt(r, up.index()).compare(oldKey, Qt::CaseInsensitive) == 0) childKeys << ds.textAt(r, keyIndex);
    if (!childKeys.isEmpty()) {
        const ClientDataSet::Bookmark back = ds.bookmark();
        // While followingKey_ is set, the edit, post and insert handlers do nothing, so these
        // local edits are neither checked nor sent. The bookmark then returns to the re-keyed row.
        followingKey_ = true;
        for (const QString& k : childKeys) {
            if (!ds.locate(info.KeyField, {Value(k.toStdString())})) continue;
            ds.edit();
            ds.fieldByName(info.UpKeyField).setAsString(newKey);
            ds.post();
        }
        ds.mergeChangeLog();
        ds.gotoBookmark(back);
        followingKey_ = false;
    }
    return true;
}

void TTreeModelFrm::afterPost(const QString& keyField, QWidget* keyControl) {
    ClientDataSet& ds = *dsMast_;
    const QString key = ds.fieldByName(keyField).asString();
    bool ok = true;
    if (ds.changeCount() > 0) {
        // A re-key needs an existing record (a remembered key), a key that differs ignoring case,
        // and a Modified row. Editing 5 into 7 takes the batch, while a new record goes through
        // ApplyChanges(true).
        const bool rekeyed = !FRememberedKey.isEmpty() && FRememberedKey.compare(key, Qt::CaseInsensitive) != 0 &&
                             ds.updateStatus() == UpdateStatus::Modified;
        // keepOnError true keeps a failed insert or edit in the change log for the user to
        // correct.
        ok = rekeyed ? changeKeyWithReferences(FRememberedKey, key) : ApplyChanges(true);
    }
    if (ok) {
        // The tree is refreshed only while the form is shown.
        if (FShown) stDBTree1->DoAfterPost();
        return;
    }
    // Back into the edit, with the key it had.
    try {
        ds.edit();
        if (!FRememberedKey.isEmpty()) ds.fieldByName(keyField).setAsString(FRememberedKey);
    } catch (const std::exception&) {
    }
    focusIfPossible(keyControl);
    // The Abort escapes from the post, and acSaveExecute answers it with false.
    throw Abort();
}

void TTreeModelFrm::InstallTreeHandlers(const QString& keyField, const QString& nameField, QWidget* keyControl,
                                        QWidget* nameControl, const QString& keyTestMessage) {
    ClientDataSet& ds = *dsMast_;
    const TDataInfo info = TreeDataInfo();
    // Clearing the remembered key marks the record as new for the key and parent checks.
    ds.events.beforeInsert = [this](ClientDataSet&) {
        if (!followingKey_) FRememberedKey.clear();
    };
    // The key before the edit is remembered for the re-key test in afterPost and for KeyIsFree.
    ds.events.beforeEdit = [this, keyField](ClientDataSet& d) {
        if (!followingKey_) FRememberedKey = d.fieldByName(keyField).asString();
    };
    ds.events.afterInsert = [this, keyField, info, keyControl, nameControl](ClientDataSet& d) {
        if (Field* zt = d.findField(QStringLiteral("ZT"))) zt->setAsBoolean(false);
        const QModelIndex node = stDBTree1->Selected();
        // The parent comes from the selected node when the form is shown; under the root the
        // parent column stays empty, meaning the top level.
        if (FShown && node.isValid() && !stDBTree1->treeModel()->isRoot(node)) {
            d.fieldByName(info.UpKeyField).setAsString(stDBTree1->GetNodeKey(node));
            if (Field* pn = d.findField(QStringLiteral("ParentName")))
                pn->setAsString(stDBTree1->treeModel()->captionOf(node));
        }
        if (keyControl) keyControl->setEnabled(true);
        focusIfPossible(nameControl);
        try {
            // When no key can be proposed the error is shown and the key stays empty, which
            // beforePost later refuses.
            d.fieldByName(keyField).setValue(NextKey(keyField));
        } catch (const std::exception& e) {
            tell(this, QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgIcon::Error);
        }
    };
    // The checks run in order: the key is filled, the name is filled, the key is free, the parent
    // is allowed. The first one that fails throws Abort, so the post does not happen.
    ds.events.beforePost = [this, keyField, nameField, info, keyControl, nameControl, keyTestMessage](ClientDataSet& d) {
        if (followingKey_) return;
        if (CheckEmptyField(d, keyField, keyControl)) throw Abort();
        if (CheckEmptyField(d, nameField, nameControl)) throw Abort();
        const QString key = d.fieldByName(keyField).asString();
        if (!KeyIsFree(keyField, key, keyTestMessage, keyControl)) throw Abort();
        // A record hangs neither under itself nor under a node below it.
        const QString parentKey = d.fieldByName(info.UpKeyField).asString();
        // The old key is used because the tree still knows the record by it. A new record passes
        // CheckTreeParent, so the next lines still refuse a parent equal to its own new key, such
        // as key 12 under parent 12.
        TreeParentCheck check = CheckTreeParent(*stDBTree1->treeModel(), FRememberedKey, parentKey);
        if (check == TreeParentCheck::Ok && !parentKey.isEmpty() && parentKey.compare(key, Qt::CaseInsensitive) == 0)
            check = TreeParentCheck::Self;
        if (check != TreeParentCheck::Ok) {
            tell(this, TreeParentMessage(check));
            throw Abort();
        }
        if (FShown) stDBTree1->DoBeforePost();
    };
    ds.events.afterPost = [this, keyField, keyControl](ClientDataSet&) {
        // Skipped while child rows follow a new key; those posts are already on the server.
        if (!followingKey_) afterPost(keyField, keyControl);
    };
    InstallDeleteHandlers(ds, keyField);
}

void TTreeModelFrm::InstallDeleteHandlers(ClientDataSet& ds, const QString& keyField) {
    ds.events.beforeDelete = [this, keyField](ClientDataSet& d) {
        // The deleted row's key is remembered before the row is gone.
        FRememberedKey = d.fieldByName(keyField).asString();
        if (FShown) stDBTree1->DoBeforeDelete();
    };
    ds.events.afterDelete = [this](ClientDataSet&) {
        // When applying fails the delete has been undone, so the tree is not told of it.
        if (!ApplyChanges()) return;
        if (FShown) stDBTree1->DoAfterDelete();
    };
    // Unlike ApplyChanges, this replaces any reconcile handler the dataset already had.
    if (TData::reconcileDialog()) ds.events.onReconcileError = TData::reconcileDialog();
}

}  // namespace qz::client
