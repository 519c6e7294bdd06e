// The helpers of Common that need no server: digit names, rounding, the key GetNextID numbers,
// the named date ranges on a clock the test sets, the default query period, and the queries of
// the delete guard.
#include <gtest/gtest.h>

#include <set>

#include "client/core/Common.h"
#include "client/core/DatePresets.h"
#include "client/core/DeleteCheck.h"
#include "client/core/SqlQuote.h"

namespace qz::client {
namespace {

// Only a single character from 1 to 9 gets a Chinese name. Anything else, including 0, two digits,
// a leading space, an empty string or a Chinese numeral, gives the text "0".
TEST(CommonTest, DigitToChineseNamesOneToNineOnly) {
    struct Case {
        const char* digit;
        const char* name;
    } cases[] = {
        {"1", "一"}, {"2", "二"}, {"3", "三"}, {"4", "四"}, {"5", "五"}, {"6", "六"}, {"7", "七"}, {"8", "八"},
        {"9", "九"}, {"0", "0"}, {"10", "0"}, {"", "0"}, {"a", "0"}, {" 1", "0"}, {"一", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(DigitToChinese(QString::fromUtf8(c.digit)), QString::fromUtf8(c.name)) << c.digit;
}

// Halves round away from zero, so 2.5 becomes 3 and -1.235 becomes -1.24. The values 1.235 and
// 0.855 have no exact binary form yet must still round up. A null Value counts as 0, text is read
// as a number, and -1 decimals gives a whole number, like 0.
TEST(CommonTest, RoundValueKeepsTheDecimalsAsked) {
    struct Case {
        Value value;
        int decimals;
        double result;
    } cases[] = {
        {Value(2.5), 0, 3},        {Value(1.234), 2, 1.23},  {Value(1.235), 2, 1.24}, {Value(-1.235), 2, -1.24},
        {Value("3.14159"), 3, 3.142}, {Value(), 2, 0},        {Value(7), 2, 7},        {Value(0.855), 2, 0.86},
        {Value(12345.678), -1, 12346},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundValue(c.value, c.decimals), c.result) << c.value.asText() << " " << c.decimals;
}

TEST(CommonTest, NextIDNumbersItemTypeOnlyForTheExactName) {
    // Only the exact spelling pub_ItemType maps to ItemType; every other casing falls back to ID,
    // which the server tests rely on.
    EXPECT_EQ(NextIDKeyColumn("pub_ItemType"), "ItemType");
    EXPECT_EQ(NextIDKeyColumn("Pub_ItemType"), "ID");
    EXPECT_EQ(NextIDKeyColumn("PUB_ITEMTYPE"), "ID");
    EXPECT_EQ(NextIDKeyColumn("CK"), "ID");
}

// --- Dates ---

class ClockTest : public ::testing::Test {
protected:
    void setNow(const QDateTime& now) {
        // The lambda captures now by value, so every call returns the same fixed moment.
        SetClock([now] { return now; });
    }
    // Passes an empty callable so the fixed moment does not outlast the test.
    void TearDown() override { SetClock({}); }
};

// Each preset sets from to 00:00:00.000 on its first day and to to 23:59:59.999 on its last. Weeks
// run Monday to Sunday, so a late Sunday stays in the week that began six days earlier.
TEST_F(ClockTest, EveryPresetRunsFromTheStartOfItsFirstDayToTheEndOfItsLast) {
    struct Case {
        QDateTime now;
        const char* preset;
        QDate from, to;
    } cases[] = {
        // Wednesday 2024-03-13, 15:30.
        {QDateTime(QDate(2024, 3, 13), QTime(15, 30)), "今天", QDate(2024, 3, 13), QDate(2024, 3, 13)},
        {QDateTime(QDate(2024, 3, 13), QTime(15, 30)), "昨天", QDate(2024, 3, 12), QDate(2024, 3, 12)},
        {QDateTime(QDate(2024, 3, 13), QTime(15, 30)), "前天", QDate(2024, 3, 11), QDate(2024, 3, 11)},
        {QDateTime(QDate(2024, 3, 13), QTime(15, 30)), "本周", QDate(2024, 3, 11), QDate(2024, 3, 17)},
        {QDateTime(QDate(2024, 3, 13), QTime(15, 30)), "上周", QDate(2024, 3, 4), QDate(2024, 3, 10)},
        {QDateTime(QDate(2024, 3, 13), QTime(15, 30)), "本月", QDate(2024, 3, 1), QDate(2024, 3, 31)},
        {QDateTime(QDate(2024, 3, 13), QTime(15, 30)), "上月", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDateTime(QDate(2024, 3, 13), QTime(15, 30)), "本年", QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {QDateTime(QDate(2024, 3, 13), QTime(15, 30)), "上年", QDate(2023, 1, 1), QDate(2023, 12, 31)},
        // January: last month is December of the year before; yesterday of the 1st is in it.
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "上月", QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "昨天", QDate(2023, 12, 31), QDate(2023, 12, 31)},
        // Sunday belongs to the week that began on Monday; Monday starts a new one.
        {QDateTime(QDate(2024, 3, 17), QTime(23, 59)), "本周", QDate(2024, 3, 11), QDate(2024, 3, 17)},
        {QDateTime(QDate(2024, 3, 18), QTime(0, 1)), "本周", QDate(2024, 3, 18), QDate(2024, 3, 24)},
        {QDateTime(QDate(2024, 1, 3), QTime(9, 0)), "上周", QDate(2023, 12, 25), QDate(2023, 12, 31)},
    };
    for (const auto& c : cases) {
        setNow(c.now);
        QDateTime from, to;
        // ASSERT stops the loop at the first name that is not accepted, rather than comparing
        // unset values.
        ASSERT_TRUE(SetDatePreset(from, to, QString::fromUtf8(c.preset))) << c.preset;
        EXPECT_EQ(from, QDateTime(c.from, QTime(0, 0))) << c.preset << " " << c.now.toString().toStdString();
        EXPECT_EQ(to, QDateTime(c.to, QTime(23, 59, 59, 999))) << c.preset << " " << c.now.toString().toStdString();
    }
}

// An unknown or empty name returns false and leaves both ends untouched. DatePresetNames lists the
// nine accepted names in this order.
TEST_F(ClockTest, AnUnknownPresetLeavesTheRangeAlone) {
    setNow(QDateTime(QDate(2024, 3, 13), QTime(15, 30)));
    const QDateTime a(QDate(2020, 1, 1), QTime(1, 2)), b(QDate(2020, 2, 2), QTime(3, 4));
    QDateTime from = a, to = b;
    EXPECT_FALSE(SetDatePreset(from, to, "时段"));
    EXPECT_FALSE(SetDatePreset(from, to, ""));
    EXPECT_EQ(from, a);
    EXPECT_EQ(to, b);
    EXPECT_EQ(DatePresetNames(), (QStringList{"今天", "昨天", "前天", "本周", "上周", "本月", "上月", "本年", "上年"}));
}

// itemIndex 0 gives today, 1 and 4 the current calendar month, and 2 a span from today back by the
// second field's day count (10 days back here). Index 3 gives the accounting month from day kjqj,
// clamped to the month's length, to one month later less a day: kjqj 31 against a 28-day February
// runs from the 28th to the 27th. Any other index gives no range.
TEST(DefaultPeriodTest, EachItemIndexGivesItsRange) {
    struct Case {
        DefaultPeriodSetting setting;
        QDate today;
        std::optional<std::pair<QDate, QDate>> range;
    } cases[] = {
        {{0, 0, 1}, QDate(2024, 3, 13), std::pair{QDate(2024, 3, 13), QDate(2024, 3, 13)}},
        {{1, 0, 1}, QDate(2024, 2, 13), std::pair{QDate(2024, 2, 1), QDate(2024, 2, 29)}},
        {{2, 10, 1}, QDate(2024, 3, 5), std::pair{QDate(2024, 2, 24), QDate(2024, 3, 5)}},
        {{4, 0, 1}, QDate(2024, 3, 13), std::pair{QDate(2024, 3, 1), QDate(2024, 3, 31)}},
        // The accounting period: KJQJ 1 is the calendar month.
        {{3, 0, 1}, QDate(2024, 3, 13), std::pair{QDate(2024, 3, 1), QDate(2024, 3, 31)}},
        {{3, 0, 26}, QDate(2024, 3, 13), std::pair{QDate(2024, 2, 26), QDate(2024, 3, 25)}},
        // Day 31 in March starts on the last day of February (leap year and not).
        {{3, 0, 31}, QDate(2024, 3, 13), std::pair{QDate(2024, 2, 29), QDate(2024, 3, 28)}},
        {{3, 0, 31}, QDate(2023, 3, 13), std::pair{QDate(2023, 2, 28), QDate(2023, 3, 27)}},
        // January starts in December of the year before.
        {{3, 0, 20}, QDate(2024, 1, 5), std::pair{QDate(2023, 12, 20), QDate(2024, 1, 19)}},
        {{5, 0, 1}, QDate(2024, 3, 13), std::nullopt},
        {{-1, 0, 1}, QDate(2024, 3, 13), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto range = DefaultPeriod(c.setting, c.today);
        // ASSERT stops the loop so that an empty optional is never dereferenced below.
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.setting.itemIndex;
        if (range) {
            EXPECT_EQ(range->first, c.range->first) << c.setting.itemIndex << " kjqj " << c.setting.kjqj;
            EXPECT_EQ(range->second, c.range->second) << c.setting.itemIndex << " kjqj " << c.setting.kjqj;
        }
    }
}

// --- The delete guard's queries ---

TEST(DeleteCheckTest, QueriesAreOnePartPerReferringTable) {
    // Each referring table contributes " select top 1 1 from T where COL = id", joined by " union
    // ", with a numeric ID written bare.
    const QString goods = DeleteCheckSql("HP", "7");
    EXPECT_TRUE(goods.startsWith(" select top 1 1 from CGSQ where HPID = 7 union  select top 1 1 from CGDD where HPID = 7"))
        << goods.toStdString();
    // The stock ledger and every document line that carries goods.
    for (const char* table : {"CGSH", "LL", "XSKD", "KCPD", "XSTH", "CGTH", "TL", "CKDB", "QTKCBD", "Inv_ItemList"})
        EXPECT_TRUE(goods.contains(QStringLiteral(" from %1 where HPID = 7").arg(table))) << table;
    // The kind is matched regardless of case, so both spellings give the same text.
    EXPECT_EQ(DeleteCheckSql("hp", "7"), goods) << "the kind ignores case";

    const QString customer = DeleteCheckSql("Cust", "3");
    for (const char* table : {"XSDDZB", "XSKDZB", "XSTHZB", "XSSKZB", "LSKDZB", "QTSRZB"})
        EXPECT_TRUE(customer.contains(QStringLiteral(" from %1 where KHID = 3").arg(table))) << table;
    const QString supplier = DeleteCheckSql("PUR", "3");
    for (const char* table : {"CGDDZB", "CGSHZB", "CGTHZB", "CGFKZB"})
        EXPECT_TRUE(supplier.contains(QStringLiteral(" from %1 where GYSID = 3").arg(table))) << table;
    const QString warehouse = DeleteCheckSql("CK", "2");
    // A warehouse is checked against both ends of a transfer, the source DCCID and the destination
    // DRCID.
    for (const char* part : {"CKDBZB where DCCID = 2", "CKDBZB where DRCID = 2", "Inv_ItemList where CKID = 2",
                             "XSKDZB where CKID = 2", "TLZB where CKID = 2"})
        EXPECT_TRUE(warehouse.contains(QString::fromLatin1(part))) << part;

    // An unknown kind gives an empty query, and a non-numeric ID for a numeric kind throws
    // SqlValueError.
    EXPECT_TRUE(DeleteCheckSql("NOSUCHKIND", "1").isEmpty());
    EXPECT_THROW(DeleteCheckSql("HP", "1 or 1=1"), SqlValueError);
}

TEST(DeleteCheckTest, NamesAreQuotedAndMatchedAsListMembers) {
    // Group names are quoted with doubled apostrophes and matched three ways: as the whole gName,
    // as its first list member, and as a member between commas.
    const QString sql = DeleteCheckSql("YHZ", "O'Brien组");
    EXPECT_TRUE(sql.contains("gName = 'O''Brien组'")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("gName like 'O''Brien组,%'")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("gName like '%,O''Brien组,%'")) << sql.toStdString();
    // A wildcard in the name matches only itself.
    EXPECT_TRUE(DeleteCheckSql("YHZ", "50%").contains("like '50\\%,%' escape '\\'")) << DeleteCheckSql("YHZ", "50%").toStdString();
    // DEPT is checked both as quoted text in gMemo and as a bare number in BMID.
    EXPECT_TRUE(DeleteCheckSql("DEPT", "4").contains("AppUserGroup where gMemo = '4'"));
    EXPECT_TRUE(DeleteCheckSql("DEPT", "4").contains("AppUserGroup where BMID = 4"));
}

TEST(DeleteCheckTest, MessagesByKind) {
    // The message depends on the kind alone, ignoring case. HP and Cust share the generic text.
    EXPECT_EQ(DeleteMessage("ck"), "仓库可能被单据引用,不能删除！");
    EXPECT_EQ(DeleteMessage("DEPT"), "部门可能被【仓库，员工，用户组】引用,不能删除！");
    EXPECT_EQ(DeleteMessage("yhz"), "用户组被【用户管理】引用,不能删除！");
    EXPECT_EQ(DeleteMessage("QTKCBDLX"), "其它库存变动类型资料被【其它库存变动】引用,不能删除！");
    EXPECT_EQ(DeleteMessage("HP"), "该数据已被引用,不能删除！");
    EXPECT_EQ(DeleteMessage("Cust"), "该数据已被引用,不能删除！");
    // DeleteKinds must contain at least these twelve kinds, and the server test runs a query for
    // every kind it lists.
    const QStringList kinds = DeleteKinds();
    for (const char* k : {"HP", "HPLB", "CUST", "DQ", "CK", "PUR", "ITEMTYPE", "DEPT", "YHZ", "QTKCBDLX", "ZH", "YG"})
        EXPECT_TRUE(kinds.contains(QLatin1String(k))) << k;
}

}  // namespace
}  // namespace qz::client
