// The pending-audit reminder in the program: double-clicking a type shows that type's real
// document list with the pending documents only, and the list of that type the user has open keeps
// every document (it once turned into a pending-only list for good).
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "ProgramFixture.h"
#include "client/dataset/ClientDataSet.h"
#include "client/shell/AlertUnit.h"
#include "client/ui/DBGrid.h"
#include "client/ui/ComJbzl.h"

namespace qz::client::testing {
namespace {

class Reminder : public ProgramFixture {};

TEST_F(Reminder, OpensAPendingListOfItsOwn) {
    run("insert into CGSHZB (ID, DJBH, RQ, CKID, uFlag) values (1, 'CS1', date(), 1, 0)");
    run("insert into CGSHZB (ID, DJBH, RQ, CKID, uFlag) values (2, 'CS2', date(), 1, 1)");
    auto* own = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QStringLiteral("mnuCgsh")).window);
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->FDataSet->recordCount(), 2);

    ASSERT_EQ(main_->runCommand(QStringLiteral("mnuAlert")).status, RunStatus::Done);
    auto* alert = main_->findChild<TFrmAlert*>();
    ASSERT_NE(alert, nullptr);
    ClientDataSet& types = *alert->Tmp_KC;
    for (types.first(); !types.eof(); types.next())
        if (types.fieldByName(QStringLiteral("sType")).asString() == QStringLiteral("采购入库")) break;
    ASSERT_FALSE(types.eof());
    EXPECT_EQ(types.fieldByName(QStringLiteral("Qty")).asInteger(), 1);

    int pendingShown = -1;
    modalStep = [&](QDialog& d) {
        auto* list = qobject_cast<TfrmComJbzl*>(&d);
        if (list && list != own && list->FDataSet) {
            EXPECT_TRUE(list->FPendingOnly);
            pendingShown = list->FDataSet->recordCount();
        }
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(alert->GridAuditDblClick());
    EXPECT_EQ(pendingShown, 1) << "the reminder's list holds the pending receipt only";
    EXPECT_FALSE(own->FPendingOnly);
    own->OpenDataSet();
    EXPECT_EQ(own->FDataSet->recordCount(), 2) << "the user's own list still shows every receipt";
}

// The reminder opens with its list of types as the control the keys go to: Down chose nothing and
// 查看 opened the first type's list, as the keys went to the page's tab.
TEST_F(Reminder, KeysGoToTheListOfTypes) {
    run("insert into TLZB (ID, DJBH, RQ, CKID, uFlag) values (1, 'TL1', date(), 1, 0)");
    ASSERT_EQ(main_->runCommand(QStringLiteral("mnuAlert")).status, RunStatus::Done);
    auto* alert = main_->findChild<TFrmAlert*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->focusWidget(), static_cast<QWidget*>(alert->GridAudit));
}

// Esc closes 系统提示, its frame with it, as it closes the program's other windows: the reminder
// does not preview its keys, and Esc went nowhere.
TEST_F(Reminder, EscClosesTheReminder) {
    run("insert into TLZB (ID, DJBH, RQ, CKID, uFlag) values (1, 'TL1', date(), 1, 0)");
    main_->show();
    QApplication::setActiveWindow(main_);
    ASSERT_EQ(main_->runCommand(QStringLiteral("mnuAlert")).status, RunStatus::Done);
    auto* alert = main_->findChild<TFrmAlert*>();
    ASSERT_NE(alert, nullptr);
    const QPointer<TFrmAlert> alive(alert);
    const QPointer<QMdiSubWindow> frame(alert->MdiSubWindow());
    ASSERT_NE(frame, nullptr);
    main_->MdiArea()->setActiveSubWindow(frame);
    alert->GridAudit->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(alert->GridAudit));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    qz::testing::flushDeletes();
    EXPECT_TRUE(!alive || !alive->isVisible()) << "系统提示 stays open after Esc";
    EXPECT_TRUE(!frame || !main_->MdiArea()->subWindowList().contains(frame.data())) << "its frame stays behind";
}

}  // namespace
}  // namespace qz::client::testing
