// The engine's pure rules: Enter in the line grid, discounts, amounts, prices and action states.
#include <gtest/gtest.h>

#include "client/business/documents/AccountingRuling.h"
#include "client/business/documents/DocumentActionState.h"
#include "client/business/documents/DocumentConfig.h"
#include "client/business/documents/DocumentRules.h"
#include "client/business/documents/DocumentServices.h"

namespace qz::client {
namespace {

// Enter must skip read-only columns and end the line at the last visible one, or the clerk lands
// in a column he cannot type into.
TEST(EnterNavigation, SkipsReadOnlyColumnsAndEndsTheLineAtTheLastVisibleColumn) {
    struct Case {
        int from;
        std::vector<bool> readOnly;
        int visible;
        EnterTarget want;
    };
    const std::vector<Case> cases = {
        {0, {false, false, false, false}, 3, {1, false}},         // 3 shown: 0 -> 1
        {1, {false, false, false, false}, 3, {0, true}},          // 1 -> next line, column 0
        {0, {false, true, true, true, false, false}, 0, {4, false}},  // aBH -> past aPM aGG aDW
        {4, {false, true, true, true, false, false}, 0, {0, true}},
        {0, {true, false, false, false}, 0, {1, false}},
        {2, {true, false, false, false}, 0, {1, true}},           // column 0 read-only: next line starts in 1
        {2, {false, false, false, false}, 0, {0, true}},          // last column is the end
    };
    for (const Case& c : cases) {
        const EnterTarget t = NextCellOnEnter(c.from, c.readOnly, c.visible);
        EXPECT_EQ(t.column, c.want.column) << "from " << c.from;
        EXPECT_EQ(t.nextLine, c.want.nextLine) << "from " << c.from;
    }
}

// A discount of 0 must not zero the amount: it means no discount.
// Caught: amount columns were drawn as plain numbers, without the ruling a clerk reads amounts
// by. -1234.5 in a cell of 10 digit cells: digits 1 2 3 4 5 0 from the sixth cell, in red; rules
// at every cell, red before the cents, green at the edge and before each group of three digits.
TEST(AccountingRulingLayout, DigitsAndRulesCountFromTheRightEdge) {
    const AccountingRuling r = AccountingRulingOf(-1234.5, 125, 12);
    EXPECT_TRUE(r.negative);
    QString digits;
    for (const auto& d : r.digits) digits.prepend(d.digit);
    EXPECT_EQ(digits, "123450");
    ASSERT_EQ(r.digits.front().right, 1);
    ASSERT_EQ(r.rules.size(), 11u);
    for (const auto& rule : r.rules) {
        const QColor want = rule.right == 2                                            ? QColor(Qt::red)
                            : rule.right == 0 || rule.right == 5 || rule.right == 8 ? QColor(Qt::darkGreen)
                                                                                    : QColor(Qt::lightGray);
        EXPECT_EQ(rule.color, want) << rule.right;
    }
    EXPECT_FALSE(AccountingRulingOf(0.05, 60, 12).negative);
    EXPECT_EQ(AccountingRulingOf(0.05, 60, 12).digits.size(), 3u) << "0.05 shows 0 0 5";
    for (const char* name : {"JE", "cJE", "YFJE", "zje"}) EXPECT_TRUE(IsAmountColumn(QLatin1String(name))) << name;
    for (const char* name : {"DJ", "SL", "aPM"}) EXPECT_FALSE(IsAmountColumn(QLatin1String(name))) << name;
}

// A column whose widest amount needs more digit cells than it holds gets narrower cells, down to
// the width of a digit; an amount that does not fit even so is marked, not cut.
TEST(AccountingRulingLayout, NarrowerCellsForLongAmountsAndAMarkBeyond) {
    EXPECT_EQ(AccountingDigitCellWidth(82, 6, 12, 9), 12) << "999999 fits in cells of the usual width";
    EXPECT_EQ(AccountingDigitCellWidth(82, 9, 12, 9), 9) << "9999900.00 in nine narrower cells";
    EXPECT_EQ(AccountingDigitCellWidth(82, 12, 12, 9), 9) << "no narrower than a digit";
    EXPECT_EQ(AccountingDigitCount(-12345.67), 7);
    EXPECT_FALSE(AccountingRulingOf(9999900, 82, 9).overflow);
    EXPECT_TRUE(AccountingRulingOf(1234567890, 82, 9).overflow) << "12 digits in 9 cells";
}

TEST(DocumentAmounts, ZeroDiscountMeansNoneAndPriceFromAmountDividesByTheDiscountToo) {
    EXPECT_DOUBLE_EQ(LineAmount(4, 25, 0), 100);
    EXPECT_DOUBLE_EQ(LineAmount(4, 25, 0.9), 90);
    EXPECT_DOUBLE_EQ(NewLineDiscount(std::nullopt, 0.95), 0.95);
    EXPECT_DOUBLE_EQ(NewLineDiscount(0.9, 0.95), 0.9);
    EXPECT_DOUBLE_EQ(NewLineDiscount(0.0, 0.95), 1) << "a header cleared to 0 gives no discount";
    EXPECT_DOUBLE_EQ(NewLineDiscount(std::nullopt, 0), 1);
    EXPECT_DOUBLE_EQ(*PriceFromAmount(120, 4, 0), 30);
    EXPECT_DOUBLE_EQ(*PriceFromAmount(108, 4, 0.9), 30);  // 4 x 30 x 0.9 = 108 again
    EXPECT_FALSE(PriceFromAmount(120, 0, 1));
    EXPECT_DOUBLE_EQ(RoundMoney(12.345 + 0.0001), 12.35);
}

TEST(DocumentPrices, EachRuleTakesItsPrice) {
    GoodsRow g{1, "A", "a", "", "", "", 2.0, 4.0, 3.8, 3.6, 5.0, 1, {}};
    EXPECT_DOUBLE_EQ(*PriceByRule(PricingRule::Purchase, g, {}).dj, 2.0);
    EXPECT_DOUBLE_EQ(*PriceByRule(PricingRule::Sales, g, QStringLiteral("VIP价")).dj, 3.6);
    EXPECT_DOUBLE_EQ(*PriceByRule(PricingRule::Sales, g, QStringLiteral("会员价")).dj, 3.8);
    EXPECT_DOUBLE_EQ(*PriceByRule(PricingRule::Sales, g, QStringLiteral("批发价")).dj, 4.0);
    EXPECT_DOUBLE_EQ(*PriceByRule(PricingRule::Sales, g, {}).cbdj, 2.0);
    EXPECT_TRUE(PriceByRule(PricingRule::Sales, g, {}).costFromAverage);
    EXPECT_DOUBLE_EQ(*PriceByRule(PricingRule::Retail, g, {}).dj, 5.0);
    EXPECT_TRUE(PriceByRule(PricingRule::RequisitionAverage, g, {}).priceFromAverage);
    EXPECT_FALSE(PriceByRule(PricingRule::None, g, {}).dj);
}

TEST(DocumentAuditTexts, CaptionAndStatusFollowTheLevels) {
    EXPECT_EQ(AuditCaption(0, 1), QStringLiteral("审核(&O)"));
    EXPECT_EQ(AuditCaption(1, 1), QStringLiteral("审核(&O)"));
    EXPECT_EQ(AuditCaption(1, 2), QStringLiteral("二审(&O)"));
    EXPECT_EQ(AuditCaption(0, 3), QStringLiteral("一审(&O)"));
    EXPECT_EQ(AuditStatusText(1, 2), QStringLiteral("草稿"));
    EXPECT_EQ(AuditStatusText(2, 2), QStringLiteral("已审核"));
    // Levels lowered after the document was audited: it stays audited.
    EXPECT_EQ(AuditStatusText(3, 2), QStringLiteral("已审核"));
    EXPECT_TRUE(IsFullyAudited(3, 2));
}

TEST(DocumentConfigCheck, AMissingTableOrCopyPairIsAProgrammingError) {
    DocumentConfig c;
    c.headerTable = "CGSHZB";
    c.lineTable = "CGSH";
    c.objectName = "mnuCgsh";
    c.formName = "frmPurIn";
    c.caption = "采购入库单";
    c.lineSelect = "select * from CGSH where ZBID = %1";
    c.posted = true;
    c.copyPairs = DocumentConfig::ParseCopyPairs("ID,ZBID");
    EXPECT_THROW(c.Check(), DocumentConfigError);  // posted without RQ -> RQ
    c.copyPairs = DocumentConfig::ParseCopyPairs("ID,ZBID; RQ,RQ");
    EXPECT_NO_THROW(c.Check());
    c.lineTable.clear();
    EXPECT_THROW(c.Check(), DocumentConfigError);
    EXPECT_THROW(DocumentConfig::ParseCopyPairs("ID;RQ,RQ"), DocumentConfigError);
    EXPECT_EQ(GetBillPrefix("cgshzb"), "CS");
    EXPECT_EQ(GetBillPrefix("CKDBZB"), "DB");
    EXPECT_EQ(GetBillPrefix("HP"), "");
}

// A code or barcode typed with quotes must reach SQL as one literal, never as SQL of its own.
TEST(DocumentGoodsSql, TypedCodesAndBarcodesAreQuoted) {
    const QString sql = GoodsByCodeSql("X' or '1'='1", ",SX1,SX3");
    EXPECT_TRUE(sql.endsWith("where BH = 'X'' or ''1''=''1'")) << sql.toStdString();
    EXPECT_TRUE(sql.contains("TypeName,SX1,SX3 from HP H"));
    EXPECT_TRUE(GoodsByBarcodeSql("69'01", {}).endsWith("where BarCode = '69''01'"));
    EXPECT_FALSE(GoodsByCodeSql("A", ",SX1;delete from HP").contains("delete"));  // only attribute columns pass
}

// --- actionState() as a table ---

DocumentRights rightsOf(const char* items, const char* levels = "") {
    DocumentRights r;
    const QString s = QString::fromLatin1(items);
    r.canInsert = s.contains('I');
    r.canDelete = s.contains('D');
    r.canAudit = s.contains('A');
    r.canUnAudit = s.contains('U');
    r.canPrint = s.contains('P');
    for (QChar c : QString::fromLatin1(levels)) r.auditLevels << QString(c);
    return r;
}

struct StateCase {
    const char* name;
    DocumentRights rights;
    int levels;
    OpenMode mode;
    int flag;
    bool isNew, modified;
    // expected
    bool aNew, aSave, aDel, aAudit, aUnAudit, aInsert, aPrint, editable;
    const char* status;
};

TEST(DocumentActionStateTable, RightsLevelsModesAndStates) {
    const DocumentRights all = DocumentRights::All();
    const std::vector<StateCase> cases = {
        // name                         rights                lv mode              flag new    mod     New    Save   Del    Audit  UnAud  Ins    Print  edit   status
        {"draft, all rights",           all,                  1, OpenMode::Modify, 0, false, false, true,  false, true,  true,  false, true,  true,  true,  "草稿"},
        {"draft with changes",          all,                  1, OpenMode::Modify, 0, false, true,  false, true,  false, false, false, true,  false, true,  "草稿"},
        {"new document",                all,                  1, OpenMode::New,    0, true,  true,  false, true,  false, false, false, true,  false, true,  "草稿"},
        {"audited, one level",          all,                  1, OpenMode::Modify, 1, false, false, true,  false, false, false, true,  false, true,  false, "已审核"},
        {"level 1 of 2",                all,                  2, OpenMode::Modify, 1, false, false, true,  false, false, true,  true,  false, true,  false, "草稿"},
        {"levels lowered to 1, flag 2", all,                  1, OpenMode::Modify, 2, false, false, true,  false, false, false, true,  false, true,  false, "已审核"},
        {"view mode draft",             all,                  1, OpenMode::View,   0, false, false, false, false, false, false, false, false, true,  false, "草稿"},
        {"view mode audited",           all,                  1, OpenMode::View,   1, false, false, false, false, false, false, false, false, true,  false, "已审核"},
        {"view mode with changes",      all,                  1, OpenMode::View,   0, false, true,  false, false, false, false, false, false, true,  false, "草稿"},
        {"print only",                  rightsOf("P"),        1, OpenMode::Modify, 0, false, false, false, false, false, false, false, false, true,  true,  "草稿"},
        {"level 2 right at level 0",    rightsOf("IDAU", "2"), 2, OpenMode::Modify, 0, false, false, true, false, true,  false, false, false, false, true,  "草稿"},
        {"level 2 right at level 1",    rightsOf("IDAU", "2"), 2, OpenMode::Modify, 1, false, false, true, false, false, true,  true,  false, false, false, "草稿"},
        {"no unaudit right",            rightsOf("IDA", "1"), 1, OpenMode::Modify, 1, false, false, true,  false, false, false, false, false, false, false, "已审核"},
    };
    for (const StateCase& c : cases) {
        DocumentStateInputs in;
        in.rights = c.rights;
        in.auditLevels = c.levels;
        in.mode = c.mode;
        in.flag = c.flag;
        in.headerEmpty = false;
        in.newDocument = c.isNew;
        in.modified = c.modified;
        in.hasLines = true;
        const DocumentActionState s = ComputeActionState(in);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.aNew, c.aNew);
        EXPECT_EQ(s.aSave, c.aSave);
        EXPECT_EQ(s.aCancel, c.aSave);
        EXPECT_EQ(s.aDel, c.aDel);
        EXPECT_EQ(s.aAudit, c.aAudit);
        EXPECT_EQ(s.aUnAudit, c.aUnAudit);
        EXPECT_EQ(s.aInsert, c.aInsert);
        EXPECT_EQ(s.aDelete, c.aInsert);
        EXPECT_EQ(s.aPrint, c.aPrint);
        EXPECT_EQ(s.editable, c.editable);
        EXPECT_EQ(s.status, QString::fromUtf8(c.status));
        if (c.mode == OpenMode::View) {
            // Nothing that changes data in view mode.
            EXPECT_FALSE(s.aNew || s.aSave || s.aDel || s.aAudit || s.aUnAudit || s.aInsert || s.aDelete || s.aRefer ||
                         s.copyBill || s.loadLocal || s.barcode || s.editable);
        }
    }
}

TEST(DocumentActionStateTable, MovingStopsAtTheEndsAndWhenOpenedAlone) {
    DocumentStateInputs in;
    in.rights = DocumentRights::All();
    in.headerEmpty = false;
    in.atFirst = true;
    in.atLast = false;
    DocumentActionState s = ComputeActionState(in);
    EXPECT_FALSE(s.aPrior);
    EXPECT_TRUE(s.aNext);
    in.linkOpened = true;
    s = ComputeActionState(in);
    EXPECT_FALSE(s.aNext);
    in = {};
    EXPECT_FALSE(ComputeActionState(in).aDel);  // nothing shown
}

}  // namespace
}  // namespace qz::client
