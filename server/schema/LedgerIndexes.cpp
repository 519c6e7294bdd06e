#include "server/schema/LedgerIndexes.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "server/db/Database.h"
#include "server/schema/DocumentNumbering.h"

namespace qz::schema {

namespace {

constexpr ReportIndex kReportIndexes[] = {
    {kLedgerSumsIndex, "Inv_ItemList", "HPID, CKID, RQ, Flag, SL, DJ, CBDJ, NZK, NSL", "Inv_ItemList_Stock", "HPID, CKID, RQ"},
    {"Inv_ItemList_Kind", "Inv_ItemList", "BillType, RQ, HPID, DJ, SL, NZK, NSL, CKID, YGID, CustVendID, SX1, SX2, SX3, SX4, SX5, SX6", "",
     ""},
    {"CGSHZB_Cash", "CGSHZB", "uFlag, ZHID, RQ, XFJE", "", ""},
    {"CGFKZB_Cash", "CGFKZB", "uFlag, ZHID, RQ, FKJE", "", ""},
    {"CGTHZB_Cash", "CGTHZB", "uFlag, ZHID, RQ, XFJE", "", ""},
    {"XSKDZB_Cash", "XSKDZB", "uFlag, ZHID, RQ, XSJE", "", ""},
    {"XSSKZB_Cash", "XSSKZB", "uFlag, ZHID, RQ, FKJE", "", ""},
    {"XSTHZB_Cash", "XSTHZB", "uFlag, ZHID, RQ, XSJE", "", ""},
    {"FYKZZB_Cash", "FYKZZB", "uFlag, ZHID, RQ, JE", "", ""},
    {"QTSRZB_Cash", "QTSRZB", "uFlag, ZHID, RQ, JE", "", ""},
    {"YHCKQK_In", "YHCKQK", "ZRZHID, RQ, JE", "", ""},
    {"YHCKQK_Out", "YHCKQK", "ZCZHID, RQ, JE", "", ""},
    {"FYKZZB_Period", "FYKZZB", "uFlag, RQ, ID", "", ""},
    {"QTSRZB_Period", "QTSRZB", "uFlag, RQ, ID", "", ""},
    {"FYKZ_Sums", "FYKZ", "ZBID, SRZCLBID, JE", "FYKZ_ZBID", "ZBID"},
    {"QTSR_Sums", "QTSR", "ZBID, SRZCLBID, JE", "QTSR_ZBID", "ZBID"},
    {"CGSH_Sums", "CGSH", "ZBID, HPID, NSL, SL, DJ, NZK", "CGSH_ZBID", "ZBID"},
    {"LL_Sums", "LL", "ZBID, HPID, SL, DJ", "LL_ZBID", "ZBID"},
    {"CGSHZB_Period", "CGSHZB", "uFlag, RQ, ID, GYSID, YWY, YGID", "", ""},
    {"LLZB_Period", "LLZB", "uFlag, RQ, ID, YGID", "", ""},
    {"CGSHZB_Clerk", "CGSHZB", "RQ, YGID, ID, uFlag", "", ""},
    {"CGSHZB_Party", "CGSHZB", "RQ, GYSID, ID, uFlag", "", ""},
    {"LLZB_Clerk", "LLZB", "RQ, YGID, ID, uFlag", "", ""},
    {"XSKDZB_Clerk", "XSKDZB", "RQ, YGID, ID, uFlag", "", ""},
    {"XSKDZB_Party", "XSKDZB", "RQ, KHID, ID, uFlag", "", ""},
};

// The document headers whose lists walk the number index in order and test the date on it: each
// gets its number with its date in place of its number alone.
constexpr const char* kListedHeaders[] = {
    "CGDDZB", "CGFKZB", "CGSHZB", "CGSQZB", "CGTHZB", "CHTJZB", "CKDBZB", "CKZZZB", "CPJCZB", "FYKZZB",
    "KCPDZB", "LLZB", "LSKDZB", "QTKCBDZB", "QTSRZB", "SC_BOMZB", "SC_CGJHZB", "SC_ProduceOrderZB", "SC_SCJHZB",
    "SC_WLXQJHZB", "SC_WtjgZB", "TLZB", "Wy_SBWXzb", "Wy_ZHBXzb", "XSDDZB", "XSKDZB", "XSSKZB", "XSTHZB"};

const std::vector<ReportIndex>& allReportIndexes() {
    static const std::vector<ReportIndex> all = [] {
        static std::deque<std::string> names;  // the listed headers' index names, kept for the entries
        std::vector<ReportIndex> out(std::begin(kReportIndexes), std::end(kReportIndexes));
        for (const char* table : kListedHeaders) {
            const char* list = names.emplace_back(std::string(table) + kListIndexSuffix).c_str();
            const char* narrow = names.emplace_back(std::string(table) + "_DJBH").c_str();
            out.push_back({list, table, "DJBH, RQ", narrow, "DJBH"});
        }
        return out;
    }();
    return all;
}

std::set<std::string> sqliteIndexNames(db::Database& db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT name FROM sqlite_master WHERE type = 'index'", -1, &st, nullptr) != SQLITE_OK)
        throw db::DbError(sqlite3_errmsg(db.handle()));
    std::set<std::string> names;
    while (sqlite3_step(st) == SQLITE_ROW) names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return names;
}

bool allPresent(const std::set<std::string>& names) {
    const auto& all = allReportIndexes();
    return std::all_of(all.begin(), all.end(),
                       [&](const ReportIndex& ix) { return names.count(ix.name) > 0; });
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "A, B" as the text array ARRAY['a','b'] of PostgreSQL's lower-case column names.
std::string pgColumnArray(const char* columns) {
    std::string out = "ARRAY['", c = lower(columns);
    for (char ch : c) {
        if (ch == ' ') continue;
        out += ch == ',' ? std::string("','") : std::string(1, ch);
    }
    return out + "']";
}

// The columns of the index `index` (an alias of pg_index) in their order, as a text array.
std::string pgIndexColumns(const char* index) {
    return std::string("ARRAY(SELECT a.attname::text FROM unnest(") + index +
           ".indkey::int2[]) WITH ORDINALITY k(num, n) JOIN pg_attribute a ON a.attrelid = " + index +
           ".indrelid AND a.attnum = k.num ORDER BY k.n)";
}

std::string pgPresent(const ReportIndex& ix) {
    return "EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = '" + lower(ix.table) + "'::regclass AND " + pgIndexColumns("i") +
           " = " + pgColumnArray(ix.columns) + ")";
}

// PostgreSQL names the template's indexes itself, so each index is known by its columns in the
// catalogue: made when its table has no index with them (re-checked under a lock of this upgrade,
// as another connection may be making them), and a non-unique index it replaces dropped.
std::string pgReportIndexes() {
    std::string all, make;
    for (const ReportIndex& ix : allReportIndexes()) {
        all += (all.empty() ? "" : " AND ") + pgPresent(ix);
        make += "  IF NOT " + pgPresent(ix) + " THEN\n";
        if (*ix.replacesColumns)
            make += "    FOR narrow IN SELECT i.indexrelid::regclass FROM pg_index i WHERE i.indrelid = '" + lower(ix.table) +
                    "'::regclass AND NOT i.indisunique AND " + pgIndexColumns("i") + " = " + pgColumnArray(ix.replacesColumns) +
                    " LOOP\n      EXECUTE 'DROP INDEX ' || narrow;\n    END LOOP;\n";
        make += "    CREATE INDEX ON " + lower(ix.table) + " (" + lower(ix.columns) + ");\n  END IF;\n";
    }
    return "DO $$\nDECLARE\n  narrow regclass;\nBEGIN\n  IF " + all +
           " THEN RETURN; END IF;\n  PERFORM pg_advisory_xact_lock(hashtext('qz.report.indexes'));\n" + make + "END $$;";
}

}  // namespace

std::span<const ReportIndex> reportIndexes() { return allReportIndexes(); }

void ensureLedgerIndexes(db::Database& db) {
    if (db.onPostgres()) {
        db::Transaction tx(db);
        db.executeNative(pgReportIndexes());
        tx.commit();
        return;
    }
    if (allPresent(sqliteIndexNames(db))) return;
    db::Transaction tx(db);
    // Another connection may have made them while this one waited for the write lock.
    const std::set<std::string> names = sqliteIndexNames(db);
    std::string sql;
    for (const ReportIndex& ix : allReportIndexes()) {
        if (names.count(ix.name)) continue;
        if (*ix.replacesName) sql += std::string("DROP INDEX IF EXISTS ") + ix.replacesName + ";";
        sql += std::string("CREATE INDEX ") + ix.name + " ON " + ix.table + " (" + ix.columns + ");";
    }
    if (!sql.empty()) db.executeNative(sql);
    tx.commit();
}

}  // namespace qz::schema
