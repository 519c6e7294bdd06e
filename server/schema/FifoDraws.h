// The layers each posted first-in-first-out issue drew, as the server worked them out when it
// posted the issue: FifoDraws (IssueNo, IssueHH, LayerNo, LayerHH, SL), the number and
// line, the layer's number and line (its ledger row's DJBH and HH) and the quantity taken. A row
// lives while its issue is posted; a document whose layers it names is held posted.
#pragma once

namespace qz::db {
class Database;
}

namespace qz::schema {

inline constexpr const char* kFifoDrawsTable = "FifoDraws";

// Makes the table on a set that lacks it, in one write transaction. On SQLite and PostgreSQL.
void ensureFifoDraws(db::Database& db);

}  // namespace qz::schema
