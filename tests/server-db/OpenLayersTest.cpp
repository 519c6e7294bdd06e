// A first-in-first-out issue reads the open layers of its goods by their index on both engines,
// never the layers drawn to their end (which grow with every day of stock); a set made before the
// index gets it on opening, each layer's RefSL then the sum of the draws recorded on it.
#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>

#include "server/db/Database.h"
#include "server/db/PgLink.h"
#include "server/schema/FifoDraws.h"
#include "server/schema/Template.h"
#include "support/PostgresAccountSet.h"
#include "support/TempDir.h"

namespace {

using qz::db::Database;

std::string plan(sqlite3* h, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* t = sqlite3_column_text(st, sqlite3_column_count(st) - 1))
                out += std::string(reinterpret_cast<const char*>(t)) + "\n";
    sqlite3_finalize(st);
    return out;
}

TEST(OpenLayers, AnEarlierSqliteSetGetsTheIndexAndEachLayersOpenPosition) {
    qz::testing::TempDir dir("qzopenlayers");
    const std::string file = dir.file("QzData.mdb");
    qz::schema::createAccountSet(file);
    {
        // As an earlier build left it: draws recorded, RefSL counting only named lines, no index.
        Database db(file);
        qz::schema::ensureFifoDraws(db);
        db.executeNative(std::string("DROP INDEX ") + qz::schema::kOpenLayersIndex);
        db.execute("insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,CBDJ,CKID,RefSL) values "
                   "(#2026-12-01#,'CS',1,'CS1',3,1,10,2,1,0)");
        db.execute("insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,CBDJ,CKID,RefSL) values "
                   "(#2026-12-02#,'CS',1,'CS2',3,1,10,3,1,Null)");
        db.execute("insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,CBDJ,CKID,RefSL) values "
                   "(#2026-12-03#,'LL',-1,'LL1',3,1,14,2.29,1,0)");
        db.execute("insert into FifoDraws(IssueNo,IssueHH,LayerNo,LayerHH,SL) values ('LL1',1,'CS1',1,10)");
        db.execute("insert into FifoDraws(IssueNo,IssueHH,LayerNo,LayerHH,SL) values ('LL1',1,'CS2',1,4)");
    }
    Database db(file);
    qz::schema::ensureFifoDraws(db);
    qz::schema::ensureFifoDraws(db);  // a second opening changes nothing
    const auto rs = db.query(qz::schema::openLayersQuery(), {qz::Value(3), qz::Value(1), qz::Value("2026-12-31 23:59:59")});
    ASSERT_EQ(rs.rows.size(), 1u) << "the first layer is drawn to its end";
    EXPECT_EQ(rs.rows[0][3].asText(), "CS2");
    EXPECT_DOUBLE_EQ(rs.rows[0][1].asFloat(), 6);
    // Every layer open, and the oldest few an issue reads first.
    for (const std::size_t top : {std::size_t(0), std::size_t(16)}) {
        const std::string p = plan(db.handle(), "EXPLAIN QUERY PLAN " + db.translate(qz::schema::openLayersQuery(top)));
        EXPECT_NE(p.find(qz::schema::kOpenLayersIndex), std::string::npos) << p;
        EXPECT_EQ(p.find("SCAN Inv_ItemList"), std::string::npos) << p;
    }
}

TEST(OpenLayers, PostgresReadsTheOpenLayersByTheirIndex) {
    QZ_REQUIRE_POSTGRES();
    const auto parts = qz::testing::newPgAccountSet("open_layers");
    Database db(parts, 10);
    qz::schema::ensureFifoDraws(db);
    qz::db::PgConnection pg(parts, 10);
    // Whether the index can serve the statement at all: the planner may scan a small table anyway.
    PQclear(PQexec(pg.handle(), "SET enable_seqscan = off"));
    for (const std::size_t top : {std::size_t(0), std::size_t(16)}) {
        const std::string name = "layers" + std::to_string(top);
        PGresult* prepared =
            PQexec(pg.handle(), ("PREPARE " + name + " AS " + db.translate(qz::schema::openLayersQuery(top))).c_str());
        ASSERT_EQ(PQresultStatus(prepared), PGRES_COMMAND_OK) << PQresultErrorMessage(prepared);
        PQclear(prepared);
        PGresult* r = PQexec(pg.handle(), ("EXPLAIN EXECUTE " + name + "(3, 1, '2026-12-31 23:59:59')").c_str());
        ASSERT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQresultErrorMessage(r);
        std::string text;
        for (int i = 0; i < PQntuples(r); ++i) text += std::string(PQgetvalue(r, i, 0)) + "\n";
        PQclear(r);
        EXPECT_NE(text.find("inv_itemlist_open"), std::string::npos) << text;
    }
}

}  // namespace
