/*
 * Shows the sales-order list (销售订单总表) as a grid bound to the environment's Xsddzb data set. Each
 * open swaps in SalesOrderListSql over the date condition before the base list opens it, and
 * CreateBillForm hands the base class a TfrmXsdd when it needs a bill window. The window is
 * registered under its class name so it can be created by that name.
 */
#include "client/business/documents/Xsddzb.h"

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/Xsdd.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// Runs at static initialisation; the bool exists only so the registration call has somewhere to
// run.
const bool registered = WindowRegistry::add<TfrmXsddzb>(QStringLiteral("TfrmXsddzb"));
}

QString SalesOrderListSql(const QString& where) {
    // aZT is the ZT flag rendered as 是 or 否 through SqlIif for kAccessDb. The left join keeps an
    // order whose customer row is missing, with null customer columns. "where 1=1 " lets the
    // caller's condition always begin with " and ...", and an empty condition lists every order.
    return QStringLiteral(" select Z.*,") + SqlIif(kAccessDb, QStringLiteral("Z.ZT"), QStringLiteral("是"), QStringLiteral("否")) +
           QStringLiteral(" as aZT, K.BH as aKHBH, K.MC as aKHMC, K.PriceLevel as PriceLevel  from XSDDZB Z left join KH K  on "
                          "Z.KHID = K.ID  where 1=1 ") +
           where + QStringLiteral(" order by Z.DJBH");
}

TfrmXsddzb::TfrmXsddzb(QWidget* parent) : TfrmComDclbzb(parent) {
    setObjectName(QStringLiteral("frmXsddzb"));
    SetCaption(QStringLiteral("销售订单总表"));
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Xsddzb")));
    struct Col {
        const char* field;
        const char* title;
        int width;
        bool visible;
    };
    // ZT stays in the grid hidden, so the raw flag is available without showing it.
    for (const Col& c : {Col{"DJBH", "单号", 110, true}, Col{"RQ", "日期", 90, true}, Col{"aKHBH", "客户编号", 80, true},
                         Col{"aKHMC", "客户名称", 150, true}, Col{"JHRQ", "交货日期", 90, true},
                         Col{"JHDD", "交货地点", 120, true}, Col{"YWY", "业务员", 70, true}, Col{"JE", "金额", 90, true},
                         Col{"ZT", "中止", 40, false}, Col{"BZ", "备注", 120, true}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width).setVisible(c.visible);
}

void TfrmXsddzb::OpenDataSet() {
    if (!FDataSet) return;
    // The SQL is rebuilt on every open so the current date range applies. Without FDataSet there
    // is nothing to open, and the base open is skipped too.
    FDataSet->commandText = SalesOrderListSql(BuildDateWhere());
    TfrmComDclbzb::OpenDataSet();
}

TfrmComDj* TfrmXsddzb::CreateBillForm() { return new TfrmXsdd; }

}  // namespace qz::client
