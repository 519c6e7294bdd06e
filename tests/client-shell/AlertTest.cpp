// The pending-audit reminder: the counting select per user (rights of all his groups), the window
// at start-up and from the menu over a server in process, the start-up switch in SysConfig.ini,
// and the pending list it opens, apart from the lists the user has open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTest>
#include <QMdiArea>

#include "client-shell/MainFormFixture.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/shell/AlertUnit.h"
#include "client/shell/Main.h"
#include "client/ui/DBGrid.h"
#include "client/ui/FrmBase.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"
#include "common/IniFile.h"
#include "support/MessageCapture.h"

namespace qz::client {
namespace {

// With an empty RightsList the result is an empty string, which the caller reads as no reminder.
// The entries below show that one entry carrying Auditing1 for an item is enough, even when
// another group lists the same item without it.
TEST(AuditAlertSQL, CountsTheTypesAnyOfTheUsersGroupsMayAudit) {
    TSystemFunctionRight right;
    right.UserCode = QStringLiteral("zhang");
    right.StockFrom = QStringLiteral("(select * from CK) C");
    EXPECT_TRUE(AuditAlertSQL(right, false).isEmpty()) << "no audit right: no reminder";

    // The first group lists the receipt without the audit right, the second with it.
    right.RightsList = {{QStringLiteral("0301"), QString(), QStringLiteral("mnuCgsh"), QStringLiteral("Insert")},
                        {QStringLiteral("0301"), QString(), QStringLiteral("mnuCgsh"), QStringLiteral("Insert,Auditing1")},
                        {QStringLiteral("0601"), QString(), QStringLiteral("mnuKcpd"), QStringLiteral("Auditing1")}};
    const QString sql = AuditAlertSQL(right, false);
    // The parts follow the function's own order of types, not the order of RightsList: 库存盘点 comes
    // first although mnuKcpd is listed last. The StockFrom text is spliced verbatim into the
    // stock-taking join on Z.CKID = C.ID. Every part counts only rows with uflag=0.
    EXPECT_EQ(sql, QStringLiteral(" select '库存盘点' as sType,count(*) as Qty from (KCPDZB Z inner join (select * from CK) C on "
                                  "Z.CKID = C.ID) where uflag=0 union all select '采购入库' as sType,count(*) as Qty from cgshzb "
                                  "where uflag=0 "));
    // The filtered form wraps the same union and keeps only types with Qty > 0. The start-up path
    // relies on this to show nothing when no type has a pending document.
    EXPECT_EQ(AuditAlertSQL(right, true), QStringLiteral(" select * from (") + sql + QStringLiteral(") a where Qty > 0 "));

    // The code Sys, although not written SYS, counts as the administrator: eight types appear
    // whatever RightsList holds.
    right.UserCode = QStringLiteral("Sys");
    EXPECT_EQ(AuditAlertSQL(right, false).count(QStringLiteral("as sType")), 8) << "the administrator audits every type";
    // AuditAlertCommand maps a type caption back to the command that opens its list. The item
    // table pairs mnuTl with 物品归还单.
    EXPECT_EQ(AuditAlertCommand(QStringLiteral("物品归还")), QStringLiteral("mnuTl"));
}

// An empty TFrmBase subclass. The fixture registers it under TfrmPurInWork, the window key of
// mnuCgsh, so every receipt list these tests open is one of these.
class ListStub : public TFrmBase {};

// Sets up a clerk whose only audit right is on mnuCgsh, and four receipts, three of them still
// unaudited (uFlag 0). It then opens the main window.
class AuditAlert : public qz::testing::MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        addClerk({"0402|mnuCgsh|Insert,Auditing1"});
        // Three rows with uFlag 0 and one with 1, so the expected pending count is 3, e.g. 采购入库/3.
        for (const char* sql : {
                 "insert into CGSHZB (ID, DJBH, uFlag) values (1, 'CS1', 0)",
                 "insert into CGSHZB (ID, DJBH, uFlag) values (2, 'CS2', 0)",
                 "insert into CGSHZB (ID, DJBH, uFlag) values (3, 'CS3', 0)",
                 "insert into CGSHZB (ID, DJBH, uFlag) values (4, 'CS4', 1)",
             })
            exec(data_->cn, sql);
        // The registry is process-wide, so this key must be removed again in TearDown, or later
        // tests would keep building ListStub.
        WindowRegistry::global().insert(QStringLiteral("TfrmPurInWork"), [] { return static_cast<QWidget*>(new ListStub); });
        openMain(2);
    }

