// The PostgreSQL statement of a NumberMove: data-modifying WITH clauses advance the counter and
// move the rows; it answers one row (ID, number, header rows moved, line rows moved), none when
// the counter row does not exist.
#pragma once

#include <string>

#include "server/db/NumberMove.h"

namespace qz::db {

// The statement text; its parameters: $1 counter row, $2 head, $3 ID head, $4 provisional ID,
// $5 the position after the provisional ID in a key, $6 the number of keys.
std::string numberMoveStatement(const NumberMove& move);

}  // namespace qz::db
