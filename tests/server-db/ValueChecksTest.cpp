// Texts beyond their declared size, numbers that are not finite or beyond range, and texts or
// blobs where a number or a date belongs were stored by any write. The checks are a trigger pair per table calling qz_checks; a set made with the
// earlier checks (one statement per column: 420 KB of schema that every new connection parsed,
// 16 logins at once waited seconds for it) ends with the current ones after one opening, and a
// table changed since gets its checks again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>
#include <string>

#include "server/db/Database.h"
#include "server/db/ValueChecks.h"
#include "server/schema/Template.h"
#include "support/TempDir.h"

namespace qz::db {
namespace {

std::string errorOf(Database& db, const std::string& sql, const std::vector<Value>& params = {}) {
    try {
        db.execute(sql, params);
        return "";
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::int64_t count(Database& db, const std::string& sql) { return db.query(sql).rows.at(0).at(0).asInteger(); }

std::string native(sqlite3* h, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return sqlite3_errmsg(h);
    std::string out;
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else if (rc != SQLITE_DONE) out = sqlite3_errmsg(h);
    sqlite3_finalize(st);
    return out;
}

// Tables with a column to check (a sized text or a floating number) that lack either trigger.
constexpr const char* kUncheckedTables =
    "select count(*) from sqlite_master t where t.type='table' and t.name not like 'sqlite_%' and exists "
    "(select 1 from pragma_table_info(t.name) p where p.type like 'VARCHAR(%' or p.type like 'CHAR(%' or "
    "p.type like 'FLOAT%' or p.type like 'CURRENCY%') and (select count(*) from sqlite_master g where g.type='trigger' "
    "and g.name in ('qz_checks_' || t.name || '_insert', 'qz_checks_' || t.name || '_update')) < 2";

class ValueChecksTest : public ::testing::Test {
protected:
    void SetUp() override { schema::createAccountSet(file); }
    qz::testing::TempDir dir{"qzvalues"};
    std::string file = dir.file("QzData.mdb");
};

TEST_F(ValueChecksTest, WritesBeyondADeclaredSizeOrRangeAreRefusedNamingTheField) {
    Database db(file);
    // Stored before the checks existed: the row can still change in its other columns.
    db.execute("insert into HP(ID,BH,PM) values (9,'OLD','" + std::string(60, 'o') + "')");
    ensureValueChecks(db);
    db.execute("insert into HP(ID,BH,PM,DW,JJ) values (1,'A1','螺丝','个',2.5)");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::string sql;
        std::vector<Value> params;
        std::string refusal;  // empty: stored
    };
    const Case cases[] = {
        {"insert into HP(ID,PM) values (2,'" + std::string(41, 'x') + "')", {},
         "数据表 HP 的字段 PM 最多 40 个字符，内容过长，不能保存！"},
        {"insert into HP(ID,PM) values (3,'" + std::string(40, 'x') + "')", {}, ""},
        {"insert into HP(ID,DW) values (4,'四个汉字')", {}, ""},  // counted in characters, not bytes
        {"insert into HP(ID,DW) values (5,'五个汉字多')", {}, "数据表 HP 的字段 DW 最多 4 个字符"},
        {"insert into HP(ID,JJ) values (6,?)", {Value(1e16)}, "数据表 HP 的字段 JJ 的数值无效或超出范围，不能保存！"},
        {"insert into HP(ID,JJ) values (7,?)", {Value(1e15)}, ""},
        {"update HP set JJ=? where ID=1", {Value(-inf)}, "字段 JJ 的数值无效或超出范围"},
        {"update HP set JJ=? where ID=1", {Value(-1e300)}, "字段 JJ 的数值无效或超出范围"},
        {"update HP set PM='" + std::string(50, 'y') + "' where ID=1", {}, "字段 PM 最多 40 个字符"},
        {"update HP set DW='件' where ID=9", {}, ""},
        {"update HP set PM=PM & 'x' where ID=9", {}, "字段 PM 最多 40 个字符"},
        {"update KH set MC='" + std::string(21, 'k') + "'", {}, "数据表 KH 的字段 MC 最多 20 个字符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string error = errorOf(db, c.sql, c.params);
        if (c.refusal.empty()) EXPECT_EQ(error, "");
        else EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
    EXPECT_EQ(count(db, "select count(*) from HP where ID in (2,5,6)"), 0);
    EXPECT_EQ(db.query("select JJ from HP where ID=1").rows[0][0].asFloat(), 2.5);
    // A statement that fails on its third row leaves none of its rows behind, in a transaction too.
    db.begin();
    EXPECT_NE(errorOf(db, "insert into HP(ID,BH,PM) select ID+100, BH, PM from HP where ID in (1,3,9)"), "");
    EXPECT_EQ(count(db, "select count(*) from HP where ID>100"), 0);
    db.commit();
}

// A blob of 5,000,000 bytes in a VARCHAR(40) (any blob in a text column), a text 'abc' in a FLOAT price and a NaN quantity
// (which SQLite binds as NULL) were stored: every storage class is checked against its column now.
TEST_F(ValueChecksTest, EveryStorageClassIsCheckedAgainstItsColumn) {
    Database db(file);
    // Stored before the checks: a row whose text is in a number column still changes elsewhere.
    db.execute("insert into HP(ID,BH,JJ) values (9,'OLD','abc')");
    ensureValueChecks(db);
    db.execute("insert into HP(ID,BH,PM,JJ,CKID) values (1,'A1','螺丝',2.5,1)");
    const Value bigBlob(Blob{std::string(5'000'000, 'b')});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string sql;
        std::vector<Value> params;
        std::string refusal;  // empty: stored
    };
    const Case cases[] = {
        {"update HP set PM=? where ID=1", {bigBlob}, "数据表 HP 的字段 PM 是文字字段，不能保存二进制数据"},
        // a text column holds no blob, whatever its bytes read as
        {"update HP set DW=? where ID=1", {Value(Blob{"四个汉字"})}, "数据表 HP 的字段 DW 是文字字段，不能保存二进制数据"},
        {"update HP set DW=? where ID=1", {Value(Blob{"五个汉字多"})}, "数据表 HP 的字段 DW 是文字字段，不能保存二进制数据"},
        {"update HP set DW='四个汉字' where ID=1", {}, ""},
        {"update HP set DW='五个汉字多' where ID=1", {}, "数据表 HP 的字段 DW 最多 4 个字符"},
        {"update HP set BH=? where ID=1", {Value(std::string(100'000, 'c'))}, "数据表 HP 的字段 BH 最多 20 个字符"},
        {"update HP set JJ='abc' where ID=1", {}, "数据表 HP 的字段 JJ 的数值无效或超出范围"},
        {"update HP set JJ=? where ID=1", {Value(Blob{"1"})}, "字段 JJ 的数值无效或超出范围"},
        {"update HP set JJ='' where ID=1", {}, "字段 JJ 的数值无效或超出范围"},
        {"update HP set JJ='12.5' where ID=1", {}, ""},  // a number's text is stored as the number
        {"update HP set JJ=? where ID=1", {Value(nan)}, kInvalidNumber},
        {"update HP set CKID='abc' where ID=1", {}, "数据表 HP 的字段 CKID 的数值无效或超出范围"},
        {"update HP set HPHSFSID=? where ID=1", {Value(Blob{"\x01"})}, "字段 HPHSFSID 的数值无效或超出范围"},
        {"update HP set ZT='yes' where ID=1", {}, "字段 ZT 的数值无效或超出范围"},
        {"update HP set CKID='7' where ID=1", {}, ""},
        {"update HP set CKID=Null where ID=1", {}, ""},
        {"update HP set BH='A9' where ID=9", {}, ""},
        {"insert into CGSHZB(ID,DJBH,RQ) values (1,'CS1',?)", {Value(Blob{"2024-01-05"})}, "数据表 CGSHZB 的字段 RQ 的日期无效"},
        {"insert into CGSHZB(ID,DJBH,RQ) values (2,'CS2',#2024-01-05#)", {}, ""},
        {"insert into CGSH(RECID,ZBID,SL) values ('r1',2,?)", {Value(nan)}, kInvalidNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string error = errorOf(db, c.sql, c.params);
        if (c.refusal.empty()) EXPECT_EQ(error, "");
        else EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
    }
    const Row stored = db.query("select PM, JJ, CKID, DW from HP where ID=1").rows.at(0);
    EXPECT_EQ(stored[0], Value("螺丝"));
    EXPECT_EQ(stored[1].asFloat(), 12.5);
    EXPECT_TRUE(stored[2].isNull());
    EXPECT_EQ(count(db, "select count(*) from CGSH"), 0);
}

TEST_F(ValueChecksTest, ASetWithTheEarlierChecksEndsWithTheCurrentFormAfterOneOpening) {
    {
        Database db(file);
        db.executeNative(
            "CREATE TRIGGER \"qz_values_HP_insert\" BEFORE INSERT ON \"HP\" BEGIN\n"
            "SELECT RAISE(ABORT, '数据表 HP 的字段 PM 最多 40 个字符，内容过长，不能保存！') WHERE typeof(NEW.\"PM\")='text' "
            "AND length(NEW.\"PM\")>40;\nEND;\n"
            "CREATE TRIGGER \"qz_values_KH_update\" BEFORE UPDATE ON \"KH\" BEGIN\n"
            "SELECT RAISE(ABORT, '数据表 KH 的字段 MC 最多 20 个字符，内容过长，不能保存！') WHERE typeof(NEW.\"MC\")='text' "
            "AND length(NEW.\"MC\")>20 AND NEW.\"MC\" IS NOT OLD.\"MC\";\nEND;");
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    {
        Database db(file);
        ensureValueChecks(db);
    }
    EXPECT_EQ(native(raw, "select count(*) from sqlite_master where name glob 'qz_values_*'"), "0");
    EXPECT_EQ(native(raw, kUncheckedTables), "0");
    const std::string version = native(raw, "PRAGMA schema_version");
    const std::string checks = native(raw, "select sum(length(sql)) from sqlite_master where name glob 'qz_checks_*'");
    EXPECT_LT(std::stoi(checks), 150000) << "the earlier form took 420 KB";
    {
        Database db(file);
        ensureValueChecks(db);
        EXPECT_NE(errorOf(db, "insert into HP(ID,PM) values (2,'" + std::string(41, 'x') + "')").find("PM 最多 40 个字符"),
                  std::string::npos);
    }
    EXPECT_EQ(native(raw, "PRAGMA schema_version"), version) << "a set with current checks is not rewritten";

    // A column added since is checked from the next opening on.
    ASSERT_EQ(native(raw, "ALTER TABLE HP ADD COLUMN XH VARCHAR(3)"), "");
    {
        Database db(file);
        ensureValueChecks(db);
        EXPECT_NE(errorOf(db, "insert into HP(ID,XH) values (3,'abcd')").find("数据表 HP 的字段 XH 最多 3 个字符"),
                  std::string::npos);
    }
    sqlite3_close(raw);
}

// The sqlite3 shell with the qzjet extension writes into a set under the same checks.
TEST_F(ValueChecksTest, APlainConnectionWithTheExtensionMeetsTheChecks) {
    {
        Database db(file);
        ensureValueChecks(db);
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    EXPECT_NE(native(raw, "insert into KH(ID,MC) values (50,'k')").find("qz_checks"), std::string::npos)
        << "without the extension a write fails rather than pass unchecked";
    ASSERT_EQ(sqlite3_enable_load_extension(raw, 1), SQLITE_OK);
    ASSERT_EQ(sqlite3_load_extension(raw, QZ_JET_EXTENSION, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(native(raw, "insert into KH(ID,MC) values (50,'k')"), "");
    EXPECT_EQ(native(raw, "update KH set MC='" + std::string(21, 'k') + "' where ID=50"),
              "数据表 KH 的字段 MC 最多 20 个字符，内容过长，不能保存！");
    sqlite3_close(raw);
}

}  // namespace
}  // namespace qz::db
