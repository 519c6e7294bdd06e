// The header discount of a purchase receipt typed as a clerk types it (折扣 and leaving the field by
// Tab or Enter), against a server in process: what the lines are saved at follows the discount last
// typed.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "DocumentWindowServerFixture.h"
#include "client/business/documents/Cgsh.h"
#include "client/business/documents/Cgshzb.h"
#include "client/business/documents/DocumentModel.h"
#include "client/business/documents/Kcpd.h"
#include "client/business/documents/Kcpdzb.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowRegistry.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client::testing {
namespace {

class HeaderDiscountServerTest : public DocumentWindowServer {};

struct Typed {
    const char* text;
    Qt::Key leave;  // Tab or Enter
};

// What the clerk types into 折扣 and how he leaves it; the discount the header and both lines end
// with (the line entered before and the one added after); the stored amount of two lines of 10 x 2.
struct DiscountCase {
    std::vector<Typed> typed;
    double header, lines, amount;
};

void typeDiscount(TfrmPurIn& w, const Typed& t) {
    w.dbedtXSJE->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(w.dbedtXSJE, Qt::Key_End);
    QTest::keyClick(w.dbedtXSJE, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(w.dbedtXSJE, QLatin1String(t.text));
    QTest::keyClick(w.dbedtXSJE, t.leave);
    QApplication::processEvents();
}

// Caught: 0.9 typed, then 0 (no discount), and a line of 10 x 2 was saved at 18: the lines kept
// the discount typed before, the line already there and a line added after alike, because the
// field had taken the 0 before leaving it asked what it held before.
TEST_F(HeaderDiscountServerTest, TheLinesFollowTheDiscountTypedAndLeftByTabOrEnter) {
    const DiscountCase cases[] = {
        {{{"0.9", Qt::Key_Tab}, {"0", Qt::Key_Tab}}, 0, 1, 40},
        {{{"0.9", Qt::Key_Return}, {"0", Qt::Key_Return}}, 0, 1, 40},
        {{{"0.9", Qt::Key_Tab}, {"0", Qt::Key_Return}}, 0, 1, 40},
        {{{"0.8", Qt::Key_Tab}}, 0.8, 0.8, 32},
        {{{"0.9", Qt::Key_Return}, {"0.8", Qt::Key_Tab}}, 0.8, 0.8, 32},
        {{{"0.87", Qt::Key_Return}}, 0.9, 0.9, 36},  // one decimal
    };
    ASSERT_TRUE(OpenSQL(ds("Cgshzb"), PurchaseReceiptListSql(QStringLiteral(" and 1=0")))) << lastSqlError().toStdString();
    for (const DiscountCase& c : cases) {
        const std::string name = std::string(c.typed.front().text) + (c.typed.size() > 1 ? std::string(" then ") + c.typed.back().text : "");
        TfrmPurIn& w = window<TfrmPurIn>("TfrmPurIn", "I");
        w.activateWindow();
        QApplication::processEvents();
        DocumentModel& m = *w.model();
        ClientDataSet& h = m.header();
        h.fieldByName("GYSID").setValue(Value(7));
        h.fieldByName("aGYSMC").setAsString(QStringLiteral("华东五金"));
        h.fieldByName("YWY").setAsString(QStringLiteral("张三"));
        auto enterLine = [&] {
            m.goodsCodeEntered(QStringLiteral("001"));
            m.setLineText(QStringLiteral("SL"), QStringLiteral("10"));
            m.setLineText(QStringLiteral("DJ"), QStringLiteral("2"));
        };
        enterLine();
        for (const Typed& t : c.typed) typeDiscount(w, t);
        m.appendLine();
        enterLine();
        EXPECT_DOUBLE_EQ(h.fieldByName("NZK").asFloat(), c.header) << name;
        EXPECT_DOUBLE_EQ(w.dbedtXSJE->text().toDouble(), c.header) << name;
        ASSERT_TRUE(m.save()) << name << messages.shown.join(u'|').toStdString();
        const std::string id = std::to_string(m.headerId());
        EXPECT_DOUBLE_EQ(value("select JE from CGSHZB where ID=" + id).asFloat(), c.amount) << name;
        EXPECT_EQ(value("select count(*) from CGSH where ZBID=" + id + " and NZK>" + std::to_string(c.lines - 0.001) +
                        " and NZK<" + std::to_string(c.lines + 0.001))
                      .asInteger(),
                  2)
            << name << ": both lines at " << c.lines;
        w.Close();
        QApplication::processEvents();
    }
}

// The other rule from the header into the lines the clerk reaches by keys: a count's warehouse
// chosen with the arrow key reads every line's book quantity of that warehouse again, and a date
// typed and left by Tab or Enter reads them for that day.
TEST_F(HeaderDiscountServerTest, TheBookQuantitiesFollowTheWarehouseAndDateChosenByKeys) {
    for (const char* sql : {"insert into CK(ID,MC) values (2,'二号仓')",
                            "insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CBDJ, JE, CKID) values "
                            "('2026-01-05', 'CS', 1, 'CS1', 1, 1, 10, 1, 1, 10, 1)",
                            "insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CBDJ, JE, CKID) values "
                            "('2026-01-05', 'CS', 1, 'CS2', 1, 1, 4, 1, 1, 4, 2)",
                            "insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CBDJ, JE, CKID) values "
                            "('2026-02-05', 'CS', 1, 'CS3', 1, 1, 3, 1, 1, 3, 2)"})
        run(sql);
    ASSERT_TRUE(OpenSQL(ds("Kcpdzb"), StockCountListSql(QStringLiteral(" and 1=0"), QStringLiteral("KCPD"), QStringLiteral("CK C"))))
        << lastSqlError().toStdString();
    auto* w = static_cast<TFrmpd*>(WindowRegistry::global().create(QStringLiteral("TFrmpd")));
    ASSERT_NE(w, nullptr);
    windows.emplace_back(w);
    w->SetPdKind(QStringLiteral("KCPD"));
    w->FOpenMode = QStringLiteral("I");
    w->RunCreate();
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    DocumentModel& m = *w->model();
    ClientDataSet& lines = m.lines();
    m.goodsCodeEntered(QStringLiteral("001"));
    lines.checkBrowseMode();
    auto book = [&] {
        lines.first();
        return lines.fieldByName(QStringLiteral("KCSL")).asFloat();
    };
    ASSERT_EQ(m.header().fieldByName(QStringLiteral("CKID")).asInteger(), 1);
    EXPECT_DOUBLE_EQ(book(), 10);
    w->wwDBLookupCombo1->setFocus();
    QApplication::processEvents();
    const int second = w->wwDBLookupCombo1->findText(QStringLiteral("二号仓"));
    ASSERT_GE(second, 0);
    while (w->wwDBLookupCombo1->currentIndex() < second) {
        const int before = w->wwDBLookupCombo1->currentIndex();
        QTest::keyClick(w->wwDBLookupCombo1, Qt::Key_Down);
        QApplication::processEvents();
        if (w->wwDBLookupCombo1->currentIndex() == before) break;
    }
    EXPECT_EQ(m.header().fieldByName(QStringLiteral("CKID")).asInteger(), 2);
    EXPECT_DOUBLE_EQ(book(), 7) << "二号仓's book quantity";
    for (const Qt::Key leave : {Qt::Key_Tab, Qt::Key_Return}) {
        const bool january = leave == Qt::Key_Tab;
        w->BillDate->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(w->BillDate, Qt::Key_End);
        QTest::keyClick(w->BillDate, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(w->BillDate, january ? QStringLiteral("2026-01-31") : QStringLiteral("2026-02-28"));
        QTest::keyClick(w->BillDate, leave);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(book(), january ? 4 : 7) << "the book quantity on " << (january ? "2026-01-31" : "2026-02-28");
    }
}

}  // namespace
}  // namespace qz::client::testing
