/*
 * Keeps a user's quick toolbar. LoadQuickList reads the user's entries in saved order and falls
 * back to the list stored under "pub" when the user has none; BuildQuickBar turns them into
 * actions followed by an exit action. TfrmSetQuick edits the list: FormShow fills the tree of
 * runnable functions and then the current list, the buttons add, remove and reorder entries, and
 * btnOkClick sends SaveQuickListStatements as one batch before calling afterSave_ and closing.
 * Tree items and list items both keep their FuncNodeNo under kNodeNoRole.
 */
#include "client/shell/SetQuickUnit.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <map>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/shell/Commands.h"
#include "client/shell/Main.h"
#include "client/ui/Icons.h"
#include "client/ui/LayoutOrder.h"

namespace qz::client {

namespace {

constexpr int kNodeNoRole = Qt::UserRole;
constexpr int kListItemHeight = 20;
constexpr int kPrevNodeRole = Qt::UserRole + 1;
constexpr int kObjectNameRole = Qt::UserRole + 2;

QString objectTypeIcon(const QString& objectType) {
    if (objectType == QStringLiteral("Data")) return QStringLiteral("edit");
    if (objectType == QStringLiteral("Bill")) return QStringLiteral("new");
    if (objectType == QStringLiteral("Report")) return QStringLiteral("find");
    return {};
}

QString text(ClientDataSet& ds, const char* field) { return ds.fieldByName(QLatin1String(field)).asString(); }

// A node with no parent number, or with parent number "0000" as written, counts as a group and
// cannot be added to the list.
bool isGroupNode(const QString& prevNodeNo) { return prevNodeNo.isEmpty() || prevNodeNo == QStringLiteral("0000"); }

}  // namespace

// Entries come back ordered by xh, the index that SaveQuickListStatements writes as XH for each
// entry.
QString QuickListSQL(const QString& userCode, const QString& systemCode) {
    return QStringLiteral("select b.* from Sys_UserQuick a,") + QLatin1String(kFuncTreeTable) +
           QStringLiteral(" b where a.FuncNodeNo=b.FuncNodeNo and UserNo=") + sqlQuote(userCode) + QStringLiteral(" and QZSystem=") +
           sqlQuote(systemCode) + QStringLiteral(" order by xh");
}

std::vector<QuickEntry> LoadQuickList(ClientDataSet& ds, const QString& userCode, const QString& systemCode) {
    // The shared dataset is closed before and after each read, so callers always get it back
    // closed.
    auto read = [&](const QString& user) {
        std::vector<QuickEntry> out;
        ds.close();
        ds.commandText = QuickListSQL(user, systemCode);
        ds.open();
        for (ds.first(); !ds.eof(); ds.next())
            out.push_back({text(ds, "FuncNodeNo"), text(ds, "FuncNodeName"), text(ds, "ObjectType"), text(ds, "ObjectName")});
        ds.close();
        return out;
    };
    std::vector<QuickEntry> list = read(userCode);
    // A user without rows gets the "pub" list. An empty list saved for a user therefore shows
    // "pub"'s entries again on the next load.
    if (list.empty()) list = read(QStringLiteral("pub"));
    return list;
}

// The delete always comes first, then one insert per node with XH set to its index. For example,
// ["0101", "0203"] gives a delete and then inserts with XH 0 and 1. An empty list gives only the
// delete.
QStringList SaveQuickListStatements(const QString& userCode, const QString& systemCode, const QStringList& funcNodeNos) {
    QStringList out{QStringLiteral(" delete from Sys_UserQuick where UserNo=") + sqlQuote(userCode) + QStringLiteral(" and QZSystem=") +
                    sqlQuote(systemCode)};
    for (int i = 0; i < funcNodeNos.size(); ++i)
        out << QStringLiteral(" insert into Sys_UserQuick(QZSystem,UserNo,XH,FuncNodeNo) Values(") + sqlQuote(systemCode) + u',' +
                   sqlQuote(userCode) + u',' + QString::number(i) + u',' + sqlQuote(funcNodeNos[i]) + u')';
    return out;
}

void BuildQuickBar(TfrmMain& main, QToolBar& bar, TData& data, const QString& userCode, const QString& systemCode) {
    // A hidden bar is left as it was and is not rebuilt.
    if (bar.isHidden()) return;
    bar.clear();
    ClientDataSet& ds = data.dataSet(QStringLiteral("Tmp"));
    for (const QuickEntry& e : LoadQuickList(ds, userCode, systemCode)) {
        QAction* button = bar.addAction(ui::icon(objectTypeIcon(e.objectType)), e.funcNodeName);
        button->setObjectName(e.objectName + QStringLiteral("_1"));
        // As in the menus: a function the user may not run is there, greyed.
        button->setEnabled(main.CommandAllowed(e.objectName));
        // The lambda captures the action's name by value, and the connection uses main as its
        // context object.
        QObject::connect(button, &QAction::triggered, &main, [&main, name = button->objectName()] { main.RunCommandByControl(name); });
    }
    // The exit action is always appended last, even when the quick list is empty.
    QAction* exit = bar.addAction(ui::icon(QStringLiteral("exit")), QStringLiteral("退出系统"));
    exit->setObjectName(QLatin1String(kExitButtonName));
    QObject::connect(exit, &QAction::triggered, &main, [&main] { main.RunCommandByControl(QLatin1String(kExitButtonName)); });
    bar.update();
}

// mayRun_ decides which functions the tree shows and which can be added; afterSave_ runs only
// after a successful save.
TfrmSetQuick::TfrmSetQuick(TData& data, QString userCode, std::function<bool(const QString&)> mayRun,
                           std::function<void()> afterSave, QWidget* parent)
    : TFrmRoot(parent), data_(data), userCode_(std::move(userCode)), mayRun_(std::move(mayRun)), afterSave_(std::move(afterSave)) {
    setObjectName(QStringLiteral("frmSetQuick"));
    SetCaption(QStringLiteral("设置快捷菜单"));
    SetPosition(FormPosition::ScreenCenter);
    fcTreeView1 = new QTreeWidget(this);
    fcTreeView1->setObjectName(QStringLiteral("fcTreeView1"));
    fcTreeView1->setHeaderHidden(true);
    fcTreeView1->setFixedWidth(376);
    DstList = new QListWidget(this);
    DstList->setObjectName(QStringLiteral("DstList"));
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnRight = button("btnRight", QStringLiteral("添加"));
    btnLeft = button("btnLeft", QStringLiteral("删除"));
    btnUp = button("btnUp", QStringLiteral("上移"));
    btnDown = button("btnDown", QStringLiteral("下移"));
    btnOk = button("btnOk", QStringLiteral("保存(&O)"));
    btnOk->setDefault(true);
    btnCancel = button("btnCancel", QStringLiteral("关闭(&C)"));

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("所有菜单项"), this));
    left->addWidget(fcTreeView1, 1);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : {btnRight, btnLeft, btnUp, btnDown}) middle->addWidget(b);
    middle->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("快捷菜单项"), this));
    right->addWidget(DstList, 1);
    auto* lists = new QHBoxLayout;
    lists->addLayout(left);
    lists->addLayout(middle);
    lists->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(716, 517);
    SetTabOrderByLayout(this);  // the buttons between the lists before the list on the right

    connect(btnRight, &QPushButton::clicked, this, [this] { AddQuickItem(); });
    connect(fcTreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { AddQuickItem(); });
    connect(btnLeft, &QPushButton::clicked, this, [this] { btnLeftClick(); });
    connect(DstList, &QListWidget::itemDoubleClicked, this, [this] { btnLeftClick(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QPushButton::clicked, this, [this] { btnDownClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Close(); });
}

// The tree is filled before the list, and the view scrolls back to its first top-level item.
void TfrmSetQuick::FormShow() {
    TFrmRoot::FormShow();
    LoadFunctionTree();
    LoadQuickListItems();
    if (fcTreeView1->topLevelItemCount() > 0) fcTreeView1->scrollToItem(fcTreeView1->topLevelItem(0));
}

// The function tree with the functions the user may run, and the groups that hold one of them.
void TfrmSetQuick::LoadFunctionTree() {
    fcTreeView1->clear();
    ClientDataSet& ds = data_.dataSet(QStringLiteral("Tmp"));
    ds.close();
    ds.commandText = QStringLiteral("select FuncNodeNo,FuncNodeName,PrevNodeNo,ObjectType,ObjectName from ") +
                     QLatin1String(kFuncTreeTable) + QStringLiteral(" order by FuncNodeNo");
    ds.open();
    std::vector<QTreeWidgetItem*> items;
    std::map<QString, QTreeWidgetItem*> byNo;
    for (ds.first(); !ds.eof(); ds.next()) {
        auto* item = new QTreeWidgetItem(QStringList{text(ds, "FuncNodeName")});
        item->setData(0, kNodeNoRole, text(ds, "FuncNodeNo"));
        item->setData(0, kPrevNodeRole, text(ds, "PrevNodeNo"));
        item->setData(0, kObjectNameRole, text(ds, "ObjectName"));
        items.push_back(item);
        byNo[text(ds, "FuncNodeNo")] = item;
    }
    ds.close();
    // All items exist before parenting, so row order does not matter here. A node whose PrevNodeNo
    // matches another node goes under it. A node whose parent is not found, or which names itself,
    // becomes top-level.
    for (QTreeWidgetItem* item : items) {
        auto parent = byNo.find(item->data(0, kPrevNodeRole).toString());
        if (parent != byNo.end() && parent->second != item) parent->second->addChild(item);
        else fcTreeView1->addTopLevelItem(item);
    }
    // Children first: a node goes when the user may not run it and nothing below it stays.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        QTreeWidgetItem* item = *it;
        const QString objectName = item->data(0, kObjectNameRole).toString();
        // With no mayRun_ function set, no node counts as runnable.
        const bool runs = !objectName.isEmpty() && mayRun_ && mayRun_(objectName);
        if (!runs && item->childCount() == 0) delete item;
    }
}

