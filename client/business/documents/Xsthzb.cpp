/*
 * Registers the sales-return list window under its class name and builds it: a grid over the
 * environment's "Xsthzb" data set with twelve fixed columns, a SELECT that joins each return to
 * its customer, warehouse, payment method and account, and the bill form that opens from a row.
 * OpenDataSet puts the list's date condition into that statement before the base class opens the
 * data set.
 */
#include "client/business/documents/Xsthzb.h"

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/Xsth.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// Runs during static initialisation; the flag is never read here, and the call's effect is to
// register the window's factory.
const bool registered = WindowRegistry::add<TfrmSalInWork>(QStringLiteral("TfrmSalInWork"));
}

// Customer and warehouse are inner joins, so a return whose customer or warehouse row is missing
// is not listed; payment method and account are left joins, so their names may be empty. Return
// types 1 and 2 are turned into texts as aTHLX.
QString SalesReturnListSql(const QString& where) {
    return QStringLiteral(
               "select Z.*, switch(THLX=1,'退现款给客户', THLX=2,'退款转入客户预收款') as aTHLX, K.BH as aKHBH, K.MC as "
               "aKHMC, K.PriceLevel as PriceLevel, C.MC as aCKMC,S.MC as aSFKFSMC, H.MC as aZHMC from XSTHZB Z,KH K,CK C,"
               "SFKFS S,ZH H, Z inner join K on Z.KHID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on "
               "Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID where 1=1 ") +
           where + QStringLiteral(" order by Z.DJBH");
}

TfrmSalInWork::TfrmSalInWork(QWidget* parent) : TfrmComDclbzb(parent) {
    setObjectName(QStringLiteral("frmSalInWork"));
    SetCaption(QStringLiteral("销售退货单时序薄"));
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Xsthzb")));
    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"DJBH", "单号", 110}, Col{"RQ", "日期", 90}, Col{"aKHBH", "客户编号", 80},
                         Col{"aKHMC", "客户名称", 150}, Col{"aCKMC", "退入仓", 90}, Col{"aTHLX", "退货类型", 120},
                         Col{"aSFKFSMC", "付款方式", 80}, Col{"aZHMC", "退款账户", 80}, Col{"PH", "票号", 80},
                         Col{"YWY", "业务员", 70}, Col{"JE", "金额", 90}, Col{"BZ", "备注", 120}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
}

void TfrmSalInWork::OpenDataSet() {
    // Without a data set there is nothing to query, so the base open is skipped as well.
    if (!FDataSet) return;
    FDataSet->commandText = SalesReturnListSql(BuildDateWhere());
    TfrmComDclbzb::OpenDataSet();
}

TfrmComDj* TfrmSalInWork::CreateBillForm() { return new TfrmSalIn; }

}  // namespace qz::client
