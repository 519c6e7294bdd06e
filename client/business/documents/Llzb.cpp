/*
 * Lists goods requisitions (LLZB) in a grid and opens each one in a TfrmStockLl. The SELECT joins
 * the warehouse through the user's warehouse scope and the employee's department, and OpenDataSet
 * rebuilds it on every open from the date condition and a per-user filter. FormCreate works out
 * that filter once, so FormCreate must run before the first OpenDataSet.
 */
#include "client/business/documents/Llzb.h"

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/business/documents/Ll.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registers at static initialisation under "TfrmStockLlWork", the form key that MyLib's list table
// gives for "物品领用" and "领料".
const bool registered = WindowRegistry::add<TfrmStockLlWork>(QStringLiteral("TfrmStockLlWork"));

}  // namespace

// When no Global object exists, the built-in scope::kStockFrom is used instead of the user's
// right.
QString UserStockFrom() { return Global ? Global->Right.StockFrom : scope::kStockFrom; }

void AddIssueListColumns(DBGrid& grid, const char* warehouse, const char* employee) {
    AddGridColumns(grid, {{"DJBH", "单号", 110},
                          {"RQ", "日期", 90},
                          {"aCKMC", warehouse, 100},
                          {"JSR", employee, 80},
                          {"JE", "金额", 90},
                          {"BZ", "备注", 160},
                          {"uFlag", "是否审核", 60}});
}

// The scope is pasted between "inner join" and " on Z.CKID = C.ID", so stockFrom must name a table
// or subquery aliased C. Because the join is inner, a requisition whose warehouse is outside the
// scope is not listed.
QString RequisitionListSql(const QString& stockFrom, const QString& where, const QString& ownFilter) {
    return QStringLiteral(" select Z.*, C.MC as aCKMC,Y.BMID,B.MC as aBMMC from ((LLZB Z inner join ") + stockFrom +
           QStringLiteral(" on Z.CKID = C.ID) left join YG Y on Z.YGID=Y.ID) left join BM B on Y.BMID=B.ID where 1=1 ") +
           where + ownFilter + QStringLiteral(" order by Z.DJBH");
}

// The code match ignores case, so "sys" and "Sys" also see every requisition. Any other user
// without audit rights is limited to rows whose CZY equals his quoted name.
QString OwnRequisitionsFilter(const QString& userCode, const QString& userName, bool canAudit) {
    if (canAudit || userCode.compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0) return {};
    return QStringLiteral(" and Z.CZY=") + sqlQuote(userName);
}

TfrmStockLlWork::TfrmStockLlWork(QWidget* parent) : TfrmComDczb(parent) {
    setObjectName(QStringLiteral("frmStockLlWork"));
    SetCaption(QStringLiteral("物品领用单总表"));
    FListMasterTable = QStringLiteral("LLZB");
    FListDetailTable = QStringLiteral("LL");
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Llzb")));
    AddIssueListColumns(*DBGrid1, "领用仓", "领用人");
}

void TfrmStockLlWork::FormCreate() {
    TfrmComDczb::FormCreate();
    const DocumentEnvironment& env = documentEnvironment();
    // The rights are those of the "mnuLl" menu entry, which is the requisition menu.
    const DocumentContext c = env.context ? env.context(QStringLiteral("mnuLl")) : DocumentContext{};
    ownFilter_ = OwnRequisitionsFilter(c.userCode, c.userName, c.rights.administrator || c.rights.canAudit);
}

void TfrmStockLlWork::OpenDataSet() {
    if (!FDataSet) return;
    // The date condition is rebuilt here on every open, while ownFilter_ keeps the value
    // FormCreate computed.
    FDataSet->commandText = RequisitionListSql(UserStockFrom(), BuildDateWhere(), ownFilter_);
    TfrmComDczb::OpenDataSet();
}

TfrmComDj* TfrmStockLlWork::CreateBillForm() { return new TfrmStockLl; }

}  // namespace qz::client
