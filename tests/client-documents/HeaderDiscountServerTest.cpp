// The header discount of a purchase receipt typed as a clerk types it (折扣 and leaving the field),
// against a server in process: what the lines are saved at follows the discount last typed.
#include <QLineEdit>

#include "DocumentWindowServerFixture.h"
#include "client/business/documents/Cgsh.h"
#include "client/business/documents/Cgshzb.h"
#include "client/business/documents/DocumentModel.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client::testing {
namespace {

class HeaderDiscountServerTest : public DocumentWindowServer {};

void typeDiscount(TfrmPurIn& w, const char* text) {
    w.dbedtXSJE->setFocus();
    w.dbedtXSJE->setText(QLatin1String(text));
    emit w.dbedtXSJE->textEdited(w.dbedtXSJE->text());
    emit w.dbedtXSJE->editingFinished();
}

// Caught: 0.9 typed, then 0 (no discount), and a line of 10 x 2 was saved at 18: the lines kept
// the discount typed before, the line already there and a line added after alike.
TEST_F(HeaderDiscountServerTest, ADiscountClearedToZeroLeavesTheLinesUndiscounted) {
    ASSERT_TRUE(OpenSQL(ds("Cgshzb"), PurchaseReceiptListSql(QStringLiteral(" and 1=0")))) << lastSqlError().toStdString();
    TfrmPurIn& w = window<TfrmPurIn>("TfrmPurIn", "I");
    DocumentModel& m = *w.model();
    ClientDataSet& h = m.header();
    h.fieldByName("GYSID").setValue(Value(7));
    h.fieldByName("aGYSMC").setAsString(QStringLiteral("华东五金"));
    h.fieldByName("YWY").setAsString(QStringLiteral("张三"));
    typeDiscount(w, "0.9");
    ASSERT_DOUBLE_EQ(h.fieldByName("NZK").asFloat(), 0.9);
    typeDiscount(w, "0");
    for (int line = 0; line < 2; ++line) {
        if (line > 0) m.appendLine();
        m.goodsCodeEntered(QStringLiteral("001"));
        m.setLineText(QStringLiteral("SL"), QStringLiteral("10"));
        m.setLineText(QStringLiteral("DJ"), QStringLiteral("2"));
    }
    ASSERT_TRUE(m.save()) << messages.shown.join(u'|').toStdString();
    const std::string id = std::to_string(m.headerId());
    EXPECT_DOUBLE_EQ(value("select JE from CGSHZB where ID=" + id).asFloat(), 40) << "two lines of 10 x 2, no discount";
    EXPECT_EQ(value("select count(*) from CGSH where ZBID=" + id + " and NZK<>0 and NZK<>1").asInteger(), 0);
}

}  // namespace
}  // namespace qz::client::testing
