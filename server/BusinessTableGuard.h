// What client SQL of a user other than SYS may not write: the stock ledger, the counters and the
// header and line tables of the documents the server's document methods keep (their flags, audit
// names, settled amounts and lines included); and no table is created or dropped but the
// client's own report work tables. Those tables change only through the server's methods.
#pragma once

#include <span>
#include <string_view>

#include "server/db/JetTableAccess.h"

namespace qz::server {

// The tables the client creates and drops for its reports (the statistics by month and by
// warehouse).
std::span<const std::string_view> clientWorkTables();

// The ledger, the counters and every document type's header and line table.
bool isEngineOwnedTable(std::string_view table);

// Throws db::DbError naming the table when the statement writes an engine-owned table or
// defines a table that is no work table.
void checkBusinessTables(const db::TableAccess& access);

}  // namespace qz::server
