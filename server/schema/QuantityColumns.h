// The quantities a document line has had taken from it (refSL of every line table) are kept as
// floating numbers, as every other quantity is: a delivery of 0.4 taken from an order line adds
// 0.4. A set made by an earlier build, where they were whole numbers (or texts), has them turned
// into floating numbers once, its values kept.
#pragma once

#include <string_view>

#include "server/db/Database.h"

namespace qz::schema {

// The names of the taken-quantity columns, whatever table holds them.
inline constexpr std::string_view kTakenQuantityColumns[] = {"refSL"};

void ensureTakenQuantities(db::Database& db);

}  // namespace qz::schema
