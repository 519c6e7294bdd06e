// Reading and setting fields of change-log rows by column name: what the document save reads from
// the client's rows (keys, date, number) and what it sets (ID, number, line keys, uFlag).
#pragma once

#include <string_view>

#include "common/Protocol.h"

namespace qz::server::documents {

// The index of a column of the log, ignoring case; -1 when absent.
int columnOf(const wire::ChangeLog& log, std::string_view name);
// The index of the column, added (unassigned in every row) when the log lacks it.
int ensureColumn(wire::ChangeLog& log, std::string_view name, FieldKind kind, std::int32_t size = 0);

// The row's value of a column: its new value when assigned, else its original; null when neither.
const Value* currentValue(const wire::ChangeRow& row, int column);
const Value* originalValue(const wire::ChangeRow& row, int column);
// True when the row assigns the column a new value.
bool assigns(const wire::ChangeRow& row, int column);
void setValue(wire::ChangeRow& row, int column, Value value);

}  // namespace qz::server::documents
