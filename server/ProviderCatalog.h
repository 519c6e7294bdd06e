// The providers of the two server objects, held as data: one row per provider.
#pragma once

#include <span>
#include <string_view>

namespace qz::server {

enum class UpdateMode { WhereAll, WhereChanged, WhereKeyOnly };
enum class ProviderConnection { AccountSet, AccountList };

struct ProviderDef {
    std::string_view name;         // "pCgshzb"; looked up ignoring case
    std::string_view query;        // "Cgshzb"
    std::string_view storedSql;    // Jet SQL served when the client sends none; empty: client SQL only
    std::string_view updateTable;  // the table the provider writes; empty: the first after FROM
    // Columns that locate a row (pfInWhere), comma separated: "ID", "ZBID,HH";
    // "*" every column of the query (but BLOB and memo); empty: none (an update cannot locate a row).
    std::string_view whereColumns;
    // Of those, the key columns (pfInKey) where the mode needs them: "ID".
    std::string_view keyColumns;
    UpdateMode mode = UpdateMode::WhereAll;
    // Columns of the updated table never written through this provider besides the joined "a..."
    // display columns: computed or joined columns named otherwise, auto-increment columns.
    std::string_view neverWritten;
    ProviderConnection connection = ProviderConnection::AccountSet;
    bool persistentFields = true;  // false: delivers every column of whatever SQL runs
};

std::span<const ProviderDef> datasProviders();    // the 166 providers of "XeuS.datas"
std::span<const ProviderDef> datasBbProviders();  // the 54 providers of "XeuS.DatasBb"

// Lookup ignoring case; null when the object has no such provider.
const ProviderDef* findProvider(std::span<const ProviderDef> providers, std::string_view name);

}  // namespace qz::server
