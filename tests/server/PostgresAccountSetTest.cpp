// An account set on PostgreSQL (ConnectAct with database type 1, the link of QzServer.ini
// pointing at a throw-away cluster), served end to end over the transport: providers, client
// command text, change logs with both error limits, and the remote methods.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "ServerFixture.h"
#include "common/CodePage.h"
#include "common/DateTime.h"
#include "server/db/PgLink.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

using wire::ChangeLog;
using wire::ChangeRow;
using wire::FieldValue;
using wire::UpdateKind;

class PostgresAccountSet : public ServerFixture {
protected:
    void SetUp() override {
        QZ_REQUIRE_POSTGRES();
        parts_ = qz::testing::newPgAccountSetForTest("qz_");
        serverIni_ = qz::testing::pgServerIni(parts_);
        ServerFixture::SetUp();
    }

    std::unique_ptr<wire::RemoteConnection> loginOnPostgres() {
        auto c = connect();
        EXPECT_EQ(c->call("ConnectAct", {Value(1), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0)
            << app_->context().log().text();
        EXPECT_GT(c->call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        return c;
    }

    // What the PostgreSQL database itself holds, read past the server.
    std::int64_t countOnPostgres(const std::string& table) {
        db::Database pg(parts_, 10);
        return pg.query("select count(*) as n from " + table).rows.at(0).at(0).asInteger();
    }

    db::ConnectionParts parts_;
};

// A clerk whose account set lives on the database server reads and saves through the providers
// as on a file; the rows land in PostgreSQL, not in the SQLite set of the same number.
TEST_F(PostgresAccountSet, ProvidersReadAndWriteThePostgresDatabase) {
    auto c = loginOnPostgres();
    exec(*c, "insert into GYS(ID,BH,MC) values (1,'G1','甲')");
    exec(*c, "insert into CGSHZB(ID,DJBH,RQ,GYSID,CKID,JE) values (7,'CS2024010007',#2024-01-05#,1,1,10)");
    auto p = open(*c, "pCgshzb");
    ASSERT_EQ(p.rows.size(), 1u);
    const int je = columnIndex(p, "JE"), mc = columnIndex(p, "aGYSMC");
    ASSERT_GE(mc, 0);
    EXPECT_EQ(p.rows[0][std::size_t(mc)].asText(), "甲");

    ChangeRow row{UpdateKind::Modify, {}, std::vector<FieldValue>(p.columns.size())};
    for (const auto& v : p.rows[0]) row.oldValues.emplace_back(v);
    row.newValues[std::size_t(je)] = Value(99.5);
    auto result = c->applyUpdates({{ChangeLog{"pCgshzb", "", p.columns, {row}}}, 0});
    EXPECT_TRUE(result.committed);
    EXPECT_EQ(result.errorCount, 0);
    auto after = open(*c, "pTmp", "select JE, RQ from CGSHZB where ID=7");
    EXPECT_EQ(after.rows.at(0)[0].asFloat(), 99.5);
    EXPECT_EQ(after.rows.at(0)[1].dateTime().serial, serialFromCivil({2024, 1, 5}));

    EXPECT_EQ(countOnPostgres("CGSHZB"), 1);
    auto onFile = connect();
    EXPECT_EQ(onFile->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
    EXPECT_GT(onFile->call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
    EXPECT_EQ(open(*onFile, "pTmp", "select count(*) as n from CGSHZB").rows[0][0].asInteger(), 0);

    // The client's datasets get the same fields from either engine: names, kinds, sizes, flags.
    const auto fileShape = open(*onFile, "pCgshzb", "", 0);
    ASSERT_EQ(fileShape.columns.size(), p.columns.size());
    for (std::size_t i = 0; i < p.columns.size(); ++i) {
        EXPECT_EQ(p.columns[i].name, fileShape.columns[i].name);
        EXPECT_EQ(p.columns[i].kind, fileShape.columns[i].kind) << p.columns[i].name;
        EXPECT_EQ(p.columns[i].size, fileShape.columns[i].size) << p.columns[i].name;
        EXPECT_EQ(p.columns[i].flags, fileShape.columns[i].flags) << p.columns[i].name;
    }
}

// Both error limits: with none allowed a failed row keeps the whole log out; with any allowed the
// other rows are saved and the failed one comes back with the row as it stands.
TEST_F(PostgresAccountSet, ChangeLogsKeepTheirErrorLimits) {
    auto c = loginOnPostgres();
    auto p = open(*c, "pKh", "", 0);
    const int id = columnIndex(p, "ID"), bh = columnIndex(p, "BH"), mc = columnIndex(p, "MC");
    auto insert = [&](int key) {
        ChangeRow r{UpdateKind::Insert, {}, std::vector<FieldValue>(p.columns.size())};
        r.newValues[std::size_t(id)] = Value(key);
        r.newValues[std::size_t(bh)] = Value("K" + std::to_string(key));
        r.newValues[std::size_t(mc)] = Value("客户" + std::to_string(key));
        return r;
    };
    ChangeLog log{"pKh", "", p.columns, {insert(10), insert(1), insert(11)}};  // 1 is the walk-in customer's key

    auto strict = c->applyUpdates({{log}, 0});
    EXPECT_FALSE(strict.committed);
    ASSERT_EQ(strict.errors.size(), 1u);
    EXPECT_EQ(strict.errors[0].row, 1u);
    EXPECT_EQ(countOnPostgres("KH"), 1);

    auto lenient = c->applyUpdates({{log}, -1});
    EXPECT_TRUE(lenient.committed);
    ASSERT_EQ(lenient.errors.size(), 1u);
    ASSERT_FALSE(lenient.errors[0].currentValues.empty());
    EXPECT_EQ(lenient.errors[0].currentValues[std::size_t(mc)]->asText(), "散客");
    EXPECT_EQ(countOnPostgres("KH"), 3);
}

// The remote methods: the table list, no compaction (there is no database file), and a backup in
// the same script format as of a file.
TEST_F(PostgresAccountSet, RemoteMethodsOnTheDatabaseServer) {
    auto c = loginOnPostgres();
    const std::string names = c->call("GetTableNames", {}).result.asText();
    EXPECT_NE(("|" + names + "|").find("|HP|"), std::string::npos) << names;
    EXPECT_NE(errorOf([&] { c->call("CompactDatabase", {Value(""), Value("")}); }).find("不能压缩"), std::string::npos);
    EXPECT_EQ(open(*c, "pKh").rows.size(), 1u);  // the account set stays open

    exec(*c, "update KH set BZ='O''Brien' where ID=1");
    // Named by the set's number as a file set's backups are ("<stamp>_001_备份数据.txt", not by the
    // database's name), and the kept number counts them by that name.
    std::ofstream(root_ / "BackInfo.ini") << "[Back]\nKeep=2\n";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c->call("BackupData", {Value("")}).result.asInteger(), 1);
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "backup")) files.push_back(e.path());
    ASSERT_EQ(files.size(), 2u);
    std::sort(files.begin(), files.end());
    const std::filesystem::path file = files.back();
    for (const auto& f : files) {
        const std::string name = f.filename().string();
        EXPECT_EQ(name.find('_'), 14u) << name;
        EXPECT_EQ(name.substr(14, 5), "_001_") << name;
        EXPECT_EQ(name.find(parts_.catalog), std::string::npos) << name;
        EXPECT_NE(name.find("备份数据"), std::string::npos) << name;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text = gbkToUtf8(std::string((std::istreambuf_iterator<char>(in)), {}));
    EXPECT_NE(text.find("delete from KH\r\n"), std::string::npos);
    EXPECT_NE(text.find("'O''Brien'"), std::string::npos);
    EXPECT_NE(text.find("散客"), std::string::npos);
}

// Clerks saving at once on several connections draw distinct bill numbers: writers of the
// database take turns as on SQLite, so that a number is never read by two of them.
TEST_F(PostgresAccountSet, BillNumbersAreDistinctUnderConcurrency) {
    constexpr int kThreads = 4, kEach = 10;
    std::vector<std::vector<std::string>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            auto c = loginOnPostgres();
            for (int i = 0; i < kEach; ++i)
                drawn[std::size_t(t)].push_back(
                    c->call("GetMaxBillNo", {Value("CS"), Value("2024-03-15"), Value("CS")}).result.asText());
        });
    for (auto& th : threads) th.join();
    std::set<std::string> all;
    for (const auto& d : drawn) all.insert(d.begin(), d.end());
    EXPECT_EQ(all.size(), std::size_t(kThreads * kEach));
    EXPECT_EQ(*all.begin(), "CS2024030001");
    EXPECT_EQ(*all.rbegin(), "CS2024030040");
}

// A server whose link points at the cluster, with sets made through it and listed with their
// engine; its set 001 is a file.
class PostgresListedSet : public ServerFixture {
protected:
    void SetUp() override {
        QZ_REQUIRE_POSTGRES();
        static int made = 0;
        link_ = "qzlink" + std::to_string(++made);  // the sets' databases are named after it
        serverIni_ = qz::testing::pgServerIni(qz::testing::pgParts(link_));
        ServerFixture::SetUp();
    }

