/*
 * Builds the text pieces that scope a user's view of the data, without running any SQL. Group IDs
 * become an "in" list or a subquery that selects nothing. FuncItems texts become item rights,
 * which are merged over groups. Parent-coded tree rows are walked to collect everything below a
 * root. The `scope` functions paste these pieces into fixed statements. Empty inputs are given as
 * subqueries that select nothing, so a caller's "in (...)" always has a body.
 */
#include "client/core/ScopeSql.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <string_view>

#include "client/core/SqlQuote.h"
#include "common/DataTableList.h"
#include "common/Rights.h"

namespace qz::client {

namespace {

bool isWholeNumber(QStringView s) {
    // Accepts ASCII digits only, 1 to 18 of them. A sign, blank, decimal point or a longer number
    // makes sqlInItems quote the value.
    if (s.isEmpty() || s.size() > 18) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// IDs match ignoring case, so "a1" and "A1" name the same row.
bool sameId(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// "" and "0" are the parent codes of top-level rows.
bool endsWalk(const QString& id) { return id.isEmpty() || id == u"0"; }

}  // namespace

// --- User groups ---

static QString noGroups() { return QStringLiteral("(select ID from AppUserGroup where 1=0)"); }

GroupList parseGroupIDs(const QString& text) {
    // The empty-group subquery that groupInList writes reads back as a valid empty list, so a
    // saved value round-trips.
    if (text.trimmed() == noGroups()) return {};
    const auto ids = rights::parseGroupIds(text.toStdString());
    // A malformed list yields no groups and is marked invalid, so callers can tell it apart from
    // an empty one.
    if (!ids) return {{}, false};
    return {*ids, true};
}

QString groupInList(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return noGroups();
    QStringList parts;
    // Each ID goes through sqlNumber. For example, {1, 3} gives "(1,3)".
    for (std::int64_t id : ids) parts << sqlNumber(id);
    return u'(' + parts.join(u',') + u')';
}

// --- Item rights ---

ItemRights ItemRights::parse(const QString& funcItems) {
    const rights::ItemRights read = rights::ItemRights::parse(funcItems.toStdString());
    ItemRights r;
    r.canInsert = read.canInsert;
    r.canDelete = read.canDelete;
    r.canAudit = read.canAudit;
    r.canUnAudit = read.canUnAudit;
    r.canPrint = read.canPrint;
    // Levels are kept as decimal texts, the form that merge compares.
    for (std::int64_t level : read.auditLevels) r.auditLevels << QString::number(level);
    return r;
}

// A right held by either side is kept. Levels are appended only when new, so {"1","2"} merged with
// {"2","3"} gives {"1","2","3"}.
void ItemRights::merge(const ItemRights& other) {
    canInsert |= other.canInsert;
    canDelete |= other.canDelete;
    canAudit |= other.canAudit;
    canUnAudit |= other.canUnAudit;
    canPrint |= other.canPrint;
    for (const QString& level : other.auditLevels)
        if (!auditLevels.contains(level)) auditLevels << level;
}

// --- Parent-coded trees ---

bool isDescendant(const QString& rootID, const QString& parentID, const std::vector<TreeRow>& rows) {
    // Keys are upper-cased to match the case-insensitive comparison, so "a1" and "A1" count as one
    // visit.
    QSet<QString> seen;
    QString parent = parentID;
    while (!endsWalk(parent)) {
        // Tested before the cycle check, so a loop that passes through the root still counts as
        // reaching it.
        if (sameId(rootID, parent)) return true;
        const QString key = parent.toUpper();
        if (seen.contains(key)) return false;  // a cycle that does not pass the root
        seen.insert(key);
        // A linear search per step; with duplicate IDs, the first row wins.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const TreeRow& r) { return sameId(r.id, parent); });
        if (row == rows.end()) return false;
        parent = row->parentCode;
    }
    return false;
}

QStringList childValues(const QString& rootID, const std::vector<TreeRow>& rows) {
    QStringList out;
    for (const TreeRow& r : rows)
        if (sameId(r.id, rootID) || isDescendant(rootID, r.parentCode, rows)) out << r.value;
    return out;
}

QString sqlInItems(const QStringList& values, bool quoteAll) {
    QStringList parts;
    parts.reserve(values.size());
    // With quoteAll false, "12" and "007" stay bare, while "A1" and "-5" go through sqlQuote.
    for (const QString& v : values) parts << (!quoteAll && isWholeNumber(v) ? v : sqlQuote(v));
    return parts.join(u',');
}

// --- Scoped SQL ---

namespace scope {

const QString kDeptIDs = QStringLiteral(" select id from bm ");
const QString kDeptNames = QStringLiteral(" select mc from bm ");
const QString kStockSQL = QStringLiteral(" select b.mc as bmmc,c.* from CK  C  left join BM B on c.bmid=b.id ");
const QString kStockFrom = QStringLiteral(" CK C ");
const QString kDeptSQL = QStringLiteral(" SELECT A.MC  AS ParentName, C.* FROM BM C LEFT JOIN  BM  A ON C.ParentCode=A.ID");
const QString kDeptFrom = QStringLiteral(" BM C ");
const QString kDeptTreeSQL = QStringLiteral(" select id,mc,ParentCode  FROM BM  ");
const QString kEmployeeSQL = QStringLiteral("select XM from YG  order by XM ");
const QString kItemTypeSQL =
    QStringLiteral(" SELECT A.TypeName AS ParentName, C.* FROM Pub_ItemType  C LEFT JOIN Pub_ItemType  A ON C.ParentCode=A.ItemType");
const QString kItemTypeFrom = QStringLiteral(" Pub_ItemType  C");
const QString kDeptRowsSQL = QStringLiteral(" select ID, ParentCode,MC  from bm");

const QString kNoDeptIDs = QStringLiteral(" select id from bm where 1=0 ");
const QString kNoDeptNames = QStringLiteral(" select mc from bm where 1=0 ");

QString deptIDList(const QStringList& ids) {
    // An empty list gives a subquery rather than nothing, so "in ()" is never produced.
    return ids.isEmpty() ? kNoDeptIDs : sqlInItems(ids, false);
}

QString deptNameList(const QStringList& names) {
    return names.isEmpty() ? kNoDeptNames : sqlInItems(names, true);
}

QString stockSQL(const QString& deptIDs) {
    // deptIDs is pasted unquoted inside the parentheses, so it must already be a list from
    // deptIDList.
    return kStockSQL + QStringLiteral("where BMID in (") + deptIDs + QStringLiteral(") ");
}

// Wrapped as a derived table aliased C, so it can stand where the plain " CK C " stood.
QString stockFrom(const QString& stockSQL) { return QStringLiteral(" (") + stockSQL + QStringLiteral(") C "); }

QString employeeSQL(const QString& deptIDs) {
    return QStringLiteral(" select XM from YG where bmid in(") + deptIDs + QStringLiteral(") order by XM ");
}

QString deptSQL(const QString& deptIDs) {
    return kDeptSQL + QStringLiteral(" where C.ID in (") + deptIDs + QStringLiteral(") ");
}

QString deptFrom(const QString& deptSQL) { return u'(' + deptSQL + QStringLiteral(") C "); }

QString itemTypeSQL(const QString& groupIn) {
    // Drops the item types that any of the groups has listed in Sys_GroupUnRight_HPLB.
    return kItemTypeSQL +
           QStringLiteral(" where C.ItemType not in (select ItemType from Sys_GroupUnRight_HPLB where UserGroupNo in ") +
           groupIn + QStringLiteral(") ");
}

QString itemTypeFrom(const QString& itemTypeSQL) { return u'(' + itemTypeSQL + QStringLiteral(") C "); }

QString rightsSQL(const QString& funcTreeTable, const QString& groupIn) {
    // funcTreeTable is pasted as given. Only groupIn limits the rows, and duplicates across groups
    // are removed by "distinct".
    return QStringLiteral(" select distinct a.FuncNodeNo,a.ObjectName,b.FuncNodeName,FuncItems from Sys_GroupFuncRight a left join ") +
           funcTreeTable + QStringLiteral(" b on a.FuncNodeNo=b.FuncNodeNo") + QStringLiteral(" where UserGroupNo in ") +
           groupIn;
}

QString formRightsSQL(const QString& groupIn, const QString& objectName) {
    // Only objectName is quoted; groupIn is expected from groupInList.
    return QStringLiteral(" select FuncItems from Sys_GroupFuncRight  where UserGroupNo in ") + groupIn +
           QStringLiteral(" and ObjectName = ") + sqlQuote(objectName);
}

QString groupDeptSQL(const QString& groupIn) {
    return QStringLiteral("select bmid from AppUserGroup where id in ") + groupIn;
}

}  // namespace scope

QStringList dataTableList(bool withoutProduction) {
    QStringList out;
    // Copies each entry of the common list, keeping its order.
    for (const std::string& entry : DataTableList(withoutProduction)) out << QString::fromStdString(entry);
    return out;
}

}  // namespace qz::client