    void TearDown() override {
        WindowRegistry::global().remove(QStringLiteral("TfrmPurInWork"));
        MainFormFixture::TearDown();
    }

    // Passes audit_office, the same kind the mnuAlert item passes. The ini path decides the
    // start-up switch. A null return means no window was shown.
    TFrmAlert* show(bool atStartup) {
        return ShowAuditAlert(*main_, *data_, global_->Right, QStringLiteral("audit_office"), atStartup, home_ / "SysConfig.ini");
    }

    // Formats every row of Tmp_KC as "sType/Qty". It then rewinds, so the dataset's current row is
    // the first one again for the steps that follow.
    static QStringList rows(TFrmAlert& w) {
        QStringList out;
        ClientDataSet& ds = *w.Tmp_KC;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(QStringLiteral("sType")).asString() + u'/' + ds.fieldByName(QStringLiteral("Qty")).asString();
        ds.first();
        return out;
    }

};

TEST_F(AuditAlert, StartupShowsPendingTypesAndOpensAPendingListOfItsOwn) {
    TFrmAlert* w = show(true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("系统提示"));
    EXPECT_EQ(rows(*w), QStringList{QStringLiteral("采购入库/3")});
    // Only the audit page is in use here; the tab at index 1 must not be offered.
    EXPECT_FALSE(w->RzPageClient->isTabVisible(1)) << "the stock-alarm page stays hidden";

    // The user's own receipt list, open before the double click, must keep showing every document.
    QWidget* own = main_->runCommand(QStringLiteral("mnuCgsh")).window;
    ASSERT_NE(own, nullptr);
    // The MDI child count taken before the double clicks. Comparing against it afterwards shows
    // that the modal lists did not stay behind as subwindows.
    const int children = int(main_->MdiArea()->subWindowList().size());
    std::vector<QDialog*> shown;
    // Dialogs are not run for real: each one is checked, recorded and rejected at once. The
    // previous runner is put back right after, so later tests see the normal behaviour.
    const ModalRunner previous = SetModalRunner([&](QDialog& d) {
        EXPECT_TRUE(d.property("PendingOnly").toBool()) << "the reminder's list shows pending documents only";
        shown.push_back(&d);
        return int(QDialog::Rejected);
    });
    // Two double clicks must each build a fresh pending-only list. Reusing one window would leave
    // shown holding the same pointer twice, or the user's window.
    EXPECT_TRUE(w->GridAuditDblClick());
    EXPECT_TRUE(w->GridAuditDblClick());
    SetModalRunner(previous);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0], own) << "not the user's open list";
    EXPECT_FALSE(own->property("PendingOnly").toBool()) << "the open list is left as it was";
    EXPECT_EQ(int(main_->MdiArea()->subWindowList().size()), children) << "the pending list is freed after use";
}

TEST_F(AuditAlert, MenuShowsZeroCountsAndTheSwitchHoldsForTheNextStart) {
    // With every receipt audited, start-up shows nothing, but the menu path still lists the
    // permitted types with a count of 0.
    exec(data_->cn, "update CGSHZB set uFlag = 1");
    EXPECT_EQ(show(true), nullptr) << "nothing pending: no window at start-up";
    TFrmAlert* w = show(false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rows(*w), QStringList{QStringLiteral("采购入库/0")}) << "only the types the user may audit";
    // The check box mirrors [login] showaudit, which is on when the key is absent.
    EXPECT_TRUE(w->RzCheckBox1->isChecked());

    // One document is made pending again. The later null from show(true) can then only come from
    // the switch, not from an empty count.
    exec(data_->cn, "update CGSHZB set uFlag = 0 where ID = 1");
    w->RzCheckBox1->setChecked(false);
    // Closing the window writes the check box state to SysConfig.ini.
    w->Close();
    EXPECT_FALSE(IniFile(home_ / "SysConfig.ini").readBool("login", "showaudit", true));
    EXPECT_EQ(show(true), nullptr) << "switched off: no reminder at start-up";

    // An unknown reminder kind shows this message and returns null, on either path.
    qz::testing::MessageCapture messages;
    EXPECT_EQ(ShowAuditAlert(*main_, *data_, global_->Right, QStringLiteral("other"), false, home_ / "SysConfig.ini"), nullptr);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("提醒类型不正确！")});
}

}  // namespace
}  // namespace qz::client
