// How a provider serves rows and applies a change log: the columns it delivers with their
// provider flags, and the statements it generates for inserted, changed and deleted rows.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/Protocol.h"
#include "server/ProviderCatalog.h"
#include "server/db/Database.h"

namespace qz::server {

// A provider's view of the rows of one SQL text.
struct ProviderView {
    std::string updateTable;                // the first table after FROM
    std::vector<wire::ColumnMeta> columns;  // delivered, with flags
    std::vector<int> source;                // per delivered column: index among the result's columns
    std::vector<bool> deferred;             // BLOB and memo contents fetched on demand
    std::vector<std::optional<Value>> defaults;  // what the table stores when an insert leaves a column out
};

// The table a provider writes for one SQL text: the first after FROM, else the provider's own;
// `info` null when the database has no such table.
struct ProviderTable {
    std::string name;
    const db::TableInfo* info = nullptr;
};
ProviderTable providerTable(db::Database& db, const ProviderDef& def, const std::string& sql);

// `table` is the SQL's providerTable, `resultColumns` the columns the SQL gives; `persistent` the
// provider's fixed fields (empty when it has none). Reads nothing from the database, so that it
// may run while a cursor's rows stream. Throws when the SQL lacks a persistent field, naming it.
ProviderView describeProvider(const ProviderTable& table, const ProviderDef& def,
                              const std::vector<db::ResultColumn>& resultColumns,
                              const std::vector<std::string>& persistent);

struct GeneratedStatement {
    std::string sql;  // Jet SQL with ? parameters
    std::vector<Value> params;
    bool empty() const { return sql.empty(); }
};

// The statements that write the rows of one change log on the update table. A row's statement
// follows from its shape: its kind, the fields it writes, the fields that locate it and the
// originals of the fields it changes, and which of those are null. Each shape's text is made once
// and reused, so every row of a shape runs the same text with its own values bound.
//
// An update is located by the provider's update mode and also compares the original of each field
// it changes (not BLOB or memo), so that a field another user changed meanwhile changes no row and
// the row fails instead of overwriting that change; fields the row does not change are not compared.
// The comparison is exact: text by its characters, case included (StrComp binary), booleans by truth,
// numbers and dates by the values a packet delivers (floats travel bit-exact, dates as canonical text).
class ChangeLogStatements {
public:
    // `logToView` maps the log's columns onto the view's (-1: not a column of the view).
    ChangeLogStatements(const ProviderDef& def, const ProviderView& view, const std::vector<int>& logToView);

    struct Statement {
        std::string text;                    // Jet SQL with ? parameters
        std::vector<std::size_t> defaulted;  // log columns an insert leaves to their declared defaults
    };

    // The statement of a row with its values in `params` (a buffer kept between rows); null when
    // there is nothing to write. Throws when the row cannot be written (no table, no field to
    // insert, nothing to locate it by).
    const Statement* statementFor(const wire::ChangeRow& row, std::vector<Value>& params);

    // The log column of the auto-increment field whose value an insert assigns, or -1.
    int autoIncColumn() const { return autoInc_; }

    // The values the table gave the fields an insert left out: the client takes them, so that
    // its originals match the stored row when it changes the row later.
    void putDefaults(const Statement& insert, std::vector<wire::FieldValue>& values) const;

private:
    struct Column {
        std::string name;         // as Jet SQL writes it; empty: not a column of the view
        FieldKind kind = FieldKind::Unknown;
        bool written = false;     // pfInUpdate
        bool comparable = false;  // may stand in a where clause (not BLOB or memo)
        bool locates = false;     // in the where clause whenever the mode locates a row
        bool locatesIfChanged = false;  // only when changed (update mode "where changed")
        std::optional<Value> byDefault;  // stored when an insert leaves the field out
    };

    void shapeOf(const wire::ChangeRow& row, std::vector<Value>& params);
    Statement statementOf(const std::string& shape) const;

    std::string tableName_;
    std::string table_;  // as Jet SQL writes it
    std::vector<Column> columns_;
    int autoInc_ = -1;
    std::string shape_;  // the current row's shape, a code per part (kept to save allocations)
    std::unordered_map<std::string, Statement> statements_;  // by shape
};

// A select of the row a change-log row names (by its key, else by its where columns), in the
// update table; nullopt when the row cannot be named.
std::optional<GeneratedStatement> currentRowQuery(const ProviderView& view, const std::vector<int>& logToView,
                                                  const wire::ChangeRow& row, const std::string& what = "*");

std::string jetName(const std::string& name);  // a column or table name as Jet SQL writes it

}  // namespace qz::server
