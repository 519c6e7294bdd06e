// The SQL the goods-condition and multi-select dialogs compose, run on a server in process: a
// typed quote, % or _ finds what it means, an "or" between rows does not escape the caller's own
// terms, and the multi-select lists come from the account set.
#include <gtest/gtest.h>

#include "client-core/DmServerFixture.h"
#include "client/core/ComFun.h"
#include "client/dataset/Field.h"
#include "client/ui/ItemFilterModel.h"
#include "client/ui/MultiSelectModel.h"

namespace qz::client {
namespace {

// SetUp points the global Data at this fixture's data module for the length of the test. TearDown
// clears it before the server goes away.
class FilterSqlServerTest : public client::testing::DmServer {
protected:
    void SetUp() override {
        DmServer::SetUp();
        Data = data_.get();
        ClientDataSet& tmp = ds("Tmp");
        // Each good is a trap for one case. The '50%钢管' and '500钢板' names test a literal percent
        // sign, 'B_1' tests a literal underscore, and the O'Neil and O'K texts test quotes, which
        // are doubled inside these SQL literals.
        const char* rows[] = {
            "insert into HP (ID, BH, PM, ZJM, SX1) values (1, 'A01', '50%钢管', 'GT', '红')",
            "insert into HP (ID, BH, PM, ZJM, SX1) values (2, 'A02', '500钢板', 'GB', '蓝')",
            "insert into HP (ID, BH, PM, ZJM, SX1) values (3, 'B01', 'O''Neil', 'ON', 'O''K')",
            "insert into HP (ID, BH, PM, ZJM, SX1) values (4, 'B_1', '铁', 'T', '红')",
        };
        for (const char* sql : rows) ASSERT_TRUE(ExecSQLOnDataSet(QString::fromUtf8(sql), tmp)) << lastSqlError().toStdString();
    }

    void TearDown() override {
        Data = nullptr;
        DmServer::TearDown();
    }

    // The codes of the goods that pass the caller's own term and the condition.
    QStringList codes(const QString& condition) {
        ClientDataSet& tmp = ds("Tmp");
        // The caller's own term H.ID<>1 always drops good 1, so the cases can see whether an "or"
        // in the condition escapes it. Written as "ID<>1 and A or B" without brackets, it would
        // let good 1 back in through B.
        QString sql = QStringLiteral("select H.BH from HP H where H.ID<>1");
        if (!condition.isEmpty()) sql += QStringLiteral(" and ") + condition;
        EXPECT_TRUE(OpenSQL(tmp, sql + QStringLiteral(" order by H.ID"))) << lastSqlError().toStdString();
        QStringList out;
        for (tmp.first(); !tmp.eof(); tmp.next()) out << tmp.field(0)->asString();
        tmp.close();
        return out;
    }
};

TEST_F(FilterSqlServerTest, TypedValuesFindWhatTheyMean) {
    struct Case {
        const char* what;
        int row;  // 0 code, 1 name, 2 mnemonic
        const char* bjgx;
        const char* sz;
        std::vector<const char*> second;  // another row: {row, flag, bjgx, sz} as texts, or empty
        QStringList expected;
    };
    // Worked cases: for "0%", good 1 is excluded, so only '500钢板' could match, and only if % acted
    // as a wildcard, hence the empty result. For 钢 or T, A02 passes by its name and B_1 by its
    // mnemonic T, while A01 passes both but stays out through H.ID<>1. For 钢 and G, only A02 (GB)
    // is left.
    const std::vector<Case> cases = {
        {"% is a percent sign, not any text", 1, "包含", "0%", {}, {}},
        {"_ is an underscore, not any character", 0, "包含", "_", {}, {"B_1"}},
        {"a quote finds the name that holds it", 1, "=", "O'Neil", {}, {"B01"}},
        {"a quote cannot end the text and add terms", 0, "=", "x' or 'a'='a", {}, {}},
        {"or between rows stays inside the caller's terms", 1, "包含", "钢", {"2", "或", "包含", "T"}, {"A02", "B_1"}},
        {"and between rows", 1, "包含", "钢", {"2", "与", "包含", "G"}, {"A02"}},
        {"nothing typed: the caller's terms alone", 1, "包含", "", {}, {"A02", "B01", "B_1"}},
    };
    for (const Case& c : cases) {
        // A new model for each case, so values typed in an earlier case do not carry over.
        ItemFilterModel model;
        ClientDataSet& rows = model.rows();
        // Record numbers start at 1, so condition row 0 (code) is record 1.
        rows.setRecNo(c.row + 1);
        rows.edit();
        rows.fieldByName("BJGX").setAsString(QString::fromUtf8(c.bjgx));
        rows.fieldByName("SZ").setAsString(QString::fromUtf8(c.sz));
        rows.post();
        if (!c.second.empty()) {
            rows.setRecNo(std::atoi(c.second[0]) + 1);
            rows.edit();
            // The flag joins this row to the ones before it: 或 for or, 与 for and.
            rows.fieldByName("flag").setAsString(QString::fromUtf8(c.second[1]));
            rows.fieldByName("BJGX").setAsString(QString::fromUtf8(c.second[2]));
            rows.fieldByName("SZ").setAsString(QString::fromUtf8(c.second[3]));
            rows.post();
        }
        const auto condition = model.condition();
        // A condition is expected even when nothing was typed. codes() adds nothing for an empty
        // one, which leaves the caller's term alone.
        ASSERT_TRUE(condition.has_value()) << c.what;
        EXPECT_EQ(codes(*condition), c.expected) << c.what << ": " << condition->toStdString();
    }
}

TEST_F(FilterSqlServerTest, MultiSelectListsComeFromTheAccountSet) {
    MultiSelectModel stock;
    ASSERT_TRUE(stock.LoadChoices(QStringLiteral("STOCK")));
    // The loops below start at index 1, so item 0 is not read as a choice from the table. Items
    // read as "text(id)", for example "总仓库(1)".
    ASSERT_GE(stock.count(), 2);
    EXPECT_EQ(stock.itemText(1), QStringLiteral("总仓库(1)"));

    MultiSelectModel colours;
    ASSERT_TRUE(colours.LoadChoices(QStringLiteral("sx1")));
    QStringList items;
    for (int i = 1; i < colours.count(); ++i) items << colours.itemText(i);
    // SX1 holds 红 twice, 蓝 and O'K, so three distinct items are expected.
    EXPECT_EQ(items.size(), 3) << items.join(u' ').toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("O'K(O'K)")));
    // The chosen values go back into a query over the goods as a quoted list.
    for (int i = 1; i < colours.count(); ++i) colours.setChecked(i, colours.itemText(i) != QStringLiteral("蓝(蓝)"));
    ASSERT_TRUE(colours.confirm());
    ClientDataSet& tmp = ds("Tmp");
    ASSERT_TRUE(OpenSQL(tmp, QStringLiteral("select BH from HP where SX1 in ") + colours.FIDs + QStringLiteral(" order by ID")))
        << lastSqlError().toStdString() << " " << colours.FIDs.toStdString();
    QStringList found;
    for (tmp.first(); !tmp.eof(); tmp.next()) found << tmp.field(0)->asString();
    EXPECT_EQ(found, (QStringList{"A01", "B01", "B_1"}));
}

}  // namespace
}  // namespace qz::client
