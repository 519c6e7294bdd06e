// The rights a user holds, read the same way by the client (what windows and buttons offer) and by
// the server (what the document methods allow): the groups of AppUser.gID, the item rights of
// Sys_GroupFuncRight.FuncItems, the function (menu-item name) each document type belongs to, and
// which item right each document action needs. Nothing here runs SQL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::rights {

// "SYS" in any ASCII case: the administrator, who holds every right.
bool isAdministratorCode(std::string_view code);

// AppUser.gID: "(1,3)" (blanks allowed, parentheses optional, "" or "()" for none), each ID once.
// None when it is malformed: anything but whole numbers between the commas.
std::optional<std::vector<std::int64_t>> parseGroupIds(std::string_view text);

// The item rights of one function: FuncItems is a comma list of "Insert", "Delete", "Auditing",
// "Auditing" + level, "UnAudit", "Print". Levels are the whole numbers after "Auditing" (a piece
// with anything else after it grants auditing but no level).
struct ItemRights {
    bool canInsert = false;
    bool canDelete = false;
    bool canAudit = false;
    bool canUnAudit = false;
    bool canPrint = false;
    std::vector<std::int64_t> auditLevels;  // each once, in order of first mention

    static ItemRights parse(std::string_view funcItems);
    void merge(const ItemRights& other);  // the union (a user holds every group's rights)
    bool mayAuditLevel(std::int64_t level) const;
};

// The function whose rights a document type takes, by its header table ("CGSHZB" -> "mnuCgsh");
// empty for a header table no window of the client edits (only the administrator may).
std::string_view documentFunction(std::string_view headerTable);

enum class DocumentAction {
    Create,   // saving a new document: Insert
    Change,   // saving a stored draft: the function itself
    Audit,    // raising uFlag to `level`: Auditing<level>
    Unaudit,  // UnAudit
    Delete,   // Delete
};

// What a user who holds the function with `rights` may do; the refusal the user reads, or none.
// `holdsFunction` is false when no group of the user holds the document's function at all.
std::optional<std::string> documentRefusal(bool holdsFunction, const ItemRights& rights, DocumentAction action,
                                           std::int64_t level = 0);

}  // namespace qz::rights
