// The rules of the list, editor and picker bases without widgets: SQL composed from typed text,
// action states, footers, status fragments, required fields, captions, numbering, duplicate tests
// and the delete guard's statement.
#include <gtest/gtest.h>

#include <QString>

#include "client/core/DetailRecordCheck.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/ComEditModel.h"
#include "client/ui/ComHelpModel.h"
#include "client/ui/ComJbzlModel.h"

using namespace qz;
using namespace qz::client;

// Typed text is taken literally: a quote never breaks the statement, "%" and "_" never widen it,
// and the conditions are bracketed so that an "or" cannot escape the list's own conditions.
TEST(QuickSearchWhere, TypedTextIsLiteral) {
    const std::vector<QuickSearchColumn> cols = {{"bh", LikeMatch::StartsWith},
                                                 {"pm", LikeMatch::StartsWith},
                                                 {"zjm", LikeMatch::StartsWith, true}};
    struct Case {
        QString text, expected;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"ab", R"( and (bh like 'ab%' escape '\' or pm like 'ab%' escape '\' or zjm like 'AB%' escape '\'))"},
        {"O'B", R"( and (bh like 'O''B%' escape '\' or pm like 'O''B%' escape '\' or zjm like 'O''B%' escape '\'))"},
        {"50%", R"( and (bh like '50\%%' escape '\' or pm like '50\%%' escape '\' or zjm like '50\%%' escape '\'))"},
        {"a_b\\", R"( and (bh like 'a\_b\\%' escape '\' or pm like 'a\_b\\%' escape '\' or zjm like 'A\_B\\%' escape '\'))"},
        {"钢", R"( and (bh like '钢%' escape '\' or pm like '钢%' escape '\' or zjm like '钢%' escape '\'))"},
    };
    // Each case prints its text on failure, so a failing row can be identified.
    for (const Case& c : cases) EXPECT_EQ(QuickSearchWhere(c.text, cols), c.expected) << c.text.toStdString();
    // Contains puts a % on both sides of the text, and the column name is used as given, prefix
    // included.
    EXPECT_EQ(QuickSearchWhere("x", {{"c.MC", LikeMatch::Contains}}), R"( and (c.MC like '%x%' escape '\'))");
}

TEST(PickerFilter, HintsChooseContainsOrStartsWith) {
    struct Case {
        std::vector<PickerFilterInput> inputs;
        QString expected;
    } cases[] = {
        {{{"%K.MC", "钢"}}, R"( and K.MC like '%钢%' escape '\')"},
        {{{"K.BH", "01"}}, R"( and K.BH like '01%' escape '\')"},
        {{{"K.BH", ""}, {"", "x"}, {"%", "y"}}, ""},  // no text or no column: no condition
        {{{"K.BH", "0'1"}, {"%LXR", "5%"}}, R"( and K.BH like '0''1%' escape '\' and LXR like '%5\%%' escape '\')"},
    };
    // The base filter always comes first, and each input with both a column and text appends an
    // "and" condition. A leading % on the column selects contains and is stripped, as "%LXR"
    // becoming "LXR like '%5\%%'" shows; otherwise the match is starts-with. A column of only "%"
    // adds nothing.
    for (const Case& c : cases) EXPECT_EQ(PickerFilter(" and not K.ZT", c.inputs), " and not K.ZT" + c.expected);
}

TEST(PickerFieldCopies, TargetsTakeSourcesByPosition) {
    EXPECT_EQ(PickerFieldCopies("KHID;aKHMC", "ID;MC"),
              (std::vector<PickerFieldCopy>{{"KHID", "ID"}, {"aKHMC", "MC"}}));
    // A longer target list copies same-named fields for the rest.
    EXPECT_EQ(PickerFieldCopies("KHID;aKHMC;PriceLevel", "ID;MC"),
              (std::vector<PickerFieldCopy>{{"KHID", "ID"}, {"aKHMC", "MC"}, {"PriceLevel", "PriceLevel"}}));
    // An empty source entry copies the same-named field, so ";X" maps A to A and B to X.
    EXPECT_EQ(PickerFieldCopies("A;B", ";X"), (std::vector<PickerFieldCopy>{{"A", "A"}, {"B", "X"}}));
}

