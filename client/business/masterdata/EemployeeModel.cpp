/*
 * Builds the SQL text of the employee list: the department source limited to the user, the
 * quick-search and tree-node conditions, the list and tree queries that use them, and the delete
 * batch for one employee. A caller takes EmployeeDeptFrom once and passes the result to both
 * EmployeeListSql and EmployeeTreeSql, appending either the search condition or the department
 * condition as the list's where.
 */
#include "client/business/masterdata/EemployeeModel.h"

#include "client/core/ComFun.h"
#include "client/core/Global.h"
#include "client/core/SqlQuote.h"
#include "client/ui/ComJbzlModel.h"

namespace qz::client {

QString EmployeeDeptFrom() {
    // A DeptFrom that is only blanks falls back to all departments, so the alias C that the joins
    // below rely on is always defined.
    if (Global && !Global->Right.DeptFrom.trimmed().isEmpty()) return Global->Right.DeptFrom;
    return QStringLiteral(" BM C ");
}

QString EmployeeSearchWhere(const QString& text) {
    return QuickSearchWhere(text, {{QStringLiteral("Y.BH")}, {QStringLiteral("Y.XM")},
                                   {QStringLiteral("Y.ZJM"), LikeMatch::StartsWith, true}});
}

QString EmployeeDeptWhere(const QStringList& deptIDs) {
    if (deptIDs.isEmpty()) return {};
    return QStringLiteral(" and C.ID In(") + sqlNumberList(deptIDs) + QStringLiteral(" )");
}

QString EmployeeListSql(const QString& deptFrom, const QString& where) {
    const auto yesNo = [](const char* column) {
        return SqlIif(kAccessDb, QLatin1String(column), QStringLiteral("是"), QStringLiteral("否"));
    };
    // The category name and the pay method are fixed texts here, not read from tables.
    return QStringLiteral(" select Y.*, C.MC as aBMMC, 'yglb' as aYGLBMC, ") + yesNo("YWYBZ") + QStringLiteral(" as aYWYBZ,")
           + QStringLiteral(" '月薪' as aJSFF, ") + yesNo("LZ") + QStringLiteral(" as aLZ")
           + QStringLiteral(" from YG Y inner join ") + deptFrom + QStringLiteral(" on Y.BMID = C.ID where 1=1 ") + where
           + QStringLiteral(" order by Y.BH ");
}

QString EmployeeTreeSql(const QString& deptFrom) {
    return QStringLiteral(" SELECT A.MC  AS ParentName, C.*  FROM  ") + deptFrom
           + QStringLiteral(" LEFT JOIN  BM  A ON C.ParentCode=A.ID");
}

std::vector<std::string> EmployeeDeleteStatements(std::int64_t id) {
    const std::string n = sqlNumber(id).toStdString();
    // The photo rows are deleted before the employee row.
    return {"delete from YG_Pict where YGID = " + n, "delete from YG where ID = " + n};
}

}  // namespace qz::client
