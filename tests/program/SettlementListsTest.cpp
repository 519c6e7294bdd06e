// A payment or a receipt of money, opened first in the session: its 收款方式 and 收款去向 lists
// offer the firm's methods and accounts. They were read only when another window had read those
// lists before, so in a fresh session both lists were empty and the required 收款方式 could not
// be chosen: no payment or receipt could be saved.
#include <gtest/gtest.h>

#include <QAction>

#include "client/business/documents/SettlementForm.h"
#include "client/ui/DBLookupComboBox.h"

#include "ProgramFixture.h"

namespace qz::client::testing {
namespace {

class SettlementLists : public ProgramFixture {};

TEST_F(SettlementLists, AReceiptOpenedFirstOffersTheMethodsAndAccounts) {
    run("insert into ZH(ID,MC,YHL,QCJE) values (71,'现金',0,0)");
    run("insert into SFKFS(ID,MC,ZHID) values (81,'现金支付',71)");
    main_->show();
    QApplication::setActiveWindow(main_);
    for (const char* command : {"mnuXssk", "mnuCgfk"}) {
        SCOPED_TRACE(command);
        auto* form = dynamic_cast<TfrmSettlement*>(main_->runCommand(QString::fromLatin1(command)).window);
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
        form->aNew->trigger();
        QApplication::processEvents();
        EXPECT_NE(form->DBLookupComboBox1->findText(QStringLiteral("现金支付")), -1) << "收款方式";
        EXPECT_NE(form->DBLookupComboBox2->findText(QStringLiteral("现金")), -1) << "收款去向";
    }
}

}  // namespace
}  // namespace qz::client::testing
