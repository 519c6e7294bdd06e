// The pure parts of the rights object: group lists of AppUser.gID, item rights of
// Sys_GroupFuncRight.FuncItems, walks over a parent-coded tree (departments, regions), and the
// scoped SQL texts that list, document and report windows paste into their own statements.
// Nothing here runs SQL; TSystemFunctionRight feeds these from the server's rows.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace qz::client {

// --- User groups ---

// AppUser.gID: "(1,3)" (blanks allowed, parentheses optional, "" or "()" for none). A list with
// anything but whole numbers between the commas is malformed: no groups, valid false. What
// groupInList writes reads back.
struct GroupList {
    std::vector<std::int64_t> ids;
    bool valid = true;
};
GroupList parseGroupIDs(const QString& text);

// For "UserGroupNo in " + this: "(1,3)"; without groups a subquery that selects nothing.
QString groupInList(const std::vector<std::int64_t>& ids);

// --- Item rights ---

// The item rights of one function: FuncItems is a comma list of "Insert", "Delete", "Auditing",
// "Auditing" + level, "UnAudit", "Print". Levels are the whole numbers after "Auditing" (a
// piece with anything else after it grants auditing but no level).
struct ItemRights {
    bool canInsert = false;
    bool canDelete = false;
    bool canAudit = false;
    bool canUnAudit = false;
    bool canPrint = false;
    QStringList auditLevels;  // decimal texts, each once, in order of first mention

    static ItemRights parse(const QString& funcItems);
    void merge(const ItemRights& other);  // the union (a user holds every group's rights)
};

// --- Parent-coded trees ---

// One row of " select ID, ParentCode,MC  from bm" (or dq): value is the column asked for.
struct TreeRow {
    QString id;
    QString parentCode;
    QString value;
};

// Whether walking up from parentID through the rows reaches rootID (IDs compared ignoring
// case). "0", "" or an ID that names no row ends the walk; so does a cycle.
bool isDescendant(const QString& rootID, const QString& parentID, const std::vector<TreeRow>& rows);

// The values of the rows that are rootID or lie below it, in row order.
QStringList childValues(const QString& rootID, const std::vector<TreeRow>& rows);

// Values for "in (...)": names (quoteAll) become quoted literals; other values stay as they are
// when they are plain whole numbers and are quoted otherwise. Joined by ",".
QString sqlInItems(const QStringList& values, bool quoteAll);

// --- Scoped SQL ---

namespace scope {

// The texts before any scope is computed (the administrator keeps them).
extern const QString kDeptIDs;       // " select id from bm "
extern const QString kDeptNames;     // " select mc from bm "
extern const QString kStockSQL;
extern const QString kStockFrom;
extern const QString kDeptSQL;
extern const QString kDeptFrom;
extern const QString kDeptTreeSQL;
extern const QString kEmployeeSQL;
extern const QString kItemTypeSQL;
extern const QString kItemTypeFrom;
extern const QString kDeptRowsSQL;   // " select ID, ParentCode,MC  from bm"

// Within "in (...)", when the scope holds nothing: subqueries that select nothing.
extern const QString kNoDeptIDs;
extern const QString kNoDeptNames;

// A department list for "in (...)": the IDs joined by ",", or kNoDeptIDs.
QString deptIDList(const QStringList& ids);
// Quoted names joined by ",", or kNoDeptNames.
QString deptNameList(const QStringList& names);

// The scoped texts; deptIDs is what deptIDList gives, groupIn what groupInList gives.
QString stockSQL(const QString& deptIDs);
QString stockFrom(const QString& stockSQL);
QString employeeSQL(const QString& deptIDs);
QString deptSQL(const QString& deptIDs);
QString deptFrom(const QString& deptSQL);
QString itemTypeSQL(const QString& groupIn);
QString itemTypeFrom(const QString& itemTypeSQL);

// The rights of the groups over the function tree table.
QString rightsSQL(const QString& funcTreeTable, const QString& groupIn);
// The item rights of one function (the name is quoted).
QString formRightsSQL(const QString& groupIn, const QString& objectName);
// The departments of the groups.
QString groupDeptSQL(const QString& groupIn);

}  // namespace scope

// The data tables by group ("A|HP", "B|CGDD", ...), production tables left out on request.
QStringList dataTableList(bool withoutProduction);

}  // namespace qz::client
