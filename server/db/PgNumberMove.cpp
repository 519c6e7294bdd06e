#include "server/db/PgNumberMove.h"

#include "server/db/SqlDialect.h"

namespace qz::db {

namespace {

std::string ident(const std::string& name) { return quoteIdentFor(SqlDialect::Postgres, name); }

}  // namespace

// Every value a row is looked up by is a sub-select (of a parameter or of the clause before), so
// that the server plans the statement once for all runs; each look-up is a single equality, which
// reads its index even under a plan made while the table was still small (the new line keys too:
// one look-up per key, where "= ANY (keys)" was planned as a scan of the whole table).
std::string numberMoveStatement(const NumberMove& move) {
    const std::string header = ident(move.headerTable), id = ident("ID"), number = ident("DJBH");
    // The counter as the Jet draw advances it: a stored 0 (or none) hands out 1 and stands at 2.
    std::string sql =
        "WITH n AS (UPDATE maxbillno SET maxno = CASE WHEN maxno IS NULL OR maxno = 0 THEN 2 ELSE maxno + 1 END "
        "WHERE tablename = (SELECT $1::text) RETURNING greatest(maxno - 1, 1) AS n), "
        "d AS (SELECT CASE WHEN n < 10000 THEN lpad(n::text, 4, '0') ELSE n::text END AS digits FROM n), "
        "k AS (SELECT ($3::text || digits)::bigint AS id, $2::text || digits AS number, "
        "ARRAY(SELECT ($3::text || digits)::bigint::text || '_' || g FROM generate_series(1, $6::int) g) AS keys FROM d), "
        "h AS (UPDATE " + header + " SET " + id + " = (SELECT id FROM k), " + number + " = (SELECT number FROM k) WHERE " +
        id + " = (SELECT $4::bigint) AND EXISTS (SELECT 1 FROM k) AND NOT EXISTS (SELECT 1 FROM " + header + " t WHERE t." +
        id + " = (SELECT id FROM k)) AND NOT EXISTS (SELECT 1 FROM " + header + " t WHERE t." + number +
        " = (SELECT number FROM k)) RETURNING " + id + " AS id, " + number + " AS number, (SELECT keys FROM k) AS keys)";
    std::string linesMoved = "0";
    if (!move.lineTable.empty()) {
        const std::string lines = ident(move.lineTable), zbid = ident("ZBID");
        std::string set = zbid + " = (SELECT id FROM h)";
        if (move.linesHaveNumber) set += ", " + number + " = (SELECT number FROM h)";
        std::string free;
        if (!move.lineKey.empty()) {
            const std::string key = ident(move.lineKey);
            set += ", " + key + " = (SELECT id FROM h)::text || substr(" + key + ", $5::int)";
            free = " AND NOT EXISTS (SELECT 1 FROM " + lines + " t WHERE t." + zbid +
                   " = (SELECT id FROM h)) AND NOT EXISTS (SELECT 1 FROM unnest((SELECT keys FROM h)::text[]) AS w(k) WHERE (SELECT true FROM " + lines +
                   " t WHERE t." + key + " = w.k))";
        }
        sql += ", l AS (UPDATE " + lines + " SET " + set + " WHERE " + zbid + " = (SELECT $4::bigint) AND EXISTS (SELECT 1 FROM h)" +
               free + " RETURNING 1)";
        linesMoved = "(SELECT count(*) FROM l)";
    }
    if (!move.withCommit) return sql + " SELECT k.id, k.number, (SELECT count(*) FROM h), " + linesMoved + " FROM k";
    // Fails (a cast of a text made at run time, never folded while planning) unless all moved.
    const std::string allMoved = "x.id IS NOT NULL AND x.h > 0" + std::string(move.lineTable.empty() ? "" : " AND x.l > 0");
    return sql + " SELECT x.id, x.number, x.h, x.l FROM (SELECT (SELECT id FROM k) AS id, (SELECT number FROM k) AS number, "
                 "(SELECT count(*) FROM h) AS h, " + linesMoved + " AS l) x WHERE CASE WHEN " + allMoved +
                 " THEN true ELSE ('not moved ' || x.h)::int > 0 END";
}

}  // namespace qz::db
