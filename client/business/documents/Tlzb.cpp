/*
 * Provides the goods return list window, registered under "TfrmStockTlWork". It shows TLZB headers
 * from the Tlzb dataset and opens a TfrmStockTl for a bill. OpenDataSet rebuilds the SELECT on
 * each call from the user's warehouse scope and the date filter, then lets the base class open it.
 */
#include "client/business/documents/Tlzb.h"

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/Llzb.h"
#include "client/business/documents/Tl.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmStockTlWork>(QStringLiteral("TfrmStockTlWork"));
}

QString GoodsReturnListSql(const QString& stockFrom, const QString& where) {
    // stockFrom must provide the source aliased C. where is appended after "1=1", so it must be
    // empty or begin with a connective such as AND.
    return QStringLiteral(" select Z.*, C.MC as aCKMC from TLZB Z inner join ") + stockFrom +
           QStringLiteral(" on Z.CKID = C.ID where 1=1 ") + where + QStringLiteral(" order by Z.DJBH");
}

TfrmStockTlWork::TfrmStockTlWork(QWidget* parent) : TfrmComDczb(parent) {
    setObjectName(QStringLiteral("frmStockTlWork"));
    SetCaption(QStringLiteral("物品归还单总表"));
    FListMasterTable = QStringLiteral("TLZB");
    FListDetailTable = QStringLiteral("TL");
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Tlzb")));
    AddIssueListColumns(*DBGrid1, "归还仓", "归还人");
}

void TfrmStockTlWork::OpenDataSet() {
    // Without a dataset nothing is built or opened.
    if (!FDataSet) return;
    FDataSet->commandText = GoodsReturnListSql(UserStockFrom(), BuildDateWhere());
    TfrmComDczb::OpenDataSet();
}

TfrmComDj* TfrmStockTlWork::CreateBillForm() { return new TfrmStockTl; }

}  // namespace qz::client
