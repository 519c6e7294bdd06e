/*
 * Lists purchase receipt headers within the chosen dates and opens the receipt window for a bill.
 * The constructor binds the grid to the environment's Cgshzb dataset and lays out its columns.
 * OpenDataSet rebuilds that dataset's SELECT from the date condition before the base class opens
 * it.
 */
#include "client/business/documents/Cgshzb.h"

#include "client/business/documents/Cgsh.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// Registers the window under its class name during static initialization; the bool exists only so
// the call runs.
const bool registered = WindowRegistry::add<TfrmPurInWork>(QStringLiteral("TfrmPurInWork"));
}

// The condition is appended right after "where 1=1 ", so it must start with its own connective
// such as "and", or be empty. The switch turns FPLX 1 to 3 into its text for the aFPLX column; any
// other value gives no text. Supplier, warehouse, payment method and account are outer joins, so a
// header missing any of them still lists.
QString PurchaseReceiptListSql(const QString& where) {
    return QStringLiteral(
               "select Z.*, switch(Z.FPLX=1,'收据',Z.FPLX=2,'普通发票',Z.FPLX=3,'增值税发票') as aFPLX, "
               "K.BH as aGYSBH, K.MC as aGYSMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from "
               "(((CGSHZB as Z left outer join GYS K on Z.GYSID = K.ID)   left outer join CK C on Z.CKID = C.ID)   "
               "left join SFKFS S on Z.SFKFSID = S.ID)   left outer join  ZH H on  Z.ZHID = H.ID where 1=1 ") +
           where + QStringLiteral(" order by Z.DJBH");
}

TfrmPurInWork::TfrmPurInWork(QWidget* parent) : TfrmComDclbzb(parent) {
    setObjectName(QStringLiteral("frmPurInWork"));
    SetCaption(QStringLiteral("采购入库单总表"));
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Cgshzb")));
    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    for (const Col& c : {Col{"DJBH", "单号", 110}, Col{"RQ", "日期", 90}, Col{"aGYSMC", "供应商", 160},
                         Col{"aCKMC", "仓库", 90}, Col{"YWY", "业务员", 70}, Col{"JE", "金额", 90},
                         Col{"aFPLX", "发票类型", 80}, Col{"BZ", "备注", 42}, Col{"uFlag", "是否审核", 60}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
}

void TfrmPurInWork::OpenDataSet() {
    // Without a dataset nothing is opened. The SQL is set before the base class opens, so each
    // open uses the current dates.
    if (!FDataSet) return;
    FDataSet->commandText = PurchaseReceiptListSql(BuildDateWhere());
    TfrmComDclbzb::OpenDataSet();
}

// The list creates a new receipt window for each bill it opens.
TfrmComDj* TfrmPurInWork::CreateBillForm() { return new TfrmPurIn; }

}  // namespace qz::client
