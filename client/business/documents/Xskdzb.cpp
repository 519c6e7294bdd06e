/*
 * Shows the sales-delivery list (销售出库单总表) as a grid on the environment's Xskdzb data set. Before
 * each open, the data set's SQL is replaced with SalesDeliveryListSql over the date condition.
 * CreateBillForm gives the base list a TfrmSalOunt for opening a delivery, and the window is
 * registered by class name.
 */
#include "client/business/documents/Xskdzb.h"

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/Xskd.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// Registration runs at static initialisation; the bool is kept only to run the call.
const bool registered = WindowRegistry::add<TfrmSalOuntWork>(QStringLiteral("TfrmSalOuntWork"));
}

QString SalesDeliveryListSql(const QString& where) {
    // switch turns the codes into text, for example XSLX 2 into 挂帐 and FPLX 3 into 增值税发票; codes
    // outside those cases give null. The customer and warehouse are inner joins, so a delivery
    // must match both to be listed. The method and account are left joins, so a delivery with
    // SFKFSID or ZHID 0 still appears, with empty names.
    return QStringLiteral(
               "select Z.*, switch(XSLX=1,'现款', XSLX=2,'挂帐') as aXSLX, switch(FPLX=1,'收据', FPLX=2,'普通发票',"
               "FPLX=3,'增值税发票') as aFPLX, K.BH as aKHBH, K.MC as aKHMC, K.PriceLevel as PriceLevel, C.MC as aCKMC, "
               "S.MC as aSFKFSMC, H.MC as aZHMC from XSKDZB Z,KH K,CK C, SFKFS S, ZH H, Z inner join K on Z.KHID = K.ID, "
               "Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = S.ID, Z left join H on Z.ZHID = H.ID  "
               "where 1=1 ") +
           where + QStringLiteral(" order by Z.DJBH");
}

TfrmSalOuntWork::TfrmSalOuntWork(QWidget* parent) : TfrmComDclbzb(parent) {
    setObjectName(QStringLiteral("frmSalOuntWork"));
    SetCaption(QStringLiteral("销售出库单总表"));
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Xskdzb")));
    struct Col {
        const char* field;
        const char* title;
        int width;
        bool visible;
    };
    // The invoice kind, method, account, ticket, terms, address and operator columns are hidden:
    // present for the grid but not shown.
    for (const Col& c : {Col{"DJBH", "单号", 110, true}, Col{"RQ", "日期", 90, true}, Col{"aKHBH", "客户编号", 80, true},
                         Col{"aKHMC", "客户名称", 150, true}, Col{"aCKMC", "仓库", 90, true}, Col{"YWY", "业务员", 70, true},
                         Col{"JE", "金额", 90, true}, Col{"BZ", "备注", 120, true}, Col{"uFlag", "是否审核", 60, true},
                         Col{"aFPLX", "发票类型", 80, false}, Col{"aSFKFSMC", "结算方式", 80, false},
                         Col{"aZHMC", "收款账户", 80, false}, Col{"PH", "发票号", 80, false},
                         Col{"SKQX", "收款期限", 60, false}, Col{"JHDD", "送货地址", 120, false},
                         Col{"CZY", "操作员", 60, false}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width).setVisible(c.visible);
}

void TfrmSalOuntWork::OpenDataSet() {
    if (!FDataSet) return;
    // The SQL is rebuilt on each open so the current date range applies; with no FDataSet the base
    // open is skipped.
    FDataSet->commandText = SalesDeliveryListSql(BuildDateWhere());
    TfrmComDclbzb::OpenDataSet();
}

TfrmComDj* TfrmSalOuntWork::CreateBillForm() { return new TfrmSalOunt; }

}  // namespace qz::client