void TfrmSetQuick::LoadQuickListItems() {
    DstList->clear();
    // The list is read with kSystemCode. A user without entries sees "pub"'s list, and saving
    // writes it under the user.
    for (const QuickEntry& e : LoadQuickList(data_.dataSet(QStringLiteral("Tmp")), userCode_, QLatin1String(kSystemCode))) {
        addListed(e.funcNodeName, e.funcNodeNo);
    }
}

void TfrmSetQuick::AddQuickItem() {
    QTreeWidgetItem* node = fcTreeView1->currentItem();
    if (!node) {
        showMessage(QStringLiteral("请选择左边树功能节点！"));
        return;
    }
    const QString objectName = node->data(0, kObjectNameRole).toString();
    // Groups, nodes without an ObjectName and functions the user may not run are all refused with
    // the same message.
    if (isGroupNode(node->data(0, kPrevNodeRole).toString()) || objectName.isEmpty() || !mayRun_ || !mayRun_(objectName)) {
        showMessage(QStringLiteral("请选择子节点！"));
        return;
    }
    // Duplicates are judged by exact caption text, not by node number; a repeat is ignored
    // silently.
    if (!DstList->findItems(node->text(0), Qt::MatchExactly).isEmpty()) return;
    addListed(node->text(0), node->data(0, kNodeNoRole).toString());
}

