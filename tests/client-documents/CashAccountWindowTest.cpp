// The money documents' windows against a server in process, by keys: a return refunded in cash
// and an expense saved with Ctrl+S while their method has no account of its own are refused with
// the window's text and nothing is stored; the method chosen again by keys (Home: 现金, whose
// account is 现金柜) saves the document with that account.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "DocumentWindowServerFixture.h"
#include "client/business/documents/CashBill.h"
#include "client/business/documents/Cgthzb.h"
#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentModel.h"
#include "client/business/documents/Xsthzb.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client::testing {
namespace {

class CashAccountWindowTest : public DocumentWindowServer {
protected:
    void SetUp() override {
        DocumentWindowServer::SetUp();
        if (HasFatalFailure()) return;
        run("insert into SFKFS(ID,MC,ZHID) values (2,'支票',0)");  // a method without an account of its own
        run("insert into SRZCLB(ID,BH,MC,SRL) values (1,'01','杂费',0)");
    }
    // One key to the focused control, as the clerk presses it.
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, k, mods);
        QApplication::processEvents();
    }
    static void focus(QWidget* w) {
        ASSERT_NE(w, nullptr);
        w->setFocus();
        QApplication::processEvents();
    }
};

// A money window: how its list opens, the party code typed, its line and its method control.
struct MoneyWindow {
    const char* key;
    const char* headerDataSet;
    QString (*listSql)();
    const char* table;
    const char* partyEdit;  // the code edit of the party; null: none
    const char* partyCode;
    bool goodsLine;         // a goods line (else an expense class line)
    const char* methodCombo;
    const char* noAccount;
};

QString salesReturns() { return SalesReturnListSql(QStringLiteral(" and 1=0")); }
QString purchaseReturns() { return PurchaseReturnListSql(QStringLiteral(" and 1=0")); }
QString expenses() { return CashListSql(ExpenseKind(), QStringLiteral(" and 1=0")); }

TEST_F(CashAccountWindowTest, AMethodWithoutAnAccountIsRefusedAndTheMethodsOwnAccountIsTaken) {
    const MoneyWindow windowsOf[] = {
        {"TfrmSalIn", "Xsthzb", salesReturns, "XSTHZB", "DBEdit2", "K9", true, "DBLookupComboBox2", "退款账户不能为空！"},
        {"TfrmPurOut", "Cgthzb", purchaseReturns, "CGTHZB", "DBEdit2", "G7", true, "DBLookupComboBox2", "收款账户不能为空！"},
        {"TfrmFykz", "Fykzzb", expenses, "FYKZZB", nullptr, nullptr, false, "DBLookupComboBox2", "付款账户不能为空！"},
    };
    for (const MoneyWindow& mw : windowsOf) {
        SCOPED_TRACE(mw.key);
        ASSERT_TRUE(OpenSQL(ds(mw.headerDataSet), mw.listSql())) << lastSqlError().toStdString();
        TfrmComDj& w = window<TfrmComDj>(mw.key, "I");
        w.activateWindow();
        QApplication::processEvents();
        DocumentModel& m = *w.model();
        if (mw.partyEdit) {
            focus(w.findChild<QLineEdit*>(mw.partyEdit));
            QTest::keyClicks(QApplication::focusWidget(), QLatin1String(mw.partyCode));
            key(Qt::Key_Tab);
        }
        m.lines().first();
        if (mw.goodsLine) {
            m.goodsCodeEntered(QStringLiteral("001"));
            m.setLineText(QStringLiteral("SL"), QStringLiteral("3"));
            m.setLineText(QStringLiteral("DJ"), QStringLiteral("10"));
        } else {
            m.setLineText(QStringLiteral("aBH"), QStringLiteral("01"));
            m.setLineText(QStringLiteral("JE"), QStringLiteral("30"));
        }
        auto* method = w.findChild<QComboBox*>(mw.methodCombo);
        focus(method);
        key(Qt::Key_End);  // 支票
        ASSERT_EQ(m.header().fieldByName("SFKFSID").asInteger(), 2);
        m.header().fieldByName("ZHID").setValue(Value(0));
        messages.shown.clear();
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(messages.shown.contains(QString::fromUtf8(mw.noAccount))) << messages.shown.join(u'|').toStdString();
        EXPECT_EQ(value(std::string("select count(*) from ") + mw.table).asInteger(), 0) << "saved without an account";

        focus(method);
        key(Qt::Key_Home);  // 现金, with its own account 现金柜
        ASSERT_EQ(m.header().fieldByName("SFKFSID").asInteger(), 1);
        key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(m.modified()) << messages.shown.join(u'|').toStdString();
        const std::string id = std::to_string(m.headerId());
        EXPECT_EQ(value(std::string("select ZHID from ") + mw.table + " where ID=" + id).asInteger(), 1);
        EXPECT_EQ(m.header().fieldByName("ZHID").asInteger(), 1) << "the window shows another account than the one saved";
    }
}

}  // namespace
}  // namespace qz::client::testing
