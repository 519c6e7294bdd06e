/*
 * Lists purchase requisition headers within the chosen dates, with employee name and department,
 * and opens the requisition window for a bill. Unlike the receipt list, it also names its master
 * and detail tables. The SELECT is rebuilt from the date condition each time the dataset opens.
 */
#include "client/business/documents/Cgsqzb.h"

#include "client/business/documents/Cgsq.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// Registers the window under its class name during static initialization; the bool exists only so
// the call runs.
const bool registered = WindowRegistry::add<TfrmCgsqzb>(QStringLiteral("TfrmCgsqzb"));
}

// The condition follows "where 1=1 ", so it needs its own leading connective. Both joins are left
// joins, so a request with no employee, or an employee with no department, still lists, with empty
// names.
QString PurchaseRequisitionListSql(const QString& where) {
    return QStringLiteral(
               " select Z.*,Y.BMID,Y.XM as aYGMC,B.MC as aBMMC from (CGSQZB Z left join YG Y on Z.YGID=Y.ID) left join BM B "
               "on Y.BMID=B.ID where 1=1 ") +
           where + QStringLiteral(" order by Z.DJBH");
}

TfrmCgsqzb::TfrmCgsqzb(QWidget* parent) : TfrmComDclbzb(parent) {
    setObjectName(QStringLiteral("frmCgsqzb"));
    SetCaption(QStringLiteral("采购申请单总表"));
    // The list's master and detail tables are named here for the base list; the receipt list sets
    // neither.
    FListMasterTable = QStringLiteral("CGSQZB");
    FListDetailTable = QStringLiteral("CGSQ");
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Cgsqzb")));
    AddGridColumns(*DBGrid1, {{"DJBH", "单号", 110},
                              {"RQ", "日期", 90},
                              {"YWY", "员工名称", 90},
                              {"JE", "金额", 90},
                              {"BZ", "备注", 200},
                              {"uFlag", "是否审核", 60}});
}

void TfrmCgsqzb::OpenDataSet() {
    // Nothing opens without a dataset. Otherwise the SQL is refreshed with the current date
    // condition first.
    if (!FDataSet) return;
    FDataSet->commandText = PurchaseRequisitionListSql(BuildDateWhere());
    TfrmComDclbzb::OpenDataSet();
}

// Each opened bill gets a new requisition window.
TfrmComDj* TfrmCgsqzb::CreateBillForm() { return new TfrmCgsq; }

}  // namespace qz::client
