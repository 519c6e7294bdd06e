// A set made before functions were added to the program gets their rows in the function tree when
// the server opens it: without them the rights editor cannot grant the new menu items to anyone,
// so only SYS could use them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "server/db/Database.h"
#include "server/schema/FunctionTree.h"
#include "tests/server/ServerFixture.h"

namespace qz::server::testing {
namespace {

class FunctionTreeUpgradeTest : public ServerFixture {
protected:
    std::map<std::string, std::string> tree(wire::RemoteConnection& c) {
        const auto p = open(c, "pTmp", "select FuncNodeNo, FuncNodeName from Sys_FuncTree_office");
        std::map<std::string, std::string> out;
        for (const auto& row : p.rows) out[row.at(0).asText()] = row.at(1).asText();
        return out;
    }
};

TEST_F(FunctionTreeUpgradeTest, AnOlderSetGetsTheMissingFunctionsAndKeepsItsOwnNames) {
    const auto& rows = schema::templateFunctionTree();
    ASSERT_GT(rows.size(), 100u);
    {
        // As an earlier build left it: no 销售管理 group, no 采购退货, and a node the firm renamed.
        db::Database db((root_ / "data" / "001" / "QzData.mdb").string());
        db.execute("delete from Sys_FuncTree_office where FuncNodeNo like '08%' or FuncNodeNo = '0412'");
        db.execute("update Sys_FuncTree_office set FuncNodeName = '进货入库' where FuncNodeNo = '0402'");
    }
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        auto c = login();
        const auto t = tree(*c);
        EXPECT_EQ(t.size(), rows.size()) << "a row missing or added twice";
        EXPECT_EQ(t.count("0800") ? t.at("0800") : "", "销售管理");
        EXPECT_EQ(t.count("0804") ? t.at("0804") : "", "销售收款");
        EXPECT_EQ(t.count("0412") ? t.at("0412") : "", "采购退货");
        EXPECT_EQ(t.count("0402") ? t.at("0402") : "", "进货入库");
    }
}

}  // namespace
}  // namespace qz::server::testing
