// What one connection may hold and take, with small limits from QzServer.ini: open cursors, read
// snapshots that would keep the WAL from being checkpointed, statement time. And the edge of the
// server: client text before a login, invalid UTF-8, paths in error messages, deleting a set
// that does not exist.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "ServerFixture.h"
#include "server/GuardedObject.h"

namespace qz::server::testing {
namespace {

using wire::ChangeLog;
using wire::ChangeRow;
using wire::FieldValue;
using wire::UpdateKind;

class RequestLimitsTest : public ServerFixture {
protected:
    RequestLimitsTest() {
        serverIni_ =
            "[Limits]\nCursorsPerConnection=3\nCursorHoldSeconds=0.2\nCursorMemoryMB=0.05\nStatementSeconds=0.3\n";
    }

    // KH holds customers 1..n (1 is the seeded walk-in customer).
    void fillCustomers(wire::RemoteConnection& c, int n) {
        wire::BatchRequest batch{"pTmp", {}};
        for (int i = 2; i <= n; ++i)
            batch.statements.push_back("insert into KH(ID,BH,MC) values (" + std::to_string(i) + ",'k','m')");
        ASSERT_EQ(c.executeBatch(batch).failedIndex, -1);
    }

    // Reads a cursor to its end: the ids of its first column, and the error that ended it.
    static std::string readToEnd(wire::RemoteConnection& c, wire::DataPacket p, std::vector<std::int64_t>& ids,
                                 int packet = 2) {
        for (auto& r : p.rows) ids.push_back(r[0].asInteger());
        while (!p.eof) {
            try {
                p = c.fetchNext(p.cursorId, packet);
            } catch (const std::exception& e) {
                return e.what();
            }
            for (auto& r : p.rows) ids.push_back(r[0].asInteger());
        }
        return {};
    }

    static std::vector<std::int64_t> oneTo(int n) {
        std::vector<std::int64_t> v;
        for (int i = 1; i <= n; ++i) v.push_back(i);
        return v;
    }

    std::int64_t customerCount(wire::RemoteConnection& c) {
        return open(c, "pTmp", "select count(*) as N from KH").rows[0][0].asInteger();
    }
};

// A client that opens cursor after cursor without reading them to the end holds at most the
// limit; the least recently used goes, and its reader is told so instead of getting rows.
TEST_F(RequestLimitsTest, CursorsBeyondTheLimitCloseTheLeastRecentlyUsed) {
    auto c = login();
    fillCustomers(*c, 12);
    const std::string sql = "select ID from KH order by ID";
    auto a = open(*c, "pTmp", sql, 2);
    auto b = open(*c, "pTmp", sql, 2);
    auto d = open(*c, "pTmp", sql, 2);
    auto aNext = c->fetchNext(a.cursorId, 2);  // a is now used more recently than b
    auto e = open(*c, "pTmp", sql, 2);

    std::vector<std::int64_t> ids;
    EXPECT_NE(readToEnd(*c, b, ids).find("打开的数据集过多"), std::string::npos);
    for (auto* p : {&d, &e}) {
        ids.clear();
        EXPECT_EQ(readToEnd(*c, *p, ids), "");
        EXPECT_EQ(ids, oneTo(12));
    }
    ids = {1, 2};
    EXPECT_EQ(readToEnd(*c, aNext, ids), "");
    EXPECT_EQ(ids, oneTo(12));

    // Cursors read to their end or closed by the client leave room for new ones.
    for (int i = 0; i < 5; ++i) c->closeCursor(open(*c, "pTmp", sql, 2).cursorId);
    auto f = open(*c, "pTmp", sql, 2), g = open(*c, "pTmp", sql, 2), h = open(*c, "pTmp", sql, 2);
    for (auto* p : {&f, &g, &h}) {
        ids.clear();
        EXPECT_EQ(readToEnd(*c, *p, ids), "");
        EXPECT_EQ(ids.size(), 12u);
    }
}

// A grid left open on its first packet held a read snapshot for good, and no checkpoint could
// empty the WAL while others wrote. After the hold time its rest is in memory: the checkpoint
// goes through and the grid still reads every row as of its opening.
TEST_F(RequestLimitsTest, AHeldCursorGivesUpItsSnapshotAndKeepsItsRows) {
    auto reader = login();
    auto writer = login();
    fillCustomers(*writer, 30);
    auto grid = open(*reader, "pTmp", "select ID from KH order by ID", 5);
    ASSERT_FALSE(grid.eof);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // hold time and a round of the watch
    for (int i = 31; i <= 80; ++i)
        exec(*writer, "insert into KH(ID,BH,MC) values (" + std::to_string(i) + ",'k','m')");

    const auto file = root_ / "data" / "001" / "QzData.mdb";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    int busy = -1;
    sqlite3_exec(
        raw, "PRAGMA wal_checkpoint(TRUNCATE)",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            return 0;
        },
        &busy, nullptr);
    sqlite3_close(raw);
    EXPECT_EQ(busy, 0) << "a reader still holds an old snapshot";
    EXPECT_EQ(std::filesystem::file_size(file.string() + "-wal"), 0u);

