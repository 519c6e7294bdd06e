// The helpers of Common against a server in process: the scratch-dataset pool and its leases, the
// one-line SQL helpers, new keys drawn by two clients at once, and the delete guard over real rows.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/DeleteCheck.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client-core/DmServerFixture.h"
#include "support/MessageCapture.h"

namespace qz::client {
namespace {

using qz::testing::MessageRequestCapture;

// Fixture over the in-process server that points the global Data at this fixture's data module for
// each test, so free helpers such as ExecSQL, GetFreeDataSet and GetNextID run against the test's
// database.
class CommonServerTest : public testing::DmServer {
protected:
    void SetUp() override {
        DmServer::SetUp();
        // The global is saved before it is replaced so TearDown can put it back. Without that,
        // later code would keep pointing at this fixture's data module after the test ends.
        previous_ = Data;
        Data = data_.get();
    }
    void TearDown() override {
        // Restored before the base teardown, the reverse of the order in SetUp.
        Data = previous_;
        DmServer::TearDown();
    }
    // An ASSERT inside a void helper returns only from this helper: a failing statement marks the
    // test failed, but the caller goes on. The message carries the statement and the error ExecSQL
    // kept.
    void sql(const QString& text) { ASSERT_TRUE(ExecSQL(text)) << text.toStdString() << ": " << lastSqlError().toStdString(); }
    ScratchDataSetPool& pool() { return data_->scratchPool(); }
    // Every member of the pool is closed and not leased.
    bool allFree() {
        // Walks indices 0 to size()-1. A member that is leased but closed counts as busy, and so
        // does one that is open but not leased.
        for (int i = 0; i < pool().size(); ++i)
            if (pool().leased(i) || pool().member(i).active()) return false;
        return true;
    }

