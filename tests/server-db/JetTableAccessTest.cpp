// Which tables a statement reads and writes, from its parse: every position a table can take.
#include <gtest/gtest.h>

#include <algorithm>

#include "server/db/Database.h"
#include "server/db/JetTableAccess.h"

namespace qz::db {
namespace {

// Takes a copy and sorts it, so the order in which the parser reports tables does not matter.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(JetTableAccess, FindsEveryTableInEveryPosition) {
    struct Case {
        const char* sql;
        std::vector<std::string> reads, writes;
    };
    // The cases place tables in joins, nested joins, derived tables, subqueries in WHERE, SELECT
    // and HAVING, unions, and the targets of INTO, INSERT, UPDATE, DELETE, CREATE and DROP. In the
    // alias-join form "a inner join b", the aliases are not counted as tables, and a statement's
    // target is listed only under writes.
    const std::vector<Case> cases = {
        {"select * from KH", {"KH"}, {}},
        {"select a.* from [KH] a left join (YG y inner join BM b on y.BMID=b.ID) on a.YWY=y.ID", {"BM", "KH", "YG"}, {}},
        {"select a.ID from KH a, YG b, a inner join b on a.ID=b.ID", {"KH", "YG"}, {}},
        {"select * from (select top 1 * from HP) x", {"HP"}, {}},
        {"select ID from KH where ID in (select KHID from XSKDZB) and exists (select 1 from CK)", {"CK", "KH", "XSKDZB"}, {}},
        {"select (select max(ID) from GYS) as m, iif(1=1, (select min(ID) from CK), 0) as n from KH", {"CK", "GYS", "KH"}, {}},
        {"select ID from KH union select ID from GYS union all select ID from (select ID from YG)", {"GYS", "KH", "YG"}, {}},
        {"select count(*) from KH group by BH having count(*) > (select count(*) from HP) order by 1", {"HP", "KH"}, {}},
        {"select * into NewTable from KH", {"KH"}, {"NewTable"}},
        {"insert into KH (ID, MC) select ID, MC from GYS", {"GYS"}, {"KH"}},
        {"insert into KH (ID, MC) values (1, (select max(MC) from YG))", {"YG"}, {"KH"}},
        {"update KH set MC = (select max(MC) from YG) where ID in (select ID from GYS)", {"GYS", "YG"}, {"KH"}},
        {"delete from KH where exists (select * from XSKDZB where KHID = KH.ID)", {"XSKDZB"}, {"KH"}},
        {"delete * from KH", {}, {"KH"}},
        {"create table rpt_Work (ID integer)", {}, {"rpt_Work"}},
        {"drop table rpt_Work", {}, {"rpt_Work"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // tableAccessOf works from the statement text alone; no database is opened.
        const TableAccess a = tableAccessOf(c.sql);
        EXPECT_EQ(sorted(a.reads), sorted(c.reads));
        EXPECT_EQ(sorted(a.writes), sorted(c.writes));
    }
}

TEST(JetTableAccess, ComparesNamesIgnoringCaseAndQuoting) {
    // The target is bracketed and upper case and the subquery table is lower case, while the
    // checks use mixed case.
    const TableAccess a = tableAccessOf("update [APPUSER] set uName = 'x' where ID in (select ID from appuserpassword)");
    EXPECT_TRUE(a.writesTo("AppUser"));
    // A table that is only written is not reported as read.
    EXPECT_FALSE(a.readsFrom("AppUser"));
    // touches is true for a table that is read or written.
    EXPECT_TRUE(a.touches("AppUserPassword"));
    EXPECT_FALSE(a.touches("AppUserGroup"));
}

TEST(JetTableAccess, TextThatDoesNotParseIsAnError) {
    // More than one statement is rejected, as is a statement cut short.
    EXPECT_THROW(tableAccessOf("select * from KH; delete from KH"), TranslateError);
    EXPECT_THROW(tableAccessOf("select from"), TranslateError);
}

}  // namespace
}  // namespace qz::db
