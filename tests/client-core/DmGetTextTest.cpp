// The data modules' texts and number formats, by tables of values.
#include <gtest/gtest.h>

#include "client/core/GetTextHandlers.h"
#include "common/NumberFormat.h"

namespace qz::client {
namespace {

using R = GetTextRule;

struct TextCase {
    const char* name;
    R rule;
    Value value;
    const char* expected;
    const char* valueText = "";
    // valueText and level default to empty and 0, so most cases give only a rule, a value and the
    // expected text. Percent cases use valueText and MenuIndent cases use level.
    std::int64_t level = 0;
};

class DmRuleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DmRuleText, Shows) {
    const TextCase& c = GetParam();
    // ruleText gets both the typed value and its text. The Percent cases pass matching text: 13.5
    // with "13.5" gives "13.5%".
    EXPECT_EQ(ruleText(c.rule, c.value, QString::fromUtf8(c.valueText), c.level), QString::fromUtf8(c.expected));
}

// The lambda names each instance after its case, so reports show entries such as
// Rules/DmRuleText.Shows/NullReadsAsDraft. Case names must therefore stay unique and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, DmRuleText,
    ::testing::Values(
        TextCase{"DraftAt0", R::AuditState, Value(0), "草稿"},
        TextCase{"AuditedAt1", R::AuditState, Value(1), "审核"},
        TextCase{"SecondLevelShowsNothing", R::AuditState, Value(2), ""},
        TextCase{"NegativeShowsNothing", R::AuditState, Value(-1), ""},
        TextCase{"NullReadsAsDraft", R::AuditState, Value(), "草稿"},
        TextCase{"Bank", R::BankOrCash, Value(true), "银行存款类"},
        TextCase{"Cash", R::BankOrCash, Value(false), "现金类"},
        TextCase{"Income", R::IncomeOrCost, Value(true), "收入类"},
        TextCase{"Cost", R::IncomeOrCost, Value(false), "支出类"},
        TextCase{"StockIn", R::InOrOut, Value(true), "入库类"},
        TextCase{"StockOut", R::InOrOut, Value(false), "出库类"},
        TextCase{"Needed", R::NeededOrNot, Value(true), "需要"},
        TextCase{"NotNeeded", R::NeededOrNot, Value(false), "不需要"},
        TextCase{"Monthly", R::PayMethod, Value(1), "月薪"},
        TextCase{"PieceWork", R::PayMethod, Value(2), "计件"},
        TextCase{"OtherPayMethod", R::PayMethod, Value(3), ""},
        TextCase{"StockGoods", R::StockKind, Value(1), "库存商品"},
        TextCase{"Service", R::StockKind, Value(2), "服务/劳务"},
        TextCase{"OtherIncome", R::StockKind, Value(3), "其它收入"},
        TextCase{"OtherCost", R::StockKind, Value(4), "其它支出"},
        TextCase{"Discount", R::StockKind, Value(5), "折扣"},
        TextCase{"UnknownKind", R::StockKind, Value(6), ""},
        TextCase{"ZeroKind", R::StockKind, Value(0), ""},
        TextCase{"Rate", R::Percent, Value(17.0), "17%", "17"},
        TextCase{"FractionRate", R::Percent, Value(13.5), "13.5%", "13.5"},
        TextCase{"TopMenu", R::MenuIndent, Value("文件"), "文件", "", 0},
        TextCase{"SecondLevel", R::MenuIndent, Value("采购收货"), "        采购收货", "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The indented caption is cut to 50 characters (not bytes): Chinese captions keep whole characters.
TEST(DmMenuCaption, CutTo50Characters) {
    const QString latin(60, QLatin1Char('x'));
    // Level 3 indents 12 spaces, 4 per level, leaving room for 38 of the 60 characters within the
    // 50 limit.
    EXPECT_EQ(ruleText(R::MenuIndent, Value(latin.toStdString()), {}, 3), QString(12, QLatin1Char(' ')) + QString(38, QLatin1Char('x')));
    const QString chinese = QString(53, QChar(0x91C7));  // 采
    // 53 copies of one CJK character, each several bytes in UTF-8. The cut counts characters, so
    // level 1 keeps 46 of them after 4 spaces.
    const QString shown = ruleText(R::MenuIndent, Value(chinese.toStdString()), {}, 1);
    EXPECT_EQ(shown.size(), 50);
    EXPECT_EQ(shown, QString(4, QLatin1Char(' ')) + QString(46, QChar(0x91C7)));
}

// The edit format is the display format without grouping.
struct FormatCase {
    const char* stored;
    const char* display;
    const char* edit;
    double value;
    const char* editText;
};

TEST(DmNumberFormats, DisplayAndEditFormats) {
    for (const FormatCase& c : {FormatCase{"", "#,0.##", "0.##", 1234.5, "1234.5"},
                                FormatCase{"#,0.00", "#,0.00", "0.00", 1234.5, "1234.50"},
                                FormatCase{"#,0.###", "#,0.###", "0.###", 1234567.125, "1234567.125"},
                                FormatCase{"0.#", "0.#", "0.#", 0.25, "0.3"},
                                FormatCase{"#,#.##", "#,#.##", "#.##", 0, ""},
                                FormatCase{"#,0.000", "#,0.000", "0.000", -1234, "-1234.000"},
                                FormatCase{"0,000.0", "0,000.0", "0000.0", 12.34, "0012.3"}}) {
        // The edit format drops the grouping commas of the display format. An empty stored format
        // gives the default #,0.##.
        const NumberFormats f = numberFormatsFor(QString::fromUtf8(c.stored));
        EXPECT_EQ(f.display, QString::fromUtf8(c.display)) << c.stored;
        EXPECT_EQ(f.edit, QString::fromUtf8(c.edit)) << c.stored;
        // Formatting uses the edit format. 0.25 under 0.# gives 0.3. 0 under #.## gives an empty
        // string, since no digit is forced. 0,000.0 becomes 0000.0, which pads 12.34 to 0012.3.
        EXPECT_EQ(formatFloat(c.value, f.edit.toStdString()), c.editText) << c.stored;
    }
}

TEST(DmBbTexts, SalesmanRateAndAmount) {
    // An empty salesman is shown as a fixed placeholder text instead of a blank.
    EXPECT_EQ(salesmanText(QString()), QStringLiteral("其他"));
    EXPECT_EQ(salesmanText(QStringLiteral("张三")), QStringLiteral("张三"));
    EXPECT_EQ(rateText(QStringLiteral("12.5")), QStringLiteral("12.5%"));
    struct Case {
        double value;
        const char* format;
        const char* text;
    };
    // Zero, including -0.0, shows as an empty string whatever the format. An empty format shows
    // 2.5 as plain 2.5, and #,0.00 groups thousands: 1234.5 gives 1,234.50.
    for (const Case& c : {Case{0, "#,0.00", ""}, Case{0, "", ""}, Case{-0.0, "#,0.00", ""}, Case{1234.5, "#,0.00", "1,234.50"},
                          Case{-3, "#,0.00", "-3.00"}, Case{2.5, "", "2.5"}})
        EXPECT_EQ(amountText(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text)) << c.value << " " << c.format;
}

}  // namespace
}  // namespace qz::client
