// The conditions the report filter controls add to a report's query.
#include <gtest/gtest.h>

#include "client/business/reports/ReportFilter.h"

namespace qz::client {
namespace {

// Each row: a control's name, text and ID list, and the condition it must give. A wrong row is
// a report that ignores a filter, filters on the wrong column, or lets typed text into the SQL.
TEST(ReportFilterTest, EachControlGivesItsCondition) {
    const ItemTypeLookup types = [](const QString& name) {
        return name == QStringLiteral("钢材") ? QStringLiteral("2") : name == QStringLiteral("坏") ? QStringLiteral("1 or 1=1") : QString();
    };
    struct Case {
        const char* name;
        const char* text;
        const char* ids;
        const char* condition;
    };
    const Case cases[] = {
        {"CombItem", "所有", "", ""},
        {"CombItem", "  ", "", ""},
        {"CombItem", "螺丝", "", " and H.PM like '%螺丝%' escape '\\'"},
        {"CombItem", "50%_x", "", " and H.PM like '%50\\%\\_x%' escape '\\'"},
        {"CombItemType", "钢材", "", " and  (L.ItemType= 2 or L.ItemType In( select ItemType from Pub_ItemType where ParentCode=2))"},
        {"CombItemType", "没有", "", " and 1=0"},  // no category of that name: no row, not the top-level ones
        {"CombItemType", "坏", "", " and 1=0"},
        {"CombVendor", "甲'乙", "", " and K.MC = '甲''乙'"},
        {"CombVIPCardID", "007", "", " and P.VIPCardID ='007'"},
        {"CombVIPName", "王", "", " and P.VIPName ='王'"},
        {"CombDept", "生产部", "", ""},
        {"CombKH", "丙客户", "", ""},
        {"RzButtonEdit_Stock", "总仓,分仓", "(1,2)", " and C.Id in (1,2)"},
        {"RzButtonEdit_Stock", "总仓", "1", " and C.Id in (1)"},
        {"RzButtonEdit_Stock", "所有", "(1,2)", ""},
        {"RzButtonEdit_Stock", "全部", "(0)", ""},
        {"RzButtonEdit_Stock", "x", "(1);delete from HP", ""},
        {"RzButtonEdit_KH", "丙客户", "5", " and K.Id = 5"},
        {"RzButtonEdit_KH", "丙客户", "(5)", " and K.Id in (5)"},
        {"RzButtonEdit_GYS", "甲,乙", "(1,2)", " and K.Id in (1,2)"},
        {"RzButtonEdit_VIP", "王", "(3)", " and V.Id in (3)"},
        {"RzButtonEdit_ItemNO", "A01", "", " and H.BH ='A01'"},
        {"RzButtonEdit_ItemNO", "A'01", "", " and H.BH ='A''01'"},
        {"RzButtonEdit_Emp", "张三", "1", " and Y.XM  = '张三'"},
        {"RzButtonEdit_ItemInfor", "规格 包含 M6", "(H.GG like '%M6%')", " and (H.GG like '%M6%')"},
        {"RzButtonEdit_ItemInfor", "A01%' escape '\\')", "", ""},  // the text shown is never SQL
        {"RzButtonEdit_Dept", "生产部", "1", ""},
        {"combitem", "螺丝", "", ""},  // conditions match names exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.text);
        EXPECT_EQ(ReportFilterFragment({QString::fromUtf8(c.name), QString::fromUtf8(c.text), QString::fromUtf8(c.ids)}, types),
                  QString::fromUtf8(c.condition));
    }
}

// Lists by name ignoring case; the scoped lists take the user's scope.
TEST(ReportFilterTest, CombosListTheirMasterData) {
    FilterListScope scope;
    scope.deptFrom = " (select * from BM where ID in (1)) C ";
    EXPECT_EQ(FilterComboListSQL("COMBITEM"), "select PM from HP order by PM");
    EXPECT_EQ(FilterComboListSQL("CombIteMType"), " select TypeName from Pub_ItemType order by TypeName ");
    EXPECT_EQ(FilterComboListSQL("CombDept", scope), "select MC from (select * from BM where ID in (1)) C  order by MC");
    EXPECT_EQ(FilterComboListSQL("CombVender"), "select MC from (select MC from KH  union all select MC from GYS) a order by MC");
    EXPECT_EQ(FilterComboListSQL("CombYWLX"), "");
}

}  // namespace
}  // namespace qz::client
