// A stock ledger (Inv_ItemList) for report figures: two years of movements of 2,000 goods in five
// warehouses, dates as canonical text, colours and sizes in Chinese and ASCII of mixed case as
// clerks type them. The same seed gives the same rows in every bench.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <span>
#include <string>
#include <iterator>
#include <stdexcept>

#include "server/db/Database.h"

namespace qz::bench {

inline constexpr int kLedgerGoods = 2000;
inline constexpr int kLedgerWarehouses = 5;

// The goods, categories and warehouses the ledger refers to, replacing those of the set: goods
// G00001 ... in three categories, each with a purchase price; warehouses 1 to 5.
inline void fillLedgerMasterData(qz::db::Database& db) {
    std::string sql = "BEGIN;DELETE FROM HP;DELETE FROM CK;DELETE FROM Pub_ItemType;"
                      "INSERT INTO Pub_ItemType(ItemType,TypeName,ParentCode) VALUES (1,'原料',0),(2,'钢材',1),(3,'成品',0);";
    char buf[200];
    for (int w = 1; w <= kLedgerWarehouses; ++w) {
        std::snprintf(buf, sizeof buf, "INSERT INTO CK(ID,MC) VALUES (%d,'仓库%d');", w, w);
        sql += buf;
    }
    for (int g = 1; g <= kLedgerGoods; ++g) {
        std::snprintf(buf, sizeof buf, "INSERT INTO HP(ID,BH,PM,GG,DW,HPLBID,JJ,SX,XX) VALUES (%d,'G%05d','货品%d','M%d','个',%d,%d.5,%d,0);",
                      g, g, g, g % 12, 1 + g % 3, 1 + g % 40, g % 7 == 0 ? 100 : 0);
        sql += buf;
    }
    db.executeNative(sql + "COMMIT;");
}

inline void fillLedger(qz::db::Database& db, int rows) {
    static const char* const kColours[] = {"红色", "蓝色", "黑色", "白色", "Grey", "Navy",
                                           "卡其", "米白", "酒红", "藏青", "Olive", "深灰"};
    static const char* const kSizes[] = {"S", "M", "L", "XL", "XXL", "均码"};
    sqlite3* h = db.handle();
    auto check = [h](int rc, int expected = SQLITE_OK) {
        if (rc != expected) throw std::runtime_error(sqlite3_errmsg(h));
    };
    sqlite3_stmt* stmt = nullptr;
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr));
    check(sqlite3_prepare_v2(h,
                             "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,NZK,NSL,JE,CKID,YGID,SX1,SX2)"
                             " values(?1,?2,?3,?4,?5,1,?6,?7,?7,1,0,?6*?7,?8,0,?9,?10)",
                             -1, &stmt, nullptr));
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    unsigned seed = 12345;
    auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    char date[40], billNo[40], size[40];
    for (int i = 0; i < rows; ++i) {
        int year = 2023 + (i * 2 / rows);
        int month = 1 + static_cast<int>(rnd() % 12);
        int day = 1 + static_cast<int>(rnd() % monthDays[month - 1]);
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
        bool in = rnd() % 3 != 0;
        std::snprintf(billNo, sizeof billNo, "%s%07d", in ? "CS" : "XS", i / 4);
        sqlite3_bind_text(stmt, 1, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, in ? "CS" : "XS", -1, SQLITE_STATIC);
        sqlite3_bind_int(stmt, 3, in ? 1 : -1);
        sqlite3_bind_text(stmt, 4, billNo, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 5, 1 + static_cast<int>(rnd() % kLedgerGoods));
        sqlite3_bind_double(stmt, 6, 1 + rnd() % 50);
        sqlite3_bind_double(stmt, 7, (100 + rnd() % 9900) / 100.0);
        sqlite3_bind_int(stmt, 8, 1 + static_cast<int>(rnd() % kLedgerWarehouses));
        sqlite3_bind_text(stmt, 9, kColours[rnd() % std::size(kColours)], -1, SQLITE_STATIC);
        std::snprintf(size, sizeof size, "%s/%02u", kSizes[rnd() % std::size(kSizes)], rnd() % 20);
        sqlite3_bind_text(stmt, 10, size, -1, SQLITE_TRANSIENT);
        check(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr));
}

// Moves a fill's pages from the log into the file, as the server's own commits do once the log
// passes 1,000 pages; reports would otherwise read every page through a log no set in use has.
// Says so when a reader kept pages in the log.
inline void settleLog(qz::db::Database& db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA wal_checkpoint(TRUNCATE)", -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db.handle()));
    if (sqlite3_step(st) == SQLITE_ROW && (sqlite3_column_int(st, 0) != 0 || sqlite3_column_int(st, 1) != sqlite3_column_int(st, 2)))
        std::fprintf(stderr, "the log was not settled: %d of %d pages moved into the file\n", sqlite3_column_int(st, 2),
                     sqlite3_column_int(st, 1));
    sqlite3_finalize(st);
}

// Empties the tables and compacts the file, so that each size is filled into pages in order, as
// a set that grew to that size holds them and as PostgreSQL's TRUNCATE starts its tables afresh:
// rows filled into the free pages a DELETE leaves lie scattered over the file.
inline void emptyTables(qz::db::Database& db, std::span<const char* const> tables) {
    std::string sql = "BEGIN;";
    for (const char* t : tables) sql += std::string("DELETE FROM ") + t + ";";
    db.executeNative(sql + "COMMIT;");
    db.executeNative("VACUUM");
    settleLog(db);
}

}  // namespace qz::bench
