// Quantities hold fractions in every column that keeps one, on both engines. Caught: a delivery of
// 0.4 taken from an order line could not be audited on PostgreSQL ("数据格式无效：“0.4”"): the
// order line's taken quantity (refSL) was a whole-number column, and in two line tables a text.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "server/db/Database.h"
#include "server/db/JetLexer.h"
#include "server/db/SqliteEmitter.h"
#include "server/schema/QuantityColumns.h"
#include "server/schema/Template.h"
#include "support/PostgresAccountSet.h"
#include "support/TempDir.h"

namespace qz::db {
namespace {

bool endsWithSL(const std::string& name) {
    return name.size() >= 2 && std::toupper(static_cast<unsigned char>(name[name.size() - 2])) == 'S' &&
           std::toupper(static_cast<unsigned char>(name.back())) == 'L';
}

class TakenQuantities : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (GetParam() == 1) {
            QZ_REQUIRE_POSTGRES();
            parts_ = qz::testing::newPgAccountSetForTest("qz_qty_");
        } else {
            file_ = (dir_.path() / "QzData.mdb").string();
            schema::createAccountSet(file_);
        }
    }
    std::unique_ptr<Database> open() {
        return GetParam() == 1 ? std::make_unique<Database>(parts_, 10) : std::make_unique<Database>(file_);
    }

    // A row of `table` holding `refSL`, with a value in every column that must have one.
    static void insertTaken(Database& db, const TableInfo& t, double refSL) {
        std::string names = "refSL", values = "?";
        for (const ColumnInfo& c : t.columns) {
            if (!c.notNull || !c.defaultSql.empty() || identEquals(c.name, "refSL")) continue;
            names += "," + c.name;
            values += isTextKind(c.kind) ? ",'q1'" : ",1";
        }
        db.execute("insert into " + t.name + "(" + names + ") values (" + values + ")", {Value(refSL)});
    }

    qz::testing::TempDir dir_{"qzquantities"};
    std::string file_;
    ConnectionParts parts_;
};

// Every column of the schema named for a quantity (SL, refSL, InSL, ...) is a floating number, and
// every taken quantity stores 0.4 and gives it back.
TEST_P(TakenQuantities, EveryQuantityColumnHoldsFractions) {
    auto db = open();
    int taken = 0;
    for (const std::string& name : db->tableNames()) {
        const TableInfo* t = db->table(name);
        if (!t) continue;
        for (const ColumnInfo& c : t->columns)
            if (endsWithSL(c.name)) {
                EXPECT_TRUE(isFloatKind(c.kind)) << t->name << "." << c.name;
            }
        if (!t->column("refSL")) continue;
        SCOPED_TRACE(t->name);
        ++taken;
        insertTaken(*db, *t, 0.4);
        const auto rs = db->query("select refSL + 0.4 as v from " + t->name);
        ASSERT_EQ(rs.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rs.rows[0][0].asFloat(), 0.8);
    }
    EXPECT_GE(taken, 20) << "the line tables that keep a taken quantity";
}

// A set of an earlier build, where refSL was a whole number in most line tables and a text in
// others, gets floating numbers once it opens, its values kept.
TEST_P(TakenQuantities, ASetOfAnEarlierBuildIsUpgradedKeepingItsValues) {
    {
        auto db = open();
        insertTaken(*db, *db->table("CGSH"), 3);
        insertTaken(*db, *db->table("CGDD"), 2);
        if (GetParam() == 1) {
            db->executeNative(
                "ALTER TABLE cgsh ALTER COLUMN refsl TYPE integer USING refsl::integer;"
                "COMMENT ON COLUMN cgsh.refsl IS 'refSL|INTEGER';"
                "ALTER TABLE cgdd ALTER COLUMN refsl TYPE varchar(255) COLLATE jet USING refsl::integer::text;"
                "COMMENT ON COLUMN cgdd.refsl IS 'refSL|VARCHAR(255)'");
        } else {
            sqlite3* h = db->handle();
            auto single = [&](const char* sql) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
                const std::string out = sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
                sqlite3_finalize(st);
                return out;
            };
            std::string cgsh = single("select sql from sqlite_master where name = 'CGSH'");
            std::string cgdd = single("select sql from sqlite_master where name = 'CGDD'");
            const std::string now = "refSL           FLOAT DEFAULT 0";
            ASSERT_NE(cgsh.find(now), std::string::npos);
            cgsh.replace(cgsh.find(now), now.size(), "refSL           INTEGER DEFAULT 0");
            cgdd.replace(cgdd.find(now), now.size(), "refSL           VARCHAR(255) COLLATE JET");
            const int schema = std::stoi(single("PRAGMA schema_version"));
            db->executeNative("PRAGMA writable_schema=ON;UPDATE sqlite_master SET sql=" + quoteText(cgsh) +
                              " WHERE name='CGSH';UPDATE sqlite_master SET sql=" + quoteText(cgdd) +
                              " WHERE name='CGDD';PRAGMA schema_version=" + std::to_string(schema + 1) +
                              ";PRAGMA writable_schema=OFF;UPDATE CGDD SET refSL='2'");
        }
    }
    auto db = open();
    ASSERT_NE(db->table("CGSH")->column("refSL")->kind, FieldKind::Float);
    ASSERT_NE(db->table("CGDD")->column("refSL")->kind, FieldKind::Float);
    schema::ensureTakenQuantities(*db);
    db = open();
    for (const auto& [table, kept] : {std::pair{"CGSH", 3.0}, std::pair{"CGDD", 2.0}}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(db->table(table)->column("refSL")->kind, FieldKind::Float);
        db->execute(std::string("update ") + table + " set refSL = refSL + 0.4");
        const auto rs = db->query(std::string("select refSL from ") + table);
        ASSERT_EQ(rs.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rs.rows[0][0].asFloat(), kept + 0.4);
    }
}

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

INSTANTIATE_TEST_SUITE_P(Engines, TakenQuantities, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::db