    // Global Data as it stood before SetUp; null until SetUp runs.
    TData* previous_ = nullptr;
};

// GetFreeDataSet hands out the lowest-indexed closed member and makes a new one only when every
// member is open. Here that gives TMP0 twice, TMP1 while TMP0 is open, and TMP0 again once it
// closes, so the pool ends with two members.
TEST_F(CommonServerTest, TheFirstClosedMemberIsReusedAndAnOpenOneIsNot) {
    ClientDataSet& a = GetFreeDataSet();
    EXPECT_EQ(&GetFreeDataSet(), &a) << "nothing opened in between: the same member";
    EXPECT_EQ(a.name(), "TMP0");
    EXPECT_EQ(a.providerName, "pTmp");
    a.commandText = "select * from CK";
    a.open();
    ClientDataSet& b = GetFreeDataSet();
    EXPECT_NE(&b, &a);
    EXPECT_EQ(b.name(), "TMP1");
    a.close();
    EXPECT_EQ(&GetFreeDataSet(), &a) << "a closed member is free again before a new one is made";
    EXPECT_EQ(pool().size(), 2);
}

TEST_F(CommonServerTest, ALeaseHoldsItsMemberAndGivesItBackEvenWhenAnErrorPasses) {
    {
        // A lease marks its member busy even while the member stays closed, so two leases taken
        // back to back get different members, unlike two calls to GetFreeDataSet.
        ScratchLease first = LeaseFreeDataSet();
        ScratchLease second = LeaseFreeDataSet();  // the first is not opened, yet not handed out twice
        EXPECT_NE(&*first, &*second);
        first->commandText = "select * from CK";
        first->open();
        // An open, leased member is also skipped by the unleased getter.
        EXPECT_NE(&GetFreeDataSet(), &*first);
    }
    // Leaving the scope ends both leases, which must close the opened member as well as release
    // both members.
    EXPECT_TRUE(allFree());
    const int size = pool().size();

    // Throwing unwinds the lease's destructor, and that destructor alone has to return the opened
    // member here.
    try {
        ScratchLease lease = LeaseFreeDataSet();
        lease->commandText = "select * from CK";
        lease->open();
        throw std::runtime_error("the caller failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(allFree()) << "an exception leaked an open member";

    // Helpers whose query fails give their member back as well.
    EXPECT_ANY_THROW(RecordExists("select nosuchcolumn from CK"));
    EXPECT_ANY_THROW(GetSQLValue("selec 1"));
    EXPECT_TRUE(allFree());
    // Both failing helpers together may grow the pool by at most one member. That holds only if
    // the first returns its member before the second asks for one.
    EXPECT_LE(pool().size(), size + 1);
}

TEST_F(CommonServerTest, ExecSQLKeepsTheServersErrorAndShowsNothing) {
    // Records message requests so the test can check that a failed ExecSQL raises no dialog.
    MessageRequestCapture shown;
    EXPECT_FALSE(ExecSQL("update NoSuchTable set MC='x'"));
    EXPECT_TRUE(lastSqlError().contains("NoSuchTable", Qt::CaseInsensitive)) << lastSqlError().toStdString();
    // Inserting ID 1 again breaks the key that CK already holds, a second kind of server error.
    EXPECT_FALSE(ExecSQL("insert into CK(ID,XH,MC) values (1,1,'重复')"));  // the key exists
    EXPECT_FALSE(lastSqlError().isEmpty());
    EXPECT_TRUE(shown.shown.empty());

    EXPECT_TRUE(ExecSQL("update CK set MC='主仓' where ID=1"));
    EXPECT_TRUE(lastSqlError().isEmpty()) << "a success clears the kept error";
    EXPECT_EQ(GetSQLValue("select MC from CK where ID=1").asText(), "主仓");
    EXPECT_TRUE(allFree());
}

// With no row, GetSQLValue still answers by the column's kind: empty text for a text column, a
// non-null zero for numeric columns, and null for the date column RQ.
TEST_F(CommonServerTest, GetSQLValueAnswersByColumnKindWithoutARow) {
    EXPECT_EQ(GetSQLValue("select MC from CK where ID=1").asText(), "总仓库");
    EXPECT_EQ(GetSQLValue("select ID from CK where ID=1").asInteger(), 1);

    const Value text = GetSQLValue("select MC from CK where ID=99");
    EXPECT_EQ(text.type(), Value::Type::Text);
    EXPECT_EQ(text.asText(), "");
    // ID, F1 and ZT are numeric columns across two tables, and each must give 0, not null.
    for (const char* q : {"select ID from CK where ID=99", "select F1 from CK where ID=99", "select ZT from DQ where ID=99"}) {
        const Value v = GetSQLValue(q);
        EXPECT_FALSE(v.isNull()) << q;
        EXPECT_EQ(v.asFloat(), 0) << q;
    }
    EXPECT_TRUE(GetSQLValue("select RQ from Inv_ItemList where ID=99").isNull());

    EXPECT_TRUE(RecordExists("select * from CK"));
    EXPECT_FALSE(RecordExists("select * from CK where ID=99"));
}

TEST_F(CommonServerTest, AssignFieldsFromSQLCopiesColumnByColumn) {
    // The target holds one posted row with a date, so the later calls show which fields they
    // touch.
    ClientDataSet target("Target");
    target.addField("Name", FieldKind::String, 20);
    target.addField("No", FieldKind::Integer);
    target.addField("RQ", FieldKind::Date);
    target.createDataSet();
    target.append();
    target.fieldByName("RQ").setAsString("2024-01-02");
    target.post();

    // Columns map to the listed field names in order, MC to Name and XH to No. A found row leaves
    // the target in Edit state without posting.
    EXPECT_TRUE(AssignFieldsFromSQL("select MC, XH from CK where ID=1", target, "Name;No", false));
    EXPECT_EQ(target.state(), DataSetState::Edit);
    EXPECT_EQ(target.fieldByName("Name").asString(), "总仓库");
    EXPECT_EQ(target.fieldByName("No").asInteger(), 1);
    target.post();

    // With no row and clearing off, the call returns false and changes nothing.
    EXPECT_FALSE(AssignFieldsFromSQL("select MC, XH from CK where ID=99", target, "Name;No", false));
    EXPECT_EQ(target.fieldByName("Name").asString(), "总仓库") << "no row and no clearing: untouched";

    // With clearing on, each listed field is reset by kind: text to empty and integer to 0 (not
    // null). The date field keeps its value.
    EXPECT_FALSE(AssignFieldsFromSQL("select MC, XH, BZ from CK where ID=99", target, "Name;No;RQ", true));
    EXPECT_EQ(target.fieldByName("Name").asString(), "");
    EXPECT_FALSE(target.fieldByName("No").isNull());
    EXPECT_EQ(target.fieldByName("No").asInteger(), 0);
    EXPECT_EQ(target.fieldByName("RQ").asString(), "2024-01-02") << "a date field is left as it was";
    // Cancel drops the cleared edit, so the dataset ends as it was last posted.
    target.cancel();
    EXPECT_TRUE(allFree());
}

TEST_F(CommonServerTest, GetItemTypeByNameQuotesTheName) {
    // The doubled quote stores a name holding one apostrophe, so the lookup must quote the name
    // the same way to find it.
    sql("insert into Pub_ItemType(ItemType,TypeName,ParentCode) values (5,'O''Neil类',0)");
    EXPECT_EQ(GetItemTypeByName("O'Neil类"), "5");
    EXPECT_EQ(GetItemTypeByName("无此类"), "");
    // A name built to widen the condition matches no row, which shows the value is quoted as text.
    EXPECT_EQ(GetItemTypeByName("' or ''='"), "");
}

// GetNextID returns Max(key)+1 but also skips numbers it has already handed out for that table. CK
// starts with one row, hence 2 and then 3.
TEST_F(CommonServerTest, GetNextIDIsMaxPlusOneAndNeverHandedOutTwice) {
    EXPECT_EQ(GetNextID("CK"), 2);
    EXPECT_EQ(GetNextID("CK"), 3) << "a number not yet saved is not handed out again";
    sql("insert into CK(ID,XH,MC) values (50,50,'五十')");
    EXPECT_EQ(GetNextID("CK"), 51) << "rows saved meanwhile: Max(ID)+1 again";
    EXPECT_EQ(GetNextID("DQ"), 2) << "each table has its own numbers";
    // Only the exact spelling pub_ItemType uses ItemType as its key column. On an empty table the
    // result is 1.
    EXPECT_EQ(GetNextID("pub_ItemType"), 1) << "an empty table starts at 1";
    sql("insert into Pub_ItemType(ItemType,TypeName,ParentCode) values (7,'七',0)");
    EXPECT_EQ(GetNextID("pub_ItemType"), 8) << "numbered by ItemType";
    EXPECT_ANY_THROW(GetNextID("Pub_ItemType")) << "another spelling asks for Max(ID), which the table has not";
    // A name carrying trailing SQL, AppUserPassword and an unknown table each throw instead of
    // returning a number.
    EXPECT_ANY_THROW(GetNextID("CK where 1=0 --"));
    EXPECT_ANY_THROW(GetNextID("AppUserPassword"));
    EXPECT_ANY_THROW(GetNextID("NoSuchTable"));
}

TEST_F(CommonServerTest, TwoClientsAddingRowsAtOnceGetDifferentIDs) {
    constexpr int kEach = 20;
    // Two separate logins, one per thread, so the draws race through the server rather than
    // through one shared connection.
    std::unique_ptr<wire::RemoteConnection> conns[2] = {login(), login()};
    std::vector<std::int64_t> drawn[2];
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            // Each thread appends only to its own vector, so the threads need no lock between
            // them.
            for (int i = 0; i < kEach; ++i) drawn[t].push_back(GetNextID("KH", *conns[t]));
        });
    for (auto& th : threads) th.join();
    std::set<std::int64_t> all;
    for (const auto& d : drawn) all.insert(d.begin(), d.end());
    // The draws must be 2*kEach distinct values running from 2 to 2*kEach+1, that is, the whole
    // run with no gap and no repeat.
    EXPECT_EQ(all.size(), std::size_t(2 * kEach));
    EXPECT_EQ(*all.begin(), 2);
    EXPECT_EQ(*all.rbegin(), 2 * kEach + 1);
    // Both clients save their rows: no key collides.
    for (std::int64_t id : all) sql(QStringLiteral("insert into KH(ID,BH,MC) values (%1,'%1','客户')").arg(id));
}

// Adds rows that some warehouses, goods, customers, suppliers and one user group are referred to
// by, alongside rows nothing refers to, for the delete guard to tell apart.
class DeleteGuardTest : public CommonServerTest {
protected:
    void SetUp() override {
        CommonServerTest::SetUp();
        // Warehouse 2 used by a requisition, 3 only as a transfer's destination, 4 unused.
        sql("insert into CK(ID,XH,MC) values (2,2,'二仓')");
        sql("insert into CK(ID,XH,MC) values (3,3,'三仓')");
        sql("insert into CK(ID,XH,MC) values (4,4,'四仓')");
        sql("insert into LLZB(ID,CKID) values (1,2)");
        sql("insert into CKDBZB(ID,DCCID,DRCID) values (1,1,3)");
        // Goods 1 only in the stock ledger, 2 only on a sales-return line, 3 unused.
        for (int id = 1; id <= 3; ++id) sql(QStringLiteral("insert into HP(ID,BH,PM) values (%1,'%1','货%1')").arg(id));
        sql("insert into Inv_ItemList(RQ,BillType,Flag,HPID,SL,CKID) values (#2024-01-05#,'CS',1,1,10,1)");
        sql("insert into XSTH(RECID,ZBID,HH,HPID) values ('r1',1,1,2)");
        // Customer 2 only on a receipt, 3 unused; supplier 1 only on a payment, 2 unused.
        sql("insert into KH(ID,BH,MC) values (2,'2','乙')");
        sql("insert into KH(ID,BH,MC) values (3,'3','丙')");
        sql("insert into XSSKZB(ID,KHID) values (1,2)");
        sql("insert into GYS(ID,BH,MC) values (1,'1','供甲')");
        sql("insert into GYS(ID,BH,MC) values (2,'2','供乙')");
        sql("insert into CGFKZB(ID,GYSID) values (1,1)");
        // A user in two groups, one of whose names holds a quote.
        sql("insert into AppUser(ID,uCode,uName,gID,gName) values (9,'U9','九','(1,2)','甲组,O''Brien组')");
    }
};

TEST_F(DeleteGuardTest, ARowStillUsedIsRefusedWithTheKindsMessage) {
    // The kinds CK and ck, CUST and cust show that case is ignored. 'Brien组' and '组' are parts of
    // a listed name and must not match, so names are compared as whole list members.
    struct Case {
        const char* kind;
        const char* id;
        bool refused;
        const char* message;
    } cases[] = {
        {"CK", "2", true, "仓库可能被单据引用,不能删除！"},
        {"ck", "3", true, "仓库可能被单据引用,不能删除！"},  // a transfer's destination
        {"CK", "1", true, "仓库可能被单据引用,不能删除！"},  // ledger and transfer source
        {"CK", "4", false, ""},
        {"HP", "1", true, "该数据已被引用,不能删除！"},  // the stock ledger
        {"HP", "2", true, "该数据已被引用,不能删除！"},  // a return line
        {"HP", "3", false, ""},
        {"CUST", "2", true, "该数据已被引用,不能删除！"},  // a receipt
        {"cust", "3", false, ""},
        {"PUR", "1", true, "该数据已被引用,不能删除！"},  // a payment
        {"PUR", "2", false, ""},
        {"YHZ", "O'Brien组", true, "用户组被【用户管理】引用,不能删除！"},
        {"YHZ", "甲组", true, "用户组被【用户管理】引用,不能删除！"},
        {"YHZ", "Brien组", false, ""},
        {"YHZ", "组", false, ""},
    };
    for (const auto& c : cases) {
        MessageRequestCapture shown;
        // True means the row is still referred to and the delete is refused, with exactly one
        // warning shown.
        EXPECT_EQ(CheckDeleteAllowed(c.kind, QString::fromUtf8(c.id)), c.refused) << c.kind << " " << c.id;
        if (c.refused) {
            ASSERT_EQ(shown.shown.size(), 1u) << c.kind << " " << c.id;
            EXPECT_EQ(shown.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(shown.shown[0].caption, "资料删除失败");
            EXPECT_EQ(shown.shown[0].icon, MsgIcon::Warning);
        } else {
            EXPECT_TRUE(shown.shown.empty()) << c.kind << " " << c.id;
        }
        // HasDetailRecords must give the same answer as the check that shows the warning.
        EXPECT_EQ(HasDetailRecords(c.kind, QString::fromUtf8(c.id)), c.refused) << c.kind << " " << c.id;
    }
    EXPECT_TRUE(allFree());
}

TEST_F(DeleteGuardTest, AnEmptyIDStopsTheActionWithoutAQuery) {
    MessageRequestCapture shown;
    const int members = pool().size();
    // An empty ID throws Abort after one error message and before any query runs, so the pool
    // neither grows nor keeps a busy member.
    EXPECT_THROW(CheckDeleteAllowed("HP", ""), Abort);
    ASSERT_EQ(shown.shown.size(), 1u);
    EXPECT_EQ(shown.shown[0].text, "请选择网格内一条记录！");
    EXPECT_EQ(shown.shown[0].caption, "资料删除");
    EXPECT_EQ(shown.shown[0].icon, MsgIcon::Error);
    EXPECT_EQ(pool().size(), members);
    EXPECT_TRUE(allFree()) << "no query ran";
}

TEST_F(DeleteGuardTest, EveryKindsQueryRunsOnTheSchema) {
    // A table or column misspelt in the catalogue fails here, not in front of a clerk.
    for (const QString& kind : DeleteKinds()) {
        // YHZ is keyed by group name, so it gets a name. Every other kind gets a numeric ID no row
        // uses, so each query must run on the schema and find nothing.
        const QString id = kind == u"YHZ" ? QStringLiteral("无此组") : QStringLiteral("999999");
        EXPECT_FALSE(HasDetailRecords(kind, id)) << kind.toStdString() << ": " << DeleteCheckSql(kind, id).toStdString();
    }
    // A non-numeric ID for a numerically keyed kind throws SqlValueError instead of reaching the
    // server.
    EXPECT_THROW(CheckDeleteAllowed("HP", "1' or '1'='1"), SqlValueError);
}

TEST_F(DeleteGuardTest, DetailTablesWithTheirKeyExpression) {
    // Tables are separated by "; ", and each one is tried with [ID] in the key expression replaced
    // by the value. Goods 2 appears only on XSTH, which is in this list.
    const QString tables = "CGDD; CGSH; CGTH; XSDD; XSKD; XSTH; LL; TL; CPJC; QTKCBD; KCPD; CHTJ; CKDB";
    EXPECT_TRUE(HasDetailRecords(tables, "HPID = [ID]", "2"));
    EXPECT_FALSE(HasDetailRecords(tables, "HPID = [ID]", "3"));
    EXPECT_TRUE(HasDetailRecords("CGSHZB; LLZB", "CKID = [ID]", "2"));
    // A non-numeric value goes in as quoted text, so U9 matches and the crafted value matches
    // nothing.
    EXPECT_TRUE(HasDetailRecords("AppUser", "uCode = [ID]", "U9")) << "a text key is quoted";
    EXPECT_FALSE(HasDetailRecords("AppUser", "uCode = [ID]", "x' or 'a'='a"));
    // An empty table list finds nothing and returns false.
    EXPECT_FALSE(HasDetailRecords("", "HPID = [ID]", "2"));
    // A table name carrying extra SQL throws rather than running.
    EXPECT_THROW(HasDetailRecords("LL where 1=1 --", "HPID = [ID]", "2"), SqlValueError);
}

}  // namespace
}  // namespace qz::client
