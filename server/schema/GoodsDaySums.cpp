#include "server/schema/GoodsDaySums.h"

#include <map>
#include <string>
#include <vector>

#include "server/db/Database.h"
#include "server/db/SqlDialect.h"
#include "server/schema/SumsTable.h"

namespace qz::schema {

namespace {

// "@" stands for the row the amounts are taken from ("new.", "old.", "L.").
constexpr const char* kTaxed = "@SL*@DJ*@NZK*(1+@NSL/100)";
constexpr const char* kBeforeTax = "CASE WHEN @NSL IS NULL THEN NULL ELSE @SL*@DJ*@NZK END";
constexpr SummedDocuments kSummed[] = {
    {"CGSHZB", "CGSH", kTaxed, kBeforeTax},
    {"XSKDZB", "XSKD", kTaxed, kBeforeTax},
    {"LSKDZB", "LSKD", kTaxed, kBeforeTax},
    {"LLZB", "LL", "@SL*@DJ", "@SL*@DJ"},
};

constexpr const char* kTriggerPrefix = "qz_daysums_";

const char* const kCreateTable =
    "CREATE TABLE GoodsDaySums (\n"
    "    Kind            VARCHAR(20) NOT NULL,\n"
    "    RQ              DATE TEXT NOT NULL,\n"
    "    HPID            INTEGER NOT NULL,\n"
    "    uFlag           INTEGER NOT NULL,\n"
    "    N               INTEGER NOT NULL,\n"
    "    SL              FLOAT,\n"
    "    JE              FLOAT,\n"
    "    JEX             FLOAT,\n"
    "    JEA             FLOAT,\n"
    "    PRIMARY KEY (Kind, RQ, HPID, uFlag)\n"
    ") WITHOUT ROWID";

// A table's or function's name as PostgreSQL keeps it (folded to lower case).
std::string pgName(const std::string& name) { return db::quoteIdentFor(db::SqlDialect::Postgres, name); }

// The line columns whose change moves a line's figures. A document's ID (the header's ID, its
// lines' ZBID) moves nothing: it changes only when a new document takes its number, header and
// lines together (on PostgreSQL in one statement, whose row triggers all see the final rows).
std::string figureColumns(const SummedDocuments& d) {
    return std::string(d.amount).find("NZK") != std::string::npos ? "HPID, SL, DJ, NZK, NSL" : "HPID, SL, DJ";
}

// N, SL, JE, JEX and JEA of one line (row alias "new." or "old."), or summed over the lines L.
std::string lineFigures(const SummedDocuments& d, const std::string& row, const char* sign) {
    const std::string s(sign);
    return s + "1, " + s + "coalesce(" + row + "SL, 0), " + s + "coalesce(" + row + "SL*" + row + "DJ, 0), " + s + "coalesce(" +
           replaceAll(d.amount, "@", row) + ", 0), " + s + "coalesce(" + replaceAll(d.beforeTax, "@", row) + ", 0)";
}
std::string summedFigures(const SummedDocuments& d, const char* sign) {
    const std::string s(sign);
    return s + "count(*), " + s + "sum(coalesce(L.SL, 0)), " + s + "sum(coalesce(L.SL*L.DJ, 0)), " + s + "sum(coalesce(" +
           replaceAll(d.amount, "@", "L.") + ", 0)), " + s + "sum(coalesce(" + replaceAll(d.beforeTax, "@", "L.") + ", 0))";
}

// --- SQLite ---

const char* const kUpsert =
    " ON CONFLICT (Kind, RQ, HPID, uFlag) DO UPDATE SET N = N + excluded.N, SL = SL + excluded.SL, JE = JE + excluded.JE,"
    " JEX = JEX + excluded.JEX, JEA = JEA + excluded.JEA;\n";
const char* const kInsert = "  INSERT INTO GoodsDaySums (Kind, RQ, HPID, uFlag, N, SL, JE, JEX, JEA)\n    SELECT '";

// Adds (sign "") or takes away (sign "-") one line under its header's date and flag.
std::string sqliteLine(const SummedDocuments& d, const std::string& row, const char* sign) {
    const std::string h(d.header), kind(d.lines);
    std::string s = kInsert + kind + "', H.RQ, " + row + "HPID, H.uFlag, " + lineFigures(d, row, sign) + " FROM " + h +
                    " H\n    WHERE H.ID = " + row + "ZBID AND H.RQ IS NOT NULL AND H.uFlag IS NOT NULL AND " + row +
                    "HPID IS NOT NULL" + kUpsert;
    if (*sign)
        s += "  DELETE FROM GoodsDaySums WHERE Kind = '" + kind + "' AND RQ = (SELECT RQ FROM " + h + " WHERE ID = " + row +
             "ZBID) AND HPID = " + row + "HPID AND uFlag = (SELECT uFlag FROM " + h + " WHERE ID = " + row + "ZBID) AND N = 0;\n";
    return s;
}

// Adds or takes away the lines of the header row ("new." or "old.") under its date and flag.
std::string sqliteHeader(const SummedDocuments& d, const std::string& row, const char* sign) {
    const std::string l(d.lines), kind(d.lines);
    std::string s = kInsert + kind + "', " + row + "RQ, L.HPID, " + row + "uFlag, " + summedFigures(d, sign) + " FROM " + l +
                    " L\n    WHERE L.ZBID = " + row + "ID AND " + row + "RQ IS NOT NULL AND " + row +
                    "uFlag IS NOT NULL AND L.HPID IS NOT NULL GROUP BY L.HPID" + kUpsert;
    if (*sign)
        s += "  DELETE FROM GoodsDaySums WHERE Kind = '" + kind + "' AND RQ = " + row + "RQ AND uFlag = " + row +
             "uFlag AND N = 0 AND HPID IN (SELECT HPID FROM " + l + " WHERE ZBID = " + row + "ID);\n";
    return s;
}

std::map<std::string, std::string> sqliteTriggers() {
    std::map<std::string, std::string> out;
    for (const SummedDocuments& d : kSummed) {
        const std::string h(d.header), l(d.lines);
        auto add = [&](const std::string& table, const std::string& event, const std::string& when, const std::string& body) {
            const std::string name = kTriggerPrefix + table + "_" + event.substr(0, event.find(' '));
            out[name] = "CREATE TRIGGER " + name + " AFTER " + event + " ON " + table + when + "\nBEGIN\n" + body + "END";
        };
        add(l, "INSERT", "", sqliteLine(d, "new.", ""));
        add(l, "DELETE", "", sqliteLine(d, "old.", "-"));
        add(l, "UPDATE OF " + figureColumns(d), "", sqliteLine(d, "old.", "-") + sqliteLine(d, "new.", ""));
        add(h, "INSERT", "", sqliteHeader(d, "new.", ""));
        add(h, "DELETE", "", sqliteHeader(d, "old.", "-"));
        add(h, "UPDATE OF RQ, uFlag", " WHEN old.RQ IS NOT new.RQ OR old.uFlag IS NOT new.uFlag",
            sqliteHeader(d, "old.", "-") + sqliteHeader(d, "new.", ""));
    }
    return out;
}

std::string fillSql() {
    std::string s;
    for (const SummedDocuments& d : kSummed)
        s += kInsert + std::string(d.lines) +
             "', H.RQ, L.HPID, H.uFlag, " + summedFigures(d, "") + " FROM " + d.header + " H JOIN " + d.lines +
             " L ON L.ZBID = H.ID\n  WHERE H.RQ IS NOT NULL AND H.uFlag IS NOT NULL AND L.HPID IS NOT NULL GROUP BY H.RQ, L.HPID, H.uFlag;\n";
    return s;
}

// --- PostgreSQL ---
//
// Writers run side by side: a trigger that upserted the sums rows would hold each from the
// document's first line to its commit, and a save (in line order) and an audit (by goods) would
// take them in opposite orders. So the row triggers only append the changes to a table of
// pending deltas (no key: appending waits for nobody), and at the commit a deferred trigger
// folds the transaction's deltas into the sums in one upsert in key order: the sums rows are held
// from there to the end of the commit only, and taken in one order by every transaction.

constexpr const char* kPending = "qz_internal.goodsdaydeltas";
constexpr const char* kFold = "qz_daysums_fold";

// "@pending" stands for the table of pending deltas.
std::string pending(const std::string& text) { return replaceAll(text, "@pending", kPending); }

const char* const kPgInsert = "    INSERT INTO @pending (kind, rq, hpid, uflag, n, sl, je, jex, jea)\n      SELECT '";

std::string pgLine(const SummedDocuments& d, const std::string& row, const char* sign) {
    const std::string h = pgName(d.header), kind(d.lines);
    return pending(kPgInsert) + kind + "', h.rq, " + row + "hpid, h.uflag, " + lineFigures(d, row, sign) + " FROM " + h +
           " h\n      WHERE h.id = " + row + "zbid AND h.rq IS NOT NULL AND h.uflag IS NOT NULL AND " + row +
           "hpid IS NOT NULL;\n";
}

std::string pgHeader(const SummedDocuments& d, const std::string& row, const char* sign) {
    const std::string l = pgName(d.lines), kind(d.lines);
    return pending(kPgInsert) + kind + "', " + row + "rq, l.hpid, " + row + "uflag, " + summedFigures(d, sign) + " FROM " + l +
           " l\n      WHERE l.zbid = " + row + "id AND l.hpid IS NOT NULL GROUP BY l.hpid;\n";
}

// The fold is queued at the first delta of a transaction only (and again at the first after a
// fold that SET CONSTRAINTS ran early): queued per delta it would run once per line, each run
// stepping over the deltas the first one deleted, and a commit of n lines would take n*n steps.
// The mark is local to the transaction and goes with a savepoint rolled back, as the queued fold
// does.
constexpr const char* kQueueOnce = "qz_daysums_queue";
constexpr const char* kQueuedMark = "qz.daysums_queued";
const char* const kQueueOnceBody =
    "BEGIN\n  IF current_setting('@mark', true) = 'y' THEN\n    RETURN false;\n  END IF;\n"
    "  PERFORM set_config('@mark', 'y', true);\n  RETURN true;\nEND\n";

// The transaction's deltas summed per row of the sums, upserted in key order (groups that come to
// nothing are left alone); rows left with no line go. A plain function, which the fold of the
// ledger's month sums runs first too: every transaction takes the rows of both in one order.
constexpr const char* kFoldNow = "qz_daysums_fold_now";
const char* const kFoldNowBody =
    "DECLARE\n  me bigint := txid_current();\nBEGIN\n"
    "  PERFORM set_config('@mark', '', true);\n"
    "  IF NOT EXISTS (SELECT 1 FROM @pending WHERE tx = me) THEN\n    RETURN;\n  END IF;\n"
    "  INSERT INTO goodsdaysums AS s (kind, rq, hpid, uflag, n, sl, je, jex, jea)\n"
    "    SELECT kind, rq, hpid, uflag, sum(n), sum(sl), sum(je), sum(jex), sum(jea) FROM @pending\n"
    "    WHERE tx = me GROUP BY kind, rq, hpid, uflag\n"
    "    HAVING sum(n) <> 0 OR sum(sl) <> 0 OR sum(je) <> 0 OR sum(jex) <> 0 OR sum(jea) <> 0\n"
    "    ORDER BY kind, rq, hpid, uflag\n"
    "    ON CONFLICT (kind, rq, hpid, uflag) DO UPDATE SET n = s.n + excluded.n, sl = s.sl + excluded.sl,"
    " je = s.je + excluded.je, jex = s.jex + excluded.jex, jea = s.jea + excluded.jea;\n"
    "  DELETE FROM goodsdaysums s USING @pending d WHERE d.tx = me AND s.kind = d.kind AND s.rq = d.rq"
    " AND s.hpid = d.hpid AND s.uflag = d.uflag AND s.n = 0;\n"
    "  DELETE FROM @pending WHERE tx = me;\nEND\n";
const char* const kFoldBody = "BEGIN\n  PERFORM qz_daysums_fold_now();\n  RETURN NULL;\nEND\n";

// The row trigger on `table` that runs `function`; `atCommit` makes it a constraint trigger deferred
// to the commit.
std::string rowTrigger(const std::string& function, const std::string& table, const std::string& events, bool atCommit = false,
                       const std::string& when = "") {
    return "CREATE " + std::string(atCommit ? "CONSTRAINT " : "") + "TRIGGER " + function + " AFTER " + events + " ON " + table +
           (atCommit ? " DEFERRABLE INITIALLY DEFERRED" : "") + " FOR EACH ROW" + (when.empty() ? "" : " WHEN (" + when + ")") +
           " EXECUTE FUNCTION " + function + "()";
}

std::string marked(const std::string& text) { return replaceAll(text, "@mark", kQueuedMark); }

std::vector<PgSumsFunction> pgFunctions() {
    std::vector<PgSumsFunction> out;
    for (const SummedDocuments& d : kSummed) {
        const std::string h = pgName(d.header), l = pgName(d.lines);
        out.push_back({kTriggerPrefix + l,
                       "BEGIN\n  IF TG_OP <> 'INSERT' THEN\n" + pgLine(d, "OLD.", "-") + "  END IF;\n  IF TG_OP <> 'DELETE' THEN\n" +
                           pgLine(d, "NEW.", "") + "  END IF;\n  RETURN NULL;\nEND\n",
                       rowTrigger(kTriggerPrefix + l, l, "INSERT OR DELETE OR UPDATE OF " + figureColumns(d))});
        out.push_back({kTriggerPrefix + h,
                       "BEGIN\n  IF TG_OP = 'UPDATE' AND OLD.rq IS NOT DISTINCT FROM NEW.rq"
                       " AND OLD.uflag IS NOT DISTINCT FROM NEW.uflag THEN\n    RETURN NULL;\n  END IF;\n"
                       "  IF TG_OP <> 'INSERT' AND OLD.rq IS NOT NULL AND OLD.uflag IS NOT NULL THEN\n" +
                           pgHeader(d, "OLD.", "-") +
                           "  END IF;\n  IF TG_OP <> 'DELETE' AND NEW.rq IS NOT NULL AND NEW.uflag IS NOT NULL THEN\n" +
                           pgHeader(d, "NEW.", "") + "  END IF;\n  RETURN NULL;\nEND\n",
                       rowTrigger(kTriggerPrefix + h, h, "INSERT OR DELETE OR UPDATE OF rq, uflag")});
    }
    out.push_back({kQueueOnce, marked(kQueueOnceBody), "", "boolean"});
    out.push_back({kFoldNow, marked(pending(kFoldNowBody)), "", "void"});
    out.push_back({kFold, kFoldBody, rowTrigger(kFold, kPending, "INSERT", true, std::string(kQueueOnce) + "()")});
    return out;
}

SumsTableForm form() {
    return {kGoodsDaySumsTable,
            kCreateTable,
            "",
            "CREATE UNIQUE INDEX goodsdaysums_key ON goodsdaysums (kind, rq, hpid, uflag);\n",
            fillSql(),
            kTriggerPrefix,
            sqliteTriggers(),
            kPending,
            pgFunctions()};
}

}  // namespace

std::span<const SummedDocuments> summedDocuments() { return kSummed; }

void ensureGoodsDaySums(db::Database& db) {
    static const SumsTable table(form());
    table.ensure(db);
}

}  // namespace qz::schema
