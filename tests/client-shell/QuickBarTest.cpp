// The quick-launch bar and its editor over a server in process: the shared list for a user
// without his own, the exit button at the end, the editor's tree limited to what the user may
// run, its checks and moves, and a saved list that replaces the shared one.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include "client-shell/MainFormFixture.h"
#include "client/shell/SetQuickUnit.h"
#include "support/MessageCapture.h"

namespace qz::client {
namespace {

QStringList buttons(QToolBar& bar) {
    QStringList out;
    for (QAction* a : bar.actions()) out << a->objectName();
    return out;
}

QTreeWidgetItem* findNode(QTreeWidget& tree, const QString& caption) {
    const auto found = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

class QuickBar : public qz::testing::MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        addClerk({"0402|mnuCgsh|Insert", "0401|mnuCgsq|Insert"});
        openMain(2);
    }

    void build() { BuildQuickBar(*main_, *main_->QuickBar(), *data_, QStringLiteral("zhang"), QStringLiteral("office")); }

    std::unique_ptr<TfrmSetQuick> editor() {
        auto w = std::make_unique<TfrmSetQuick>(
            *data_, QStringLiteral("zhang"), [this](const QString& name) { return main_->CommandAllowed(name); },
            [this] { build(); });
        w->show();
        return w;
    }
};

TEST_F(QuickBar, SharedListUntilTheUserSavesHisOwn) {
    build();
    QStringList shared = buttons(*main_->QuickBar());
    ASSERT_EQ(shared.size(), 7) << shared.join(u' ').toStdString();
    EXPECT_EQ(shared.first(), QStringLiteral("mnuCkdb_1")) << "the shared list in its order";
    EXPECT_EQ(shared.last(), QStringLiteral("btnExit"));

    qz::testing::MessageCapture messages;
    auto w = editor();
    EXPECT_EQ(w->DstList->count(), 6) << "editing starts from the shared list";
    // Its items are 20 high: as tall as the font's line they crowded each other's characters.
    for (int row = 0; row < w->DstList->count(); ++row)
        EXPECT_GE(w->DstList->visualItemRect(w->DstList->item(row)).height(), 20) << row;
    w->DstList->clear();

    // The tree offers what the user may run, under its group; nothing he may not.
    ASSERT_NE(findNode(*w->fcTreeView1, QStringLiteral("采购入库")), nullptr);
    EXPECT_EQ(findNode(*w->fcTreeView1, QStringLiteral("用户管理")), nullptr);
    EXPECT_EQ(findNode(*w->fcTreeView1, QStringLiteral("人事管理")), nullptr) << "a group with nothing to run goes";

    w->fcTreeView1->setCurrentItem(nullptr);
    w->AddQuickItem();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择左边树功能节点！"));
    w->fcTreeView1->setCurrentItem(findNode(*w->fcTreeView1, QStringLiteral("采购管理")));
    w->AddQuickItem();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择子节点！"));

    for (const char* caption : {"采购入库", "采购申请", "采购入库"}) {
        w->fcTreeView1->setCurrentItem(findNode(*w->fcTreeView1, QString::fromUtf8(caption)));
        w->AddQuickItem();
    }
    EXPECT_EQ(w->ListedNodes(), (QStringList{QStringLiteral("0402"), QStringLiteral("0401")})) << "no function twice";
    w->DstList->setCurrentRow(0);
    w->btnUpClick();
    EXPECT_EQ(w->ListedNodes().first(), QStringLiteral("0402")) << "the first entry does not move up";
    w->btnDownClick();
    EXPECT_EQ(w->ListedNodes(), (QStringList{QStringLiteral("0401"), QStringLiteral("0402")}));

    ASSERT_TRUE(w->btnOkClick());
    auto rows = open(data_->cn, "pTmp", "select XH, FuncNodeNo from Sys_UserQuick where UserNo='zhang' order by XH");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[1][0].asInteger(), 1);
    EXPECT_EQ(rows.rows[1][1].asText(), "0402");
    EXPECT_EQ(buttons(*main_->QuickBar()),
              (QStringList{QStringLiteral("mnuCgsq_1"), QStringLiteral("mnuCgsh_1"), QStringLiteral("btnExit")}))
        << "the bar is rebuilt from the saved list";

    // Saving an empty list brings the shared list back; the bar still ends with the exit button.
    auto again = editor();
    again->DstList->clear();
    ASSERT_TRUE(again->btnOkClick());
    EXPECT_EQ(buttons(*main_->QuickBar()), shared);
}

// The shared list shows every clerk the same buttons; one whose function the clerk may not run
// is greyed, as its menu item is. It looked like the others and a click did nothing.
TEST_F(QuickBar, ButtonsOfFunctionsTheUserMayNotRunAreGreyed) {
    build();
    QStringList enabled, greyed;
    for (QAction* a : main_->QuickBar()->actions()) {
        if (a->objectName() == QLatin1String("btnExit")) {
            EXPECT_TRUE(a->isEnabled()) << "退出系统";
            continue;
        }
        const QString function = a->objectName().chopped(2);
        EXPECT_EQ(a->isEnabled(), main_->CommandAllowed(function)) << function.toStdString();
        (a->isEnabled() ? enabled : greyed) << function;
    }
    EXPECT_EQ(enabled, QStringList{QStringLiteral("mnuCgsh")}) << "采购入库 is the clerk's";
    EXPECT_FALSE(greyed.isEmpty());
}

// By keys: Tab leads from the menu tree through 添加, 删除, 上移 and 下移 to the quick list, as they
// stand on screen. It went from the tree to the list on the right first, so a chosen item could not
// be added by Tab and Space.
TEST_F(QuickBar, TabFollowsTheEditorsLayout) {
    auto w = editor();
    QStringList order;
    w->fcTreeView1->setFocus();
    for (QWidget* at = w->fcTreeView1; order.size() < 8; at = at->nextInFocusChain()) {
        if (at->isVisible() && (at->focusPolicy() & Qt::TabFocus) && !at->focusProxy() && w->isAncestorOf(at))
            order << (qobject_cast<QPushButton*>(at) ? static_cast<QPushButton*>(at)->text() : at->objectName());
    }
    EXPECT_EQ(order.join(u' ').toStdString(),
              QStringLiteral("fcTreeView1 添加 删除 上移 下移 DstList 保存(&O) 关闭(&C)").toStdString());
}

}  // namespace
}  // namespace qz::client
