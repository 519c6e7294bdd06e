// Rows of an SQLite account set copied into the same table of a PostgreSQL account set with COPY,
// for benches that run one report on both engines over the same data.
#pragma once

#include <libpq-fe.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "server/db/Database.h"
#include "server/db/PgLink.h"
#include "server/schema/GoodsDaySums.h"
#include "server/schema/LedgerMonthSums.h"

namespace qz::bench {

// One statement on PostgreSQL that must succeed.
inline void pgExec(qz::db::PgConnection& pg, const std::string& sql) {
    PGresult* r = PQexec(pg.handle(), sql.c_str());
    const auto status = PQresultStatus(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_COPY_IN)
        throw std::runtime_error(PQerrorMessage(pg.handle()));
}

inline std::string copyText(const unsigned char* t, int type) {
    if (type == SQLITE_NULL) return "\\N";
    std::string out;
    for (const char* p = reinterpret_cast<const char*>(t); *p; ++p) {
        if (*p == '\\' || *p == '\t' || *p == '\n' || *p == '\r') out += '\\';
        out += *p == '\t' ? 't' : *p == '\n' ? 'n' : *p == '\r' ? 'r' : *p;
    }
    return out;
}

// Replaces the rows of `table` on PostgreSQL by those of the SQLite set; `idColumn` names the
// counter column whose sequence follows the copied keys (empty: none). Analyzes the table. The
// table's triggers do not run (TRUNCATE passes over them in any case): after copying documents,
// refreshGoodsDaySums sums their lines again, after copying the ledger refreshLedgerMonthSums.
inline void copyTable(qz::db::Database& sqlite, const qz::db::ConnectionParts& parts, const std::string& table,
                      const std::string& idColumn = "") {
    sqlite3* h = sqlite.handle();
    std::vector<std::string> columns;
    for (const auto& c : sqlite.table(table)->columns) columns.push_back(c.name);
    std::string list;
    for (const auto& c : columns) list += (list.empty() ? "" : ", ") + c;
    qz::db::PgConnection pg(parts, 10);
    pgExec(pg, "ALTER TABLE " + table + " DISABLE TRIGGER USER");
    pgExec(pg, "TRUNCATE " + table);
    pgExec(pg, "COPY " + table + " (" + list + ") FROM STDIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, ("SELECT " + list + " FROM " + table).c_str(), -1, &st, nullptr);
    std::string buffer;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < int(columns.size()); ++i) {
            if (i) buffer += '\t';
            buffer += copyText(sqlite3_column_text(st, i), sqlite3_column_type(st, i));
        }
        buffer += '\n';
        if (buffer.size() > (1 << 20)) {
            PQputCopyData(pg.handle(), buffer.data(), int(buffer.size()));
            buffer.clear();
        }
    }
    sqlite3_finalize(st);
    PQputCopyData(pg.handle(), buffer.data(), int(buffer.size()));
    PQputCopyEnd(pg.handle(), nullptr);
    PGresult* r = PQgetResult(pg.handle());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    while ((r = PQgetResult(pg.handle()))) PQclear(r);
    if (!ok) throw std::runtime_error("COPY of " + table + " failed: " + PQerrorMessage(pg.handle()));
    pgExec(pg, "ALTER TABLE " + table + " ENABLE TRIGGER USER");
    if (!idColumn.empty())
        pgExec(pg, "SELECT setval(pg_get_serial_sequence('" + table + "', '" + idColumn + "'), (SELECT coalesce(max(" + idColumn +
                       "), 1) FROM " + table + "))");
    pgExec(pg, "VACUUM ANALYZE " + table);
}

// The sums per goods and day of the PostgreSQL set made again from its documents' lines: the
// copies above left them as they were.
inline void refreshGoodsDaySums(const qz::db::ConnectionParts& parts) {
    qz::db::Database pg(parts, 10);
    pg.executeNative("DROP TABLE IF EXISTS goodsdaysums");
    qz::schema::ensureGoodsDaySums(pg);
}

// The ledger's month sums of the PostgreSQL set made again from its ledger (analyzed, as the
// copied tables are): the copy above left them as they were.
inline void refreshLedgerMonthSums(const qz::db::ConnectionParts& parts) {
    qz::db::Database pg(parts, 10);
    pg.executeNative("DROP TABLE IF EXISTS ledgermonthsums");
    qz::schema::ensureLedgerMonthSums(pg);
    pg.executeNative("VACUUM ANALYZE ledgermonthsums");
}

}  // namespace qz::bench
