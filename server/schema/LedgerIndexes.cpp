#include "server/schema/LedgerIndexes.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "server/db/Database.h"

namespace qz::schema {

namespace {

constexpr ReportIndex kReportIndexes[] = {
    {kLedgerSumsIndex, "Inv_ItemList", "HPID, CKID, RQ, Flag, SL, DJ, CBDJ, NZK, NSL", "Inv_ItemList_Stock", "HPID, CKID, RQ"},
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
    {"CGSHZB_Period", "CGSHZB", "uFlag, RQ, ID, GYSID, YWY, YGID", "", ""},
    {"CGSH_Sums", "CGSH", "ZBID, HPID, NSL, SL, DJ, NZK", "CGSH_ZBID", "ZBID"},
    {"LLZB_Period", "LLZB", "uFlag, RQ, ID, YGID", "", ""},
    {"LL_Sums", "LL", "ZBID, HPID, SL, DJ", "LL_ZBID", "ZBID"},
    // The document lists walk the number index in order and test the date on it.
    {"CGDDZB_List", "CGDDZB", "DJBH, RQ", "CGDDZB_DJBH", "DJBH"},
    {"CGFKZB_List", "CGFKZB", "DJBH, RQ", "CGFKZB_DJBH", "DJBH"},
    {"CGSHZB_List", "CGSHZB", "DJBH, RQ", "CGSHZB_DJBH", "DJBH"},
    {"CGSQZB_List", "CGSQZB", "DJBH, RQ", "CGSQZB_DJBH", "DJBH"},
    {"CGTHZB_List", "CGTHZB", "DJBH, RQ", "CGTHZB_DJBH", "DJBH"},
    {"CHTJZB_List", "CHTJZB", "DJBH, RQ", "CHTJZB_DJBH", "DJBH"},
    {"CKDBZB_List", "CKDBZB", "DJBH, RQ", "CKDBZB_DJBH", "DJBH"},
    {"CKZZZB_List", "CKZZZB", "DJBH, RQ", "CKZZZB_DJBH", "DJBH"},
    {"CPJCZB_List", "CPJCZB", "DJBH, RQ", "CPJCZB_DJBH", "DJBH"},
    {"FYKZZB_List", "FYKZZB", "DJBH, RQ", "FYKZZB_DJBH", "DJBH"},
    {"KCPDZB_List", "KCPDZB", "DJBH, RQ", "KCPDZB_DJBH", "DJBH"},
    {"LLZB_List", "LLZB", "DJBH, RQ", "LLZB_DJBH", "DJBH"},
    {"LSKDZB_List", "LSKDZB", "DJBH, RQ", "LSKDZB_DJBH", "DJBH"},
    {"QTKCBDZB_List", "QTKCBDZB", "DJBH, RQ", "QTKCBDZB_DJBH", "DJBH"},
    {"QTSRZB_List", "QTSRZB", "DJBH, RQ", "QTSRZB_DJBH", "DJBH"},
    {"SC_BOMZB_List", "SC_BOMZB", "DJBH, RQ", "SC_BOMZB_DJBH", "DJBH"},
    {"SC_CGJHZB_List", "SC_CGJHZB", "DJBH, RQ", "SC_CGJHZB_DJBH", "DJBH"},
    {"SC_ProduceOrderZB_List", "SC_ProduceOrderZB", "DJBH, RQ", "SC_ProduceOrderZB_DJBH", "DJBH"},
    {"SC_SCJHZB_List", "SC_SCJHZB", "DJBH, RQ", "SC_SCJHZB_DJBH", "DJBH"},
    {"SC_WLXQJHZB_List", "SC_WLXQJHZB", "DJBH, RQ", "SC_WLXQJHZB_DJBH", "DJBH"},
    {"SC_WtjgZB_List", "SC_WtjgZB", "DJBH, RQ", "SC_WtjgZB_DJBH", "DJBH"},
    {"TLZB_List", "TLZB", "DJBH, RQ", "TLZB_DJBH", "DJBH"},
    {"Wy_SBWXzb_List", "Wy_SBWXzb", "DJBH, RQ", "Wy_SBWXzb_DJBH", "DJBH"},
    {"Wy_ZHBXzb_List", "Wy_ZHBXzb", "DJBH, RQ", "Wy_ZHBXzb_DJBH", "DJBH"},
    {"XSDDZB_List", "XSDDZB", "DJBH, RQ", "XSDDZB_DJBH", "DJBH"},
    {"XSKDZB_List", "XSKDZB", "DJBH, RQ", "XSKDZB_DJBH", "DJBH"},
    {"XSSKZB_List", "XSSKZB", "DJBH, RQ", "XSSKZB_DJBH", "DJBH"},
    {"XSTHZB_List", "XSTHZB", "DJBH, RQ", "XSTHZB_DJBH", "DJBH"},
};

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
    return std::all_of(std::begin(kReportIndexes), std::end(kReportIndexes),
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
    for (const ReportIndex& ix : kReportIndexes) {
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

std::span<const ReportIndex> reportIndexes() { return kReportIndexes; }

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
    for (const ReportIndex& ix : kReportIndexes) {
        if (names.count(ix.name)) continue;
        if (*ix.replacesName) sql += std::string("DROP INDEX IF EXISTS ") + ix.replacesName + ";";
        sql += std::string("CREATE INDEX ") + ix.name + " ON " + ix.table + " (" + ix.columns + ");";
    }
    if (!sql.empty()) db.executeNative(sql);
    tx.commit();
}

}  // namespace qz::schema
