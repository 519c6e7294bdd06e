#include "server/schema/LedgerMonthSums.h"

#include <map>
#include <string>
#include <vector>

#include "server/db/Database.h"
#include "server/schema/SumsTable.h"

namespace qz::schema {

namespace {

const char* const kCreateTable =
    "CREATE TABLE LedgerMonthSums (\n"
    "    HPID            INTEGER NOT NULL,\n"
    "    CKID            INTEGER NOT NULL,\n"
    "    YM              DATE TEXT NOT NULL,\n"
    "    N               INTEGER NOT NULL,\n"
    "    SL              FLOAT,\n"
    "    JE              FLOAT,\n"
    "    SLB             FLOAT,\n"
    "    JEB             FLOAT,\n"
    "    SLC             FLOAT,\n"
    "    JEC             FLOAT,\n"
    "    PRIMARY KEY (HPID, CKID, YM)\n"
    ") WITHOUT ROWID";
// The goods and warehouses of one month, whose ledger rows a report of a period cut inside that
// month seeks.
const char* const kMonthIndex = "CREATE INDEX LedgerMonthSums_Month ON LedgerMonthSums (YM)";

constexpr const char* kTriggerPrefix = "qz_monthsums_";
constexpr const char* kColumns = "HPID, CKID, YM, N, SL, JE, SLB, JEB, SLC, JEC";

// "@" stands for the row the figures are taken from ("new.", "old.", "M.").
const char* const kMonth = "substr(@RQ, 1, 7) || '-01'";
const char* const kSummed = "@RQ IS NOT NULL AND @HPID IS NOT NULL AND @CKID IS NOT NULL";
// The ledger's columns whose change moves a row's figures.
const char* const kFigureColumns = "RQ, HPID, CKID, Flag, SL, CBDJ";

// N and the six figures of one row, each with sign ("" or "-"), or summed over rows ("sum(").
std::string figures(const std::string& row, const std::string& sign, bool summed) {
    const std::string open = summed ? "sum(" : "", close = summed ? ")" : "";
    auto term = [&](const std::string& t) { return ", " + sign + open + replaceAll(t, "@", row) + close; };
    return sign + (summed ? "count(*)" : "1") + term("coalesce(@SL*@Flag, 0)") + term("coalesce(@SL*@CBDJ*@Flag, 0)") +
           term("CASE WHEN @Flag = 1 THEN coalesce(@SL, 0) ELSE 0 END") +
           term("CASE WHEN @Flag = 1 THEN coalesce(@SL*@CBDJ, 0) ELSE 0 END") +
           term("CASE WHEN @Flag = -1 THEN coalesce(@SL, 0) ELSE 0 END") +
           term("CASE WHEN @Flag = -1 THEN coalesce(@SL*@CBDJ, 0) ELSE 0 END");
}

std::string keysOf(const std::string& row) { return row + "HPID, " + row + "CKID, " + replaceAll(kMonth, "@", row); }

// The ledger summed per goods, warehouse and month, as the sums hold it.
std::string fillSql() {
    return std::string("INSERT INTO LedgerMonthSums (") + kColumns + ")\n  SELECT " + keysOf("M.") + ", " + figures("M.", "", true) +
           "\n  FROM Inv_ItemList M WHERE " + replaceAll(kSummed, "@", "M.") + " GROUP BY M.HPID, M.CKID, " +
           replaceAll(kMonth, "@", "M.") + ";\n";
}

// --- SQLite ---

const char* const kUpsert =
    " ON CONFLICT (HPID, CKID, YM) DO UPDATE SET N = N + excluded.N, SL = SL + excluded.SL, JE = JE + excluded.JE,"
    " SLB = SLB + excluded.SLB, JEB = JEB + excluded.JEB, SLC = SLC + excluded.SLC, JEC = JEC + excluded.JEC;\n";

// Adds (sign "") or takes away (sign "-") one ledger row under its goods, warehouse and month.
std::string sqliteRow(const std::string& row, const char* sign) {
    std::string s = std::string("  INSERT INTO LedgerMonthSums (") + kColumns + ")\n    SELECT " + keysOf(row) + ", " +
                    figures(row, sign, false) + " WHERE " + replaceAll(kSummed, "@", row) + kUpsert;
    if (*sign)
        s += "  DELETE FROM LedgerMonthSums WHERE HPID = " + row + "HPID AND CKID = " + row + "CKID AND YM = " +
             replaceAll(kMonth, "@", row) + " AND N = 0;\n";
    return s;
}

std::map<std::string, std::string> sqliteTriggers() {
    std::map<std::string, std::string> out;
    auto add = [&](const std::string& event, const std::string& when, const std::string& body) {
        const std::string name = kTriggerPrefix + event.substr(0, event.find(' '));
        out[name] = "CREATE TRIGGER " + name + " AFTER " + event + " ON Inv_ItemList" + when + "\nBEGIN\n" + body + "END";
    };
    add("INSERT", "", sqliteRow("new.", ""));
    add("DELETE", "", sqliteRow("old.", "-"));
    std::string changed;
    for (const char* c : {"RQ", "HPID", "CKID", "Flag", "SL", "CBDJ"})
        changed += std::string(changed.empty() ? "" : " OR ") + "old." + c + " IS NOT new." + c;
    add(std::string("UPDATE OF ") + kFigureColumns, " WHEN " + changed, sqliteRow("old.", "-") + sqliteRow("new.", ""));
    return out;
}

// --- PostgreSQL ---
//
// As the day sums: the triggers append deltas to a table of pending deltas (no key: appending
// waits for nobody), and at the commit one deferred trigger per transaction folds them into the
// sums in key order. Inserts and deletes append one delta per goods, warehouse and month of each
// statement (a posting writes its rows in one statement); updates of a row's figures (its cost,
// by the FIFO pricing) one per row.

constexpr const char* kPending = "qz_internal.ledgermonthdeltas";
constexpr const char* kFold = "qz_monthsums_fold";
constexpr const char* kQueueOnce = "qz_monthsums_queue";
constexpr const char* kQueuedMark = "qz.monthsums_queued";

std::string pg(const std::string& text) {
    return replaceAll(replaceAll(text, "@pending", kPending), "@mark", kQueuedMark);
}

std::string pgAppend(const std::string& from, const std::string& row, const char* sign) {
    return pg("    INSERT INTO @pending (hpid, ckid, ym, n, sl, je, slb, jeb, slc, jec)\n      SELECT ") + keysOf(row) + ", " +
           figures(row, sign, !from.empty()) + (from.empty() ? "" : " FROM " + from + " r") + " WHERE " +
           replaceAll(kSummed, "@", row) + (from.empty() ? "" : " GROUP BY 1, 2, 3") + ";\n";
}

const char* const kQueueOnceBody =
    "BEGIN\n  IF current_setting('@mark', true) = 'y' THEN\n    RETURN false;\n  END IF;\n"
    "  PERFORM set_config('@mark', 'y', true);\n  RETURN true;\nEND\n";

// The day sums are folded first (when the set has them), so that every transaction takes the
// sums rows of both tables in one order.
const char* const kFoldBody =
    "DECLARE\n  me bigint := txid_current();\nBEGIN\n"
    "  IF to_regprocedure('qz_daysums_fold_now()') IS NOT NULL THEN\n    PERFORM qz_daysums_fold_now();\n  END IF;\n"
    "  PERFORM set_config('@mark', '', true);\n"
    "  IF NOT EXISTS (SELECT 1 FROM @pending WHERE tx = me) THEN\n    RETURN NULL;\n  END IF;\n"
    "  INSERT INTO ledgermonthsums AS s (hpid, ckid, ym, n, sl, je, slb, jeb, slc, jec)\n"
    "    SELECT hpid, ckid, ym, sum(n), sum(sl), sum(je), sum(slb), sum(jeb), sum(slc), sum(jec) FROM @pending\n"
    "    WHERE tx = me GROUP BY hpid, ckid, ym\n"
    "    HAVING sum(n) <> 0 OR sum(sl) <> 0 OR sum(je) <> 0 OR sum(slb) <> 0 OR sum(jeb) <> 0 OR sum(slc) <> 0 OR sum(jec) <> 0\n"
    "    ORDER BY hpid, ckid, ym\n"
    "    ON CONFLICT (hpid, ckid, ym) DO UPDATE SET n = s.n + excluded.n, sl = s.sl + excluded.sl, je = s.je + excluded.je,"
    " slb = s.slb + excluded.slb, jeb = s.jeb + excluded.jeb, slc = s.slc + excluded.slc, jec = s.jec + excluded.jec;\n"
    "  DELETE FROM ledgermonthsums s USING @pending d WHERE d.tx = me AND s.hpid = d.hpid AND s.ckid = d.ckid"
    " AND s.ym = d.ym AND s.n = 0;\n"
    "  DELETE FROM @pending WHERE tx = me;\n"
    "  RETURN NULL;\nEND\n";

std::vector<PgSumsFunction> pgFunctions() {
    std::string changed;
    for (const char* c : {"rq", "hpid", "ckid", "flag", "sl", "cbdj"})
        changed += std::string(changed.empty() ? "" : " OR ") + "OLD." + c + " IS DISTINCT FROM NEW." + c;
    const std::string on = " ON inv_itemlist";
    return {
        {"qz_monthsums_inserted", "BEGIN\n" + pgAppend("new_rows", "r.", "") + "  RETURN NULL;\nEND\n",
         "CREATE TRIGGER qz_monthsums_inserted AFTER INSERT" + on +
             " REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION qz_monthsums_inserted()"},
        {"qz_monthsums_deleted", "BEGIN\n" + pgAppend("old_rows", "r.", "-") + "  RETURN NULL;\nEND\n",
         "CREATE TRIGGER qz_monthsums_deleted AFTER DELETE" + on +
             " REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION qz_monthsums_deleted()"},
        {"qz_monthsums_updated", "BEGIN\n" + pgAppend("", "OLD.", "-") + pgAppend("", "NEW.", "") + "  RETURN NULL;\nEND\n",
         "CREATE TRIGGER qz_monthsums_updated AFTER UPDATE OF rq, hpid, ckid, flag, sl, cbdj" + on + " FOR EACH ROW WHEN (" +
             changed + ") EXECUTE FUNCTION qz_monthsums_updated()"},
        {kQueueOnce, pg(kQueueOnceBody), "", "boolean"},
        {kFold, pg(kFoldBody),
         std::string("CREATE CONSTRAINT TRIGGER ") + kFold + " AFTER INSERT ON " + kPending +
             " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (" + kQueueOnce + "()) EXECUTE FUNCTION " + kFold + "()"},
    };
}

SumsTableForm form() {
    return {kLedgerMonthSumsTable,
            kCreateTable,
            std::string(kMonthIndex) + ";\n",
            "CREATE UNIQUE INDEX ledgermonthsums_key ON ledgermonthsums (hpid, ckid, ym);\n"
            "CREATE INDEX ledgermonthsums_month ON ledgermonthsums (ym, hpid, ckid);\n",
            fillSql(),
            kTriggerPrefix,
            sqliteTriggers(),
            kPending,
            pgFunctions()};
}

}  // namespace

void ensureLedgerMonthSums(db::Database& db) {
    static const SumsTable table(form());
    table.ensure(db);
}

}  // namespace qz::schema
