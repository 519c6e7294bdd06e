// The eighteen modules of the personnel and office records window as rows of one table: the
// caption that selects the module, its table and dataset of the data module, its record editor,
// whether the department tree shows, its grid columns and (payroll modules) its source SQL; and
// the SQL the window composes from them: the list by department and the date condition.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace qz::client {

enum class RsEditor {
    Work, Contract, Training, Review, Transfer, Reward, Salary, Certificate, Leave, Overtime,
    House, Keys, Pass, Visit, Linkman, PieceWage, TimeWage, PrintModal,
};

struct RsColumn {
    const char* field;
    const char* title;  // UTF-8
    int width;
};

struct RsModule {
    const char* caption;  // UTF-8
    bool matchContains;   // any caption that contains it selects the module
    const char* table;
    const char* dataSet;  // of the data module
    RsEditor editor;
    bool tree;            // the department tree on the left
    std::vector<RsColumn> columns;
    const char* source;   // payroll modules: the list's SQL before its where clause; else null

    QString Caption() const { return QString::fromUtf8(caption); }
    QString Table() const { return QString::fromLatin1(table); }
    QString DataSetName() const { return QString::fromLatin1(dataSet); }
    // The payroll modules are the ones whose source differs from their table.
    bool IsPayroll() const { return source != nullptr; }
    QString Source() const { return source ? QString::fromLatin1(source) : Table(); }
};

std::span<const RsModule> RsModules();
// The module of a caption (exact, except the leave and overtime modules, which any caption
// containing 请假管理 or 加班管理 selects); null for an unknown caption.
const RsModule* FindRsModule(const QString& caption);

// " and Z.RQ between #from# and #to#".
QString RsDateCondition(const QDate& from, const QDate& to);
// " and C.ID In(<scope> )" for the user's department scope (the rights object's list or subquery).
QString RsScopeCondition(const QString& scopeIDs);
// " and C.ID In(<ids> )" for a department and its sub-departments, each checked as a number.
QString RsDeptCondition(const QStringList& ids);
// The list's query for a department condition and a date condition (empty when not used).
QString RsListSql(const RsModule& module, const QString& deptCondition, const QString& dateCondition);

// The department tree: the top departments, the children of one department, and whether a
// department has children.
QString RsTopDepartmentsSql();
QString RsChildDepartmentsSql(const QString& deptID);
QString RsHasChildrenSql(const QString& deptID);

}  // namespace qz::client
