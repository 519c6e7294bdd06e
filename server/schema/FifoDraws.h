// The layers each posted first-in-first-out issue drew, as the server worked them out when it
// posted the issue: FifoDraws (IssueNo, IssueHH, LayerNo, LayerHH, SL), the number and
// line, the layer's number and line (its ledger row's DJBH and HH) and the quantity taken. A row
// lives while its issue is posted; a document whose layers it names is held posted. A layer's RefSL
// is the sum of the draws on it; every other ledger row's RefSL is its SL (nothing of it is open).
#pragma once

#include <cstddef>
#include <string>

namespace qz::db {
class Database;
}

namespace qz::schema {

inline constexpr const char* kFifoDrawsTable = "FifoDraws";
// The ledger's bill types whose rows are first-in-first-out layers (those with SL above 0).
inline constexpr const char* kFifoLayerKinds = "('aExport','CS','KCPD','KCTZ','TL')";
// The index of the open layers (RefSL < SL) by goods, warehouse and day.
inline constexpr const char* kOpenLayersIndex = "Inv_ItemList_Open";

// The open layers of one goods in one warehouse up to a moment (parameters HPID, CKID, RQ), oldest
// first (by day, then as posted): ID, the quantity open, the cost CBDJ, DJBH, HH; the oldest `top`
// of them alone unless 0. It reads the index of the open layers, never the layers drawn to their end.
std::string openLayersQuery(std::size_t top = 0);

// Makes the table on a set that lacks it, and the index of the open layers (a set that lacked it
// gets each layer's RefSL as its recorded draws add up), in one write transaction. On SQLite and
// PostgreSQL.
void ensureFifoDraws(db::Database& db);

}  // namespace qz::schema