    std::vector<std::int64_t> ids;
    EXPECT_EQ(readToEnd(*reader, grid, ids), "");
    EXPECT_EQ(ids, oneTo(30)) << "the rows as of the opening, each once";
}

// The rest of a held cursor is kept only within the connection's memory bound: the rows that fit
// come first, then an error, never a result that looks complete.
TEST_F(RequestLimitsTest, ARestBeyondTheMemoryBoundEndsWithAnError) {
    auto c = login();
    fillCustomers(*c, 40);
    auto p = open(*c, "pTmp", "select a.ID * 100 + b.ID as N from KH a, KH b order by a.ID, b.ID", 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    std::vector<std::int64_t> ids;
    const std::string failure = readToEnd(*c, p, ids, 100);
    EXPECT_NE(failure.find("其余记录过多"), std::string::npos) << failure;
    EXPECT_GT(ids.size(), 10u);
    EXPECT_LT(ids.size(), 1600u);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], std::int64_t((i / 40 + 1) * 100 + i % 40 + 1)) << "row " << i;
}

// A statement past the time limit is interrupted with a clear message; what it wrote is rolled
// back and the connection serves the next request.
TEST_F(RequestLimitsTest, SlowStatementsAreInterruptedAndTheConnectionGoesOn) {
    auto c = login();
    exec(*c, "create table Big (N integer)");
    for (int i = 0; i < 10; ++i) exec(*c, "insert into Big (N) values (" + std::to_string(i) + ")");
    exec(*c, "insert into Big (N) select a.N * 10 + b.N from Big a, Big b");
    const std::string slow = "select count(*) as C from Big a, Big b, Big c, Big d where a.N + b.N + c.N + d.N >= 0";

    EXPECT_NE(errorOf([&] { open(*c, "pTmp", slow); }).find("超过服务器的限制"), std::string::npos);
    EXPECT_NE(errorOf([&] { open(*c, "pTmp", slow, 2); }).find("超过服务器的限制"), std::string::npos);
    EXPECT_NE(errorOf([&] { exec(*c, "delete from Big where N in (" + slow.substr(0, slow.find(" where")) + ")"); })
                  .find("超过服务器的限制"),
              std::string::npos);
    EXPECT_EQ(open(*c, "pTmp", "select count(*) as C from Big").rows[0][0].asInteger(), 110);

    auto batch = c->executeBatch({"pTmp", {"insert into KH(ID,BH,MC) values (7,'k','m')", "update KH set BZ='x' where ID in (select a.N from Big a, Big b, Big c, Big d where a.N + b.N + c.N + d.N < 0)"}});
    EXPECT_EQ(batch.failedIndex, 1);
    EXPECT_NE(batch.message.find("超过服务器的限制"), std::string::npos) << batch.message;
    EXPECT_EQ(customerCount(*c), 1) << "the batch is rolled back";
    EXPECT_EQ(exec(*c, "insert into KH(ID,BH,MC) values (7,'k','m')"), 1);
    EXPECT_EQ(customerCount(*c), 2);
}

// Before a login only stored SQL runs, so nothing a stranger writes reaches the parser; after the
// login the same text runs.
TEST_F(RequestLimitsTest, BeforeALoginClientTextIsRefused) {
    auto c = connect();
    EXPECT_NO_THROW(open(*c, "dspAccounts"));
    const std::string join = "select count(*) as N from Act_QZSys a, Act_QZSys b";
    for (auto [provider, sql] : std::vector<std::pair<std::string, std::string>>{
             {"dspAccounts", join}, {"dspAccounts", "select 1 as X from Act_QZSys"}, {"pAccountTemp", join}}) {
        EXPECT_NE(errorOf([&] { open(*c, provider, sql); }).find("请先登录"), std::string::npos) << provider << sql;
    }
    c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    EXPECT_NE(errorOf([&] { open(*c, "pAppUser", "select uCode from AppUser"); }).find("请先登录"), std::string::npos);
    EXPECT_EQ(open(*c, "pAppUser").rows.size(), 1u);
    ASSERT_GT(c->call("Login", {Value("SYS"), Value("")}).result.asInteger(), 0);
    EXPECT_EQ(open(*c, "dspAccounts", join).rows[0][0].asInteger(), 0);
}

