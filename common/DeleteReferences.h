// Which rows name a master-data row, read the same way by the client (the check before a delete,
// with its message) and by the server (which refuses a client's statement that takes away a row
// still named). One table of data (DeleteReferences.cpp), compiled from the schema: for each kind
// of master row, every table and column that names it. Nothing here runs SQL.
#pragma once

#include <span>
#include <string_view>

namespace qz {

// How a referring column names the row.
enum class RefMatch {
    Number,      // column = ID (the ID must be a number)
    Text,        // column = 'ID'
    InTextList,  // the ID is one of the ","-separated texts of the column
};

// Rows of `tables` (separated by blanks) whose `column` names a row of the kind.
struct DeleteReference {
    const char* kind;  // HP, CK, CUST, ... (compared ignoring case)
    const char* tables;
    const char* column;
    RefMatch match = RefMatch::Number;
    const char* also = nullptr;  // a further condition on the referring rows
};

// The message a kind refuses with; kinds not listed use kDefaultDeleteMessage.
struct DeleteKindMessage {
    const char* kind;
    const char* message;
};

// The table that holds the rows of a kind and the column the references name them by.
struct DeleteKindTable {
    const char* kind;
    const char* table;
    const char* key;
};

inline constexpr char kDefaultDeleteMessage[] = "该数据已被引用,不能删除！";

std::span<const DeleteReference> deleteReferences();
std::span<const DeleteKindMessage> deleteKindMessages();
std::span<const DeleteKindTable> deleteKindTables();

// The kind a name stands for: "KH" is "CUST", "GYS" is "PUR"; other names are kinds themselves.
std::string_view deleteKindOf(std::string_view name);
// The kind's message (UTF-8).
std::string_view deleteMessage(std::string_view kind);

}  // namespace qz
