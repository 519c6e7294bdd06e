/*
 * Shows the list of one cash kind's documents over the kind's header dataset, with columns from
 * its listColumns. OpenDataSet rebuilds the SELECT from the kind and the date condition before the
 * base class opens it.
 */
#include "client/business/documents/CashList.h"

#include "client/business/documents/DocumentEnvironment.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client {

TfrmCashBillList::TfrmCashBillList(const CashKind& kind, QWidget* parent) : TfrmComDczb(parent), kind_(kind) {
    setObjectName(kind.listObjectName);
    SetCaption(kind.listCaption);
    const DocumentEnvironment& env = documentEnvironment();
    // With no dataSet function in the environment, the grid gets no dataset.
    DBGrid1->setDataSet(env.dataSet ? env.dataSet(kind.headerDataSet) : nullptr);
    for (const CashKind::Column& c : kind.listColumns)
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width).setVisible(c.visible);
    // Both lists delete whole documents through the server's document method.
    FListMasterTable = kind.config.headerTable;
    FListDetailTable = kind.config.lineTable;
}

void TfrmCashBillList::OpenDataSet() {
    if (!FDataSet) return;
    // Without a dataset, nothing is queried.
    FDataSet->commandText = CashListSql(kind_, BuildDateWhere());
    TfrmComDczb::OpenDataSet();
}

}  // namespace qz::client