// Text that is not UTF-8 is refused wherever a client sends it, and nothing of it is stored.
TEST_F(RequestLimitsTest, InvalidUtf8IsRefusedWhereverItArrives) {
    auto c = login();
    const std::string bad = "\xB9\xAB\xCB\xBE";  // GBK bytes, not UTF-8
    auto p = open(*c, "pKh", "", -1);
    const int mc = columnIndex(p, "MC"), id = columnIndex(p, "ID"), bh = columnIndex(p, "BH");
    ASSERT_GE(mc, 0);
    ChangeRow insert{UpdateKind::Insert, {}, std::vector<FieldValue>(p.columns.size())};
    insert.newValues[std::size_t(id)] = Value(9);
    insert.newValues[std::size_t(bh)] = Value("k9");
    insert.newValues[std::size_t(mc)] = Value(bad);

    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"a parameter", [&] {
             wire::ExecuteRequest r{"pTmp", "insert into KH(ID,BH,MC) values (9,'k9',?)", {Value(bad)}};
             c->execute(r);
         }},
        {"command text", [&] { exec(*c, "insert into KH(ID,BH,MC) values (9,'k9','" + bad + "')"); }},
        {"a statement of a batch", [&] {
             c->executeBatch({"pTmp", {"insert into KH(ID,BH,MC) values (9,'k9','" + bad + "')"}});
         }},
        {"a change-log value", [&] { c->applyUpdates({{ChangeLog{"pKh", "", p.columns, {insert}}}, 0}); }},
        {"a call argument", [&] { c->call("GetMaxBillNo", {Value(bad), Value("2024-05-01"), Value(bad)}); }},
        {"a select's parameter", [&] {
             wire::GetRecordsRequest r{"pTmp", "select ID from KH where MC = ?", {Value(bad)}, -1};
             c->getRecords(r);
         }},
    };
    for (const auto& [what, fn] : cases) EXPECT_NE(errorOf(fn).find("UTF-8"), std::string::npos) << what;
    EXPECT_EQ(customerCount(*c), 1);
    EXPECT_TRUE(open(*c, "pTmp", "select TableName from MaxBillNo").rows.empty());
    EXPECT_EQ(exec(*c, "insert into KH(ID,BH,MC) values (9,'k9','公司')"), 1) << "the connection goes on";
}

// Errors name no folder of the server, before a login and after it; the log keeps the paths.
TEST_F(RequestLimitsTest, ErrorsNameNoServerPath) {
    const std::string root = root_.string();
    auto stranger = connect();
    stranger->call("ConnectAct", {Value(0), Value(""), Value("999"), Value(""), Value("")});
    const std::string before = errorOf([&] { stranger->call("Login", {Value("SYS"), Value("")}); });
    EXPECT_NE(before.find("不能打开帐套数据库：999"), std::string::npos) << before;
    EXPECT_EQ(before.find(root), std::string::npos) << before;
    EXPECT_EQ(before.find("/tmp"), std::string::npos) << before;

    auto c = login();
    ASSERT_EQ(c->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    std::filesystem::rename(root_ / "data" / "QzData.mdb", root_ / "data" / "template.bak");
    const std::string after = errorOf([&] { c->call("CreateAccountSet", {Value("005"), Value("五号"), Value("")}); });
    EXPECT_NE(after.find("找不到帐套模板"), std::string::npos) << after;
    EXPECT_EQ(after.find(root), std::string::npos) << after;
    const std::string log = app_->context().log().text();
    EXPECT_NE(log.find((root_ / "data" / "999" / "QzData.mdb").string()), std::string::npos) << "the log keeps the paths";
    EXPECT_NE(log.find((root_ / "data" / "QzData.mdb").string()), std::string::npos);
}

TEST_F(RequestLimitsTest, DeletingASetThatDoesNotExistFails) {
    auto c = login();
    ASSERT_EQ(c->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);  // sets are managed so
    EXPECT_NE(errorOf([&] { c->call("DeleteAccountSet", {Value("777")}); }).find("帐套不存在"), std::string::npos);
}

// The transport asks the server object whether its connection has logged in: through the guard
// in front of every object the answer must be the object's own, or a stranger's frames would be
// held to the large limit and his connection never time out.
class GuardedLoginTest : public ServerFixture {
protected:
    GuardedLoginTest() { serverIni_ = "[Transport]\nLoginFrameKB=8\n"; }
};

TEST_F(GuardedLoginTest, AStrangersFramesKeepTheSmallLimit) {
    const Value large(std::string(16 * 1024, 'x'));
    auto stranger = connect();
    EXPECT_NE(errorOf([&] { stranger->call("GetServerDate", {large}); }).find("登录前的请求过大"), std::string::npos);
    auto user = login();
    EXPECT_NO_THROW(user->call("GetServerDate", {large}));
}

TEST(HideServerPaths, CutsTheServersFoldersAndShortensOtherPaths) {
    ServerSettings s;
    s.serverDir = "/srv/qz";
    s.dataDir = "/srv/qz/data";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"找不到帐套列表数据库 /srv/qz/data/QzSys.mdb", "找不到帐套列表数据库 QzSys.mdb"},
        {"cannot open database /srv/qz/data/999/QzData.mdb: unable to open", "cannot open database 999/QzData.mdb: unable to open"},
        {"cannot rename [/srv/qz/backup/a.txt] [/var/tmp/x/b.txt]", "cannot rename [backup/a.txt] [b.txt]"},
        {"folder /srv/qz/data", "folder ."},
        {"'/home/u/qz/QzData.mdb'", "'QzData.mdb'"},
        {"Division by zero in select a/b/c from T", "Division by zero in select a/b/c from T"},
        {"select x / 2 from T", "select x / 2 from T"},
        {"no path at all", "no path at all"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(hideServerPaths(in, s), out) << in;
}

}  // namespace
}  // namespace qz::server::testing
