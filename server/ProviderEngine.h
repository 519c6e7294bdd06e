// How a provider serves rows and applies a change log: the columns it delivers with their
// provider flags, and the statements it generates for inserted, changed and deleted rows.
#pragma once

#include <optional>
#include <string>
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
};

// `resultColumns` are the columns the SQL gives; `persistent` the provider's fixed fields (empty
// when it has none). Throws when the SQL lacks a persistent field, naming it.
ProviderView describeProvider(db::Database& db, const ProviderDef& def, const std::string& sql,
                              const std::vector<db::ResultColumn>& resultColumns,
                              const std::vector<std::string>& persistent);

struct GeneratedStatement {
    std::string sql;  // Jet SQL with ? parameters
    std::vector<Value> params;
    bool empty() const { return sql.empty(); }
};

// The statement for one row of a change log. `logToView` maps the log's columns onto the view's
// (-1: not a column of the view). An empty statement means there is nothing to write.
GeneratedStatement statementForRow(const ProviderDef& def, const ProviderView& view, const std::vector<int>& logToView,
                                   const wire::ChangeRow& row);

// A select of the row a change-log row names (by its key, else by its where columns), in the
// update table; nullopt when the row cannot be named.
std::optional<GeneratedStatement> currentRowQuery(const ProviderView& view, const std::vector<int>& logToView,
                                                  const wire::ChangeRow& row, const std::string& what = "*");

std::string jetName(const std::string& name);  // a column or table name as Jet SQL writes it

}  // namespace qz::server
