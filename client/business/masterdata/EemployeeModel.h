// The employee list's rules without widgets: its query (the user's departments only, the quick
// search over code, name and mnemonic taken literally), the department tree's query and the
// condition of a tree node, the delete of an employee with his photos, and who may change
// employees.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

namespace qz::client {

// The departments of the user as a table expression with alias C (" BM C " for all).
QString EmployeeDeptFrom();

// " and (Y.BH like 't%' ... or Y.XM like 't%' ... or Y.ZJM like 'T%' ...)" for the typed text;
// empty for an empty text.
QString EmployeeSearchWhere(const QString& text);
// " and C.ID In(1,4,5 )" for the department IDs (checked as numbers); empty for none (the root).
QString EmployeeDeptWhere(const QStringList& deptIDs);
// The list's query with one of the two conditions above.
QString EmployeeListSql(const QString& deptFrom, const QString& where);
// The department tree: the departments of the user with their parent's name.
QString EmployeeTreeSql(const QString& deptFrom);

// The statements that delete an employee and his photos, run as one batch (one transaction).
std::vector<std::string> EmployeeDeleteStatements(std::int64_t id);

// New, modify and delete need the employee menu's right.
inline const QString kEmployeeRight = QStringLiteral("mnuYg");

}  // namespace qz::client