// The list's items are 20 pixels high, room for the Chinese characters of the font.
void TfrmSetQuick::addListed(const QString& caption, const QString& nodeNo) {
    auto* item = new QListWidgetItem(caption, DstList);
    item->setData(kNodeNoRole, nodeNo);
    item->setSizeHint(QSize(0, kListItemHeight));
}

void TfrmSetQuick::btnLeftClick() {
    // Walks backwards so that taking a row does not shift the rows still to be checked.
    for (int i = DstList->count() - 1; i >= 0; --i)
        if (DstList->item(i)->isSelected()) delete DstList->takeItem(i);
}

// For a step such as -1: an empty list beeps, no selected current row selects row 0 without moving
// anything, and a target outside the list beeps. For example, with 3 rows, row 2 and step +1 give
// target 3, which is out of range.
void TfrmSetQuick::move(int step) {
    if (DstList->count() == 0) {
        QApplication::beep();
        return;
    }
    const int row = DstList->currentRow();
    if (row < 0 || !DstList->currentItem()->isSelected()) {
        DstList->setCurrentRow(0);
        return;
    }
    const int target = row + step;
    if (target < 0 || target >= DstList->count()) {
        QApplication::beep();
        return;
    }
    // The item is taken out and reinserted at the target, then made the only current row so
    // repeated clicks keep moving it.
    QListWidgetItem* item = DstList->takeItem(row);
    DstList->insertItem(target, item);
    DstList->clearSelection();
    DstList->setCurrentRow(target);
}

// The order of the returned numbers becomes the XH order of the save.
QStringList TfrmSetQuick::ListedNodes() const {
    QStringList out;
    for (int i = 0; i < DstList->count(); ++i) out << DstList->item(i)->data(kNodeNoRole).toString();
    return out;
}

// All statements go as one batch through provider "pTmp". A failedIndex of 0 or more is turned
// into an exception, so a reported failure and a thrown one share a single message. On failure the
// function returns false and the window stays open; on success afterSave_ runs before the window
// closes.
bool TfrmSetQuick::btnOkClick() {
    wire::BatchRequest batch;
    batch.provider = "pTmp";
    for (const QString& sql : SaveQuickListStatements(userCode_, QLatin1String(kSystemCode), ListedNodes()))
        batch.statements.push_back(sql.toStdString());
    try {
        const wire::BatchResult result = data_.cn.executeBatch(batch);
        if (result.failedIndex >= 0) throw std::runtime_error(result.message);
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("保存快捷菜单失败，原来的快捷菜单没有改变：\n") + QString::fromUtf8(e.what()));
        return false;
    }
    if (afterSave_) afterSave_();
    Close();
    return true;
}

}  // namespace qz::client