    std::vector<std::string> databases() { return db::ListPgDatabases(qz::testing::pgParts("postgres"), 10); }
    void waitForConnections(std::size_t n) {
        for (int i = 0; i < 1000 && app_->connectionCount() > n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::string link_;
};

// No client could reach a PostgreSQL set: it always sends database type 0 and the list held the
// SQLite sets only. A set made on the database server is listed with its engine and database, and
// a client reaches it with either type; it is deleted with its database.
TEST_F(PostgresListedSet, ASetMadeOnTheDatabaseServerIsListedAndReachedWhateverTypeTheClientSends) {
    auto admin = login();
    ASSERT_EQ(admin->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    ASSERT_EQ(admin->call("CreateAccountSet", {Value("101"), Value("远程帐套"), Value("远程公司"), Value(1)}).result.asInteger(), 1)
        << app_->context().log().text();
    const std::string database = link_ + "_101";
    const wire::DataPacket accounts = open(*admin, "dspAccounts");
    ASSERT_EQ(accounts.rows.size(), 1u);
    const int engine = columnIndex(accounts, "DbType"), name = columnIndex(accounts, "DbName");
    ASSERT_GE(engine, 0);
    ASSERT_GE(name, 0);
    EXPECT_EQ(accounts.rows[0][std::size_t(engine)].asInteger(), 1);
    EXPECT_EQ(accounts.rows[0][std::size_t(name)].asText(), database);
    EXPECT_FALSE(std::filesystem::exists(root_ / "data" / "101"));

    for (int type : {0, 1}) {
        auto c = connect();
        ASSERT_EQ(c->call("ConnectAct", {Value(type), Value(""), Value("101"), Value(""), Value("")}).result.asInteger(), 0);
        ASSERT_GT(c->call("Login", {Value("sys"), Value("")}).result.asInteger(), 0) << "a new set's SYS has no password";
        exec(*c, "insert into GYS(ID,BH,MC) values (" + std::to_string(type + 1) + ",'G','甲')");
    }
    {
        db::Database pg(qz::testing::pgParts(database), 10);
        EXPECT_EQ(pg.query("select count(*) as n from GYS").rows.at(0).at(0).asInteger(), 2);
    }

    // A number listed already, or a database of the name there already, makes nothing.
    EXPECT_NE(errorOf([&] { admin->call("CreateAccountSet", {Value("101"), Value("x"), Value(""), Value(1)}); }).find("已经存在"),
              std::string::npos);
    ASSERT_TRUE(qz::testing::PostgresCluster::shared().createDatabase(link_ + "_102"));
    EXPECT_NE(errorOf([&] { admin->call("CreateAccountSet", {Value("102"), Value("x"), Value(""), Value(1)}); }).find("已有数据库"),
              std::string::npos);
    EXPECT_EQ(open(*admin, "dspAccounts").rows.size(), 1u);

    // Deleting takes the password of the set's own SYS.
    {
        auto owner = connect();
        owner->call("ConnectAct", {Value(0), Value(""), Value("101"), Value(""), Value("")});
        ASSERT_GT(owner->call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        ASSERT_EQ(owner->call("SetPassword", {Value("SYS"), Value(""), Value("own")}).result.asInteger(), 1);
        EXPECT_NE(errorOf([&] { admin->call("DeleteAccountSet", {Value("101"), Value("own")}); }).find("正在使用"),
                  std::string::npos);
    }
    waitForConnections(1);
    EXPECT_NE(errorOf([&] { admin->call("DeleteAccountSet", {Value("101"), Value("")}); }).find("密码不正确"), std::string::npos);
    EXPECT_EQ(admin->call("DeleteAccountSet", {Value("101"), Value("own")}).result.asInteger(), 1) << app_->context().log().text();
    const auto left = databases();
    EXPECT_EQ(std::count(left.begin(), left.end(), database), 0);
    EXPECT_EQ(std::count(left.begin(), left.end(), database + "_deleting"), 0);
    EXPECT_EQ(open(*admin, "dspAccounts").rows.size(), 0u);
}

// A server killed while it made a set on the database server (新建帐套) left a database that
// refused that number for good ("数据库服务器上已有数据库"). Whatever step the kill came at, the
// next attempt makes the set; a database of the name that is no half-made set is still refused.
TEST_F(PostgresListedSet, ASetHalfMadeByAKilledServerIsMadeAgainByTheNextAttempt) {
    auto admin = login();
    ASSERT_EQ(admin->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    const auto& cluster = qz::testing::PostgresCluster::shared();
    struct Case {
        const char* step;  // where the kill came
        std::string no;
        std::function<void(const std::string& database)> leave;  // what it left
        bool made;
    };
    const std::vector<Case> cases = {
        {"while the set was being filled", "201",
         [&](const std::string& d) {
             ASSERT_TRUE(cluster.createDatabase(d + "_making"));
             ASSERT_TRUE(cluster.sql("create table hp (id integer)", d + "_making"));
         },
         true},
        {"after the set was filled, before it was listed", "202",
         [&](const std::string& d) {
             ASSERT_TRUE(cluster.createDatabase(d));
             ASSERT_TRUE(cluster.sql("create table hp (id integer)", d));
             ASSERT_TRUE(cluster.sql("comment on database \"" + d + "\" is 'qz: being made'"));
         },
         true},
        {"no kill: another database of that name", "203",
         [&](const std::string& d) {
             ASSERT_TRUE(cluster.createDatabase(d));
             ASSERT_TRUE(cluster.sql("create table kept (id integer)", d));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        const std::string database = link_ + "_" + c.no;
        c.leave(database);
        const std::string error =
            errorOf([&] { admin->call("CreateAccountSet", {Value(c.no), Value("帐套"), Value(""), Value(1)}); });
        if (!c.made) {
            EXPECT_NE(error.find("已有数据库"), std::string::npos) << error;
            EXPECT_TRUE(cluster.sql("select * from kept", database)) << "the other database is kept";
            continue;
        }
        ASSERT_EQ(error, "") << app_->context().log().text();
        auto clerk = connect();
        ASSERT_EQ(clerk->call("ConnectAct", {Value(0), Value(""), Value(c.no), Value(""), Value("")}).result.asInteger(), 0);
        ASSERT_GT(clerk->call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        exec(*clerk, "insert into GYS(ID,BH,MC) values (1,'G','甲')");
        const auto left = databases();
        EXPECT_EQ(std::count(left.begin(), left.end(), database + "_making"), 0);
    }
    const wire::DataPacket accounts = open(*admin, "dspAccounts");
    EXPECT_EQ(accounts.rows.size(), 2u);
}

// The account list kept names of 300 characters in its columns of 50: every write to the list
// holds the declared sizes, whatever engine the set is made on.
TEST_F(PostgresListedSet, TheAccountListHoldsItsDeclaredSizes) {
    auto admin = login();
    ASSERT_EQ(admin->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    const std::string fifty = [] {
        std::string s;
        for (int i = 0; i < 50; ++i) s += "帐";
        return s;
    }();
    const std::string long300 = [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += "名";
        return s;
    }();
    int made = 0;
    for (const int engine : {0, 1}) {
        for (const char* field : {"AccountName", "CompanyName"}) {
            SCOPED_TRACE(std::string(field) + (engine ? " on the database server" : " in a file"));
            const std::string no = std::to_string(300 + engine * 10 + (std::string(field) == "AccountName" ? 1 : 2));
            const bool name = std::string(field) == "AccountName";
            const std::string error = errorOf([&] {
                admin->call("CreateAccountSet",
                            {Value(no), Value(name ? long300 : std::string("帐套")), Value(name ? std::string() : long300), Value(engine)});
            });
            EXPECT_NE(error.find(std::string(field) + " 最多 50 个字符"), std::string::npos) << error;
            const auto left = databases();
            EXPECT_EQ(std::count(left.begin(), left.end(), link_ + "_" + no), 0);
            EXPECT_FALSE(std::filesystem::exists(root_ / "data" / no / "QzData.mdb"));
            // The declared size itself is held.
            ASSERT_EQ(admin->call("CreateAccountSet", {Value(no), Value(fifty), Value(fifty), Value(engine)}).result.asInteger(), 1)
                << app_->context().log().text();
            ++made;
        }
    }
    const wire::DataPacket accounts = open(*admin, "dspAccounts");
    ASSERT_EQ(accounts.rows.size(), std::size_t(made));
    const int name = columnIndex(accounts, "AccountName");
    for (const auto& row : accounts.rows) EXPECT_EQ(row[std::size_t(name)].asText(), fifty);
}

// The lines of every receipt (68,484 of them in a firm's set) failed at their first opening: the
// provider's fields were described after the cursor had opened, which read the streaming rows
// into memory first and stopped past the read-ahead limit (about 50,000 such lines).
TEST_F(PostgresAccountSet, AProviderOfManyRowsOpensAndStreamsWhole) {
    constexpr int kLines = 70000;
    {
        db::Database pg(parts_, 60);
        pg.executeNative("insert into cgsh (recid, zbid, hh, hpid, sl, dj, bz) select 'r' || g, 1 + g / 100, g % 100, 1, 1, 2, "
                         "repeat('x', 20) from generate_series(1, " + std::to_string(kLines) + ") g");
    }
    auto c = loginOnPostgres();
    std::size_t rows = 0;
    std::set<std::string> keys;
    c->getRecords({"pCgsh", "", {}, -1}, [&](wire::DataPacket& p) {
        const int recid = columnIndex(p, "RECID");
        ASSERT_GE(recid, 0);
        rows += p.rows.size();
        for (const auto& r : p.rows) keys.insert(r[std::size_t(recid)].asText());
    });
    EXPECT_EQ(rows, std::size_t(kLines));
    EXPECT_EQ(keys.size(), std::size_t(kLines));
}

// PostgreSQL's failures reached clerks in English; they read Chinese now, and the server's log
// keeps the engine's words.
TEST_F(PostgresAccountSet, FailuresReachClientsInChineseAndTheLogKeepsTheEngineWords) {
    auto c = loginOnPostgres();
    const std::string tooLong = errorOf([&] { exec(*c, "insert into GYS(ID,BH,MC) values (3,'1234567890123','甲')"); });
    EXPECT_NE(tooLong.find("内容过长（最多 12 个字符）"), std::string::npos) << tooLong;
    EXPECT_EQ(tooLong.find("character varying"), std::string::npos) << tooLong;
    const std::string overflow = errorOf([&] { exec(*c, "update HP set JJ=1e308*10"); });
    EXPECT_NE(overflow.find("数值超出范围"), std::string::npos) << overflow;
    const std::string log = app_->context().log().text();
    EXPECT_NE(log.find("value too long for type character varying(12)"), std::string::npos) << log;
    EXPECT_NE(log.find("22003"), std::string::npos) << log;
}

}  // namespace
}  // namespace qz::server::testing