// Modify and delete need a row; a non-zero Tag switches an action off whatever the rows.
TEST(ListActionStates, TagsAndRows) {
    // The four-case table sets a tags tuple and a has-rows flag against the expected six states.
    // Without rows, the second and third states switch off. Each non-zero tag turns its own action
    // off, whether or not there are rows.
    struct Case {
        ListActionTags tags;
        bool rows;
        ListActionStates expected;
    } cases[] = {
        {{}, true, {true, true, true, true, true, true}},
        {{}, false, {true, false, false, true, true, true}},
        {{1, 1, 0, 0, 0}, true, {false, false, true, true, true, true}},  // the operation log
        {{0, 0, 1, 1, 1}, true, {true, true, false, false, false, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(ListActionStatesFor(c.tags, c.rows), c.expected);
}

TEST(ListFooterPlan, AmountsAndQuantitiesOutsideMasterData) {
    // A caption with 资料 is treated as master data and gets no footer, even though it has amount
    // and quantity columns.
    const ListFooterPlan none = ListFooterPlanFor("仓库资料", {"ID", "JE", "SL"});
    EXPECT_EQ(none.footerRows, 0);
    EXPECT_TRUE(none.footers.empty());

    // Column 0 gets static "合计", JE in column 2 gets a Sum, and HJSL gets a footer. RQ and BZ get
    // none, giving three footers in all.
    const ListFooterPlan docs = ListFooterPlanFor("采购入库单总表", {"DJBH", "RQ", "JE", "HJSL", "BZ"});
    EXPECT_EQ(docs.footerRows, 1);
    EXPECT_TRUE(docs.sumListActive);
    ASSERT_EQ(docs.footers.size(), 3u);
    EXPECT_EQ(docs.footers[0].column, 0);
    EXPECT_EQ(docs.footers[0].footer.valueType, FooterValueType::StaticText);
    EXPECT_EQ(docs.footers[0].footer.text, "合计");
    EXPECT_EQ(docs.footers[1].column, 2);
    EXPECT_EQ(docs.footers[1].footer.valueType, FooterValueType::Sum);
    EXPECT_EQ(docs.footers[2].footer.fieldName, "HJSL");

    // Quantities alone show no footer row; an amount in the first column gives way to "合计".
    EXPECT_EQ(ListFooterPlanFor("库存", {"MC", "SL"}).footerRows, 0);
    const ListFooterPlan first = ListFooterPlanFor("费用", {"JE", "MC"});
    ASSERT_EQ(first.footers.size(), 1u);
    EXPECT_EQ(first.footers[0].footer.text, "合计");
}

TEST(ListRules, StatusTabsCaptionsAndTree) {
    // Tab 0 adds no condition, tab 1 excludes the given flag value, and tab 2 keeps only that
    // value.
    EXPECT_EQ(StatusWhere(0, 3), "");
    EXPECT_EQ(StatusWhere(1, 3), " and uFlag <>3");
    EXPECT_EQ(StatusWhere(2, 3), " and uFlag=3");
    EXPECT_TRUE(IsMasterDataCaption("仓库资料"));
    EXPECT_TRUE(IsMasterDataCaption("客户选择"));
    EXPECT_FALSE(IsMasterDataCaption("采购入库单总表"));
    // frmHp and frmYg show the left tree, while frmStockCode does not, even with a master-data
    // caption.
    EXPECT_TRUE(ShowsLeftTree("frmHp", "货品资料"));
    EXPECT_TRUE(ShowsLeftTree("frmYg", "员工资料"));
    EXPECT_FALSE(ShowsLeftTree("frmStockCode", "仓库资料"));
}

// "ID" is not required because "BMID" is: names compare whole.
TEST(RequiredFields, WholeNames) {
    // Names are split on ';', trimmed and compared whole and case-insensitively, and text() lists
    // them each followed by ';'.
    const RequiredFields r("MC;BMID");
    EXPECT_TRUE(r.contains("mc"));
    EXPECT_TRUE(r.contains("BMID"));
    EXPECT_FALSE(r.contains("ID"));
    EXPECT_FALSE(r.contains("M"));
    EXPECT_EQ(r.text(), "MC;BMID;");
    EXPECT_TRUE(RequiredFields("").isEmpty());
    EXPECT_TRUE(RequiredFields(" bh ; xm ;").contains("XM"));
}

TEST(RequiredFields, MissingValuesByKind) {
    ClientDataSet ds;
    ds.addField("MC", FieldKind::String, 10);
    ds.addField("BMID", FieldKind::Integer);
    ds.addField("JE", FieldKind::Float);
    ds.addField("RQ", FieldKind::Date);
    ds.addField("ZT", FieldKind::Boolean);
    ds.createDataSet();
    ds.append();
    // On a fresh row, empty string, integer, float and date fields all count as missing, while a
    // boolean never does.
    for (const char* f : {"MC", "BMID", "JE", "RQ"}) EXPECT_TRUE(IsRequiredValueMissing(ds.fieldByName(f))) << f;
    EXPECT_FALSE(IsRequiredValueMissing(ds.fieldByName("ZT")));
    ds.fieldByName("MC").setAsString("a");
    ds.fieldByName("BMID").setAsInteger(0);  // 0 is refused even where it means something
    ds.fieldByName("JE").setAsFloat(0.5);
    ds.fieldByName("RQ").setAsString("2024-01-31");
    EXPECT_FALSE(IsRequiredValueMissing(ds.fieldByName("MC")));
    EXPECT_TRUE(IsRequiredValueMissing(ds.fieldByName("BMID")));
    EXPECT_FALSE(IsRequiredValueMissing(ds.fieldByName("JE")));
    EXPECT_FALSE(IsRequiredValueMissing(ds.fieldByName("RQ")));
    EXPECT_EQ(RequiredFieldMessage("所属部门"), "'所属部门'未录入, 请继续录入!");
}

TEST(EditorRules, CaptionsNumbersAndDuplicateTests) {
    EXPECT_EQ(EditorCaption("A", "", "仓库", "frmStockEdit"), "仓库基础资料增加");
    EXPECT_EQ(EditorCaption("I", "", "仓库", "frmStockEdit"), "仓库基础资料增加");
    EXPECT_EQ(EditorCaption("M", "", "仓库", "frmStockEdit"), "仓库基础资料修改");
    EXPECT_EQ(EditorCaption("M", "", "frmStockEdit", "frmStockEdit"), "基础资料修改");
    EXPECT_EQ(EditorCaption("A", "合同", "仓库", "frmStockEdit"), "合同");
    EXPECT_TRUE(IsNewRecordMode("A"));
    EXPECT_FALSE(IsNewRecordMode("M"));
    EXPECT_EQ(NewIdSql("CK"), "select iif(isnull(max(ID)), 1, max(ID)+1) from CK");
    // Ids are zero-padded to four digits, and longer ids are kept as they are.
    EXPECT_EQ(CodeOfId(1), "0001");
    EXPECT_EQ(CodeOfId(12345), "12345");
    // The text is split at the first '|', so a '|' inside the SQL literal stays in the statement.
    const auto t = ParseDuplicateValue("【仓库名称】|select MC from CK where  MC= 'a|b' and id <> 3");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->label, "【仓库名称】");
    EXPECT_EQ(t->sql, "select MC from CK where  MC= 'a|b' and id <> 3");
    // Text without '|' yields no test.
    EXPECT_FALSE(ParseDuplicateValue("no test"));
    EXPECT_EQ(DuplicateMessage("【仓库名称】"), "【仓库名称】不能重复，请重新输入！");
}

TEST(DetailRecordCheck, OneStatementOverTheTables) {
    // The table list is split on ';', trimmed, and blank entries are skipped. Then [ID] is
    // replaced by the value, an integer unquoted or a string quoted with its quotes doubled, and
    // the per-table queries are joined by union.
    const auto checks = DetailChecks("CGSHZB; LLZB;  ;KCPDZB", "CKID = [ID]");
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(DetailRecordSql(checks, Value(std::int64_t{7})),
              " select top 1 1 from CGSHZB where CKID = 7 union  select top 1 1 from LLZB where CKID = 7 union "
              " select top 1 1 from KCPDZB where CKID = 7");
    EXPECT_EQ(DetailRecordSql({{"AppUserGroup", "gMemo = [ID]"}}, Value("1'1")),
              " select top 1 1 from AppUserGroup where gMemo = '1''1'");
    // An empty condition yields no checks, even when a table is named.
    EXPECT_TRUE(DetailChecks("CGSHZB", "").empty());
}
