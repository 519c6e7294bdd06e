/*
 * The list window of product receipts. The constructor points the grid at the shared "Cpjczb"
 * dataset, the same name the receipt window gives as its header dataset, and adds its columns.
 * OpenDataSet rebuilds the query from the date condition before the base class opens it, and
 * CreateBillForm gives the base list a receipt window to open.
 */
#include "client/business/documents/Cpjczb.h"

#include "client/business/documents/Cpjc.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmProductInWork>(QStringLiteral("TfrmProductInWork"));
}

// The condition is appended after "where 1=1 ", so it is empty or begins with "and". The inner
// join to CK drops receipts whose warehouse row is missing and supplies the warehouse name as
// aCKMC.
QString ProductReceiptListSql(const QString& where) {
    return QStringLiteral("select Z.*, C.MC as aCKMC from CPJCZB Z inner join CK C on Z.CKID = C.ID where 1=1 ") + where +
           QStringLiteral(" order by Z.DJBH");
}

TfrmProductInWork::TfrmProductInWork(QWidget* parent) : TfrmComDczb(parent) {
    setObjectName(QStringLiteral("frmProductInWork"));
    SetCaption(QStringLiteral("产品进仓单时序薄"));
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Cpjczb")));
    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"DJBH", "单号", 120}, Col{"RQ", "日期", 90}, Col{"aCKMC", "进货仓", 120}, Col{"PH", "批号", 110},
                         Col{"JE", "金额", 100}, Col{"BZ", "备注", 220}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
}

// The date range takes the whole last day, and the status tabs and the pending-audit reminder
// narrow the list as they do every other document list.
void TfrmProductInWork::OpenDataSet() {
    if (!FDataSet) return;
    // The dataset is closed before its command text changes; the base class then opens it with the
    // new text.
    FDataSet->close();
    FDataSet->commandText = ProductReceiptListSql(BuildDateWhere());
    TfrmComDczb::OpenDataSet();
}

// Created without a parent; the caller takes ownership of the window.
TfrmComDj* TfrmProductInWork::CreateBillForm() { return new TfrmProductIn; }

}  // namespace qz::client
