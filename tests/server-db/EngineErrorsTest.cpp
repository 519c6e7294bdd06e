// The engines' failures as users read them: PostgreSQL's reached users in English ("value too
// long for type character varying(40)", "value out of range: overflow", "no connection to the
// server"). Each is Chinese now on both engines, naming the table and the column where the engine
// names them, with the engine's words kept beside and its kind told apart (a deadlock is tried
// again by the caller).
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <thread>

#include "server/db/Database.h"
#include "server/db/EngineErrors.h"
#include "server/db/ValueChecks.h"
#include "server/schema/Template.h"
#include "support/PostgresAccountSet.h"
#include "support/TempDir.h"

namespace qz::db {
namespace {

// A run of three lower-case Latin letters: an English word (names are upper case here).
bool hasEnglishWord(const std::string& s) {
    int run = 0;
    for (char c : s) {
        run = (c >= 'a' && c <= 'z') ? run + 1 : 0;
        if (run >= 3) return true;
    }
    return false;
}

DbError failureOf(Database& db, const std::string& sql) {
    try {
        db.execute(sql);
    } catch (const DbError& e) {
        return e;
    }
    return DbError("(no failure)");
}

struct Case {
    std::string sql;
    std::string message;  // part of the Chinese text
    Failure failure;
};

// Run on a fresh account set of the engine; the rows they need first.
void expectChinese(Database& db, const std::vector<Case>& cases) {
    db.execute("delete from HP");
    db.execute("insert into HP(ID,BH,PM) values (1,'A1','甲')");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const DbError e = failureOf(db, c.sql);
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        EXPECT_FALSE(hasEnglishWord(e.what())) << e.what();
        EXPECT_EQ(e.failure(), c.failure) << e.what();
        EXPECT_TRUE(hasEnglishWord(e.engineText())) << "the engine's words are kept: " << e.engineText();
    }
}

TEST(EngineErrors, SqliteFailuresAreChineseAndNameTheirFields) {
    qz::testing::TempDir dir("qzerrors");
    const std::string file = dir.file("QzData.mdb");
    schema::createAccountSet(file);
    Database db(file);
    ensureValueChecks(db);
    expectChinese(db, {
                          {"insert into HP(ID,BH) values (1,'A2')", "数据表 HP 中已有相同 ID 的记录", Failure::Duplicate},
                          {"insert into CGSH(ZBID) values (1)", "数据表 CGSH 的字段 RECID 不能为空", Failure::InvalidValue},
                          {"select Val(Null) as x from HP", "Val 函数的参数为空", Failure::InvalidValue},
                          {"select 1/(ID-1) as x from HP", "除数为零", Failure::InvalidValue},
                      });
}

TEST(EngineErrors, PostgresFailuresAreChineseAndNameTheirFields) {
    QZ_REQUIRE_POSTGRES();
    Database db(qz::testing::newPgAccountSet("engine_errors"), 10);
    expectChinese(db, {
                          {"insert into HP(ID,BH) values (1,'A2')", "数据表 HP 中已有 ID 为“1”的记录", Failure::Duplicate},
                          {"insert into CGSH(ZBID) values (1)", "数据表 CGSH 的字段 RECID 不能为空", Failure::InvalidValue},
                          {"insert into GYS(ID,BH) values (1,'1234567890123')", "内容过长（最多 12 个字符）",
                           Failure::InvalidValue},
                          {"update HP set HPHSFSID=100000", "数值超出范围", Failure::InvalidValue},
                          {"update HP set JJ=1e308*10", "数值超出范围", Failure::InvalidValue},
                          {"update HP set CKID=1/(ID-1)", "除数为零", Failure::InvalidValue},
                      });
}

// Two transactions that wait for each other: the one PostgreSQL rolls back fails as a deadlock,
// which its caller may run again.
TEST(EngineErrors, APostgresDeadlockIsToldApart) {
    QZ_REQUIRE_POSTGRES();
    const ConnectionParts parts = qz::testing::newPgAccountSet("engine_deadlock");
    Database a(parts, 10), b(parts, 10);
    a.execute("delete from HP");
    a.execute("insert into HP(ID,BH) values (1,'A1')");
    a.execute("insert into HP(ID,BH) values (2,'A2')");
    a.begin(Database::Failures::AllOrNothing);
    b.begin(Database::Failures::AllOrNothing);
    a.execute("update HP set PM='a' where ID=1");
    b.execute("update HP set PM='b' where ID=2");
    std::optional<DbError> aFailed, bFailed;
    std::thread first([&] {
        try {
            a.execute("update HP set PM='a' where ID=2");
        } catch (const DbError& e) {
            aFailed = e;
        }
    });
    try {
        b.execute("update HP set PM='b' where ID=1");
    } catch (const DbError& e) {
        bFailed = e;
    }
    // The survivor waits for the loser's rollback.
    if (bFailed) b.rollback();
    first.join();
    if (aFailed) a.rollback();
    ASSERT_NE(bool(aFailed), bool(bFailed)) << "one of the two is chosen";
    const DbError& e = aFailed ? *aFailed : *bFailed;
    EXPECT_EQ(e.failure(), Failure::Deadlock) << e.what();
    EXPECT_TRUE(e.retryable());
    EXPECT_FALSE(hasEnglishWord(e.what())) << e.what();
    EXPECT_NE(e.engineText().find("deadlock"), std::string::npos) << e.engineText();
    (aFailed ? b : a).commit();
}

// A connection the database server ended answers in Chinese too, and the words go to the log.
TEST(EngineErrors, ALostPostgresConnectionIsChineseAndItsWordsAreLogged) {
    QZ_REQUIRE_POSTGRES();
    const ConnectionParts parts = qz::testing::newPgAccountSet("engine_lost");
    std::vector<std::string> logged;
    EngineErrorLog log([&](const std::string& line) { logged.push_back(line); });
    Database victim(parts, 10), killer(parts, 10);
    victim.query("select count(*) as n from HP");
    killer.executeNative(
        "select pg_terminate_backend(pid) from pg_stat_activity where datname = current_database() and pid <> pg_backend_pid()");
    DbError e("(no failure)");
    try {
        victim.query("select count(*) as n from HP");
    } catch (const DbError& failure) {
        e = failure;
    }
    EXPECT_EQ(e.failure(), Failure::ConnectionLost) << e.what() << " / " << e.engineText();
    EXPECT_NE(std::string(e.what()).find("与数据库服务器的连接已断开"), std::string::npos) << e.what();
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find(e.engineText()), std::string::npos) << logged.back();
}

}  // namespace
}  // namespace qz::db
