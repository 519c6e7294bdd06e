/*
 * Lists purchase returns. The registered window fills its grid from the shared "Cgthzb" dataset,
 * and OpenDataSet swaps in a SELECT built by PurchaseReturnListSql from the base's date and status
 * condition before the base opens it. Opening a row creates a TfrmPurOut document window. CGTHZB
 * and CGTH are named as the header and line tables so that the base's delete can remove whole
 * documents.
 */
#include "client/business/documents/Cgthzb.h"

#include "client/business/documents/Cgth.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// Registration runs during static initialization, so the window can be created from its class name
// string before anything else refers to it.
const bool registered = WindowRegistry::add<TfrmPurOutWork>(QStringLiteral("TfrmPurOutWork"));
}

QString PurchaseReturnListSql(const QString& where) {
    // The switch gives THLX 1 and 2 their captions and any other THLX a null aTHLX. The left joins
    // keep returns whose supplier, warehouse, payment method or account row is missing, with null
    // names. Since `where` follows "where 1=1 ", it must be empty or begin with a conjunction such
    // as " and".
    return QStringLiteral(
               "select Z.*, switch(Z.THLX=1,'供应商退现款',Z.THLX=2,'退款转入预付款') as aTHLX, K.BH as aGYSBH, "
               "K.MC as aGYSMC, C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from "
               "(((CGTHZB Z left join GYS K on Z.GYSID = K.ID) left join CK C on Z.CKID = C.ID) "
               "left join SFKFS S on Z.SFKFSID = S.ID) left join ZH H on Z.ZHID = H.ID where 1=1 ") +
           where + QStringLiteral(" order by Z.DJBH");
}

TfrmPurOutWork::TfrmPurOutWork(QWidget* parent) : TfrmComDclbzb(parent) {
    setObjectName(QStringLiteral("frmPurOutWork"));
    SetCaption(QStringLiteral("采购退货单时序薄"));
    FListMasterTable = QStringLiteral("CGTHZB");
    FListDetailTable = QStringLiteral("CGTH");
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Cgthzb")));
    AddGridColumns(*DBGrid1, {{"DJBH", "单号", 110},
                              {"RQ", "日期", 90},
                              {"aGYSBH", "供应商编号", 90},
                              {"aGYSMC", "供应商", 160},
                              {"aCKMC", "仓库", 90},
                              {"aTHLX", "退货类型", 100},
                              {"aSFKFSMC", "结算方式", 80},
                              {"aZHMC", "账户", 80},
                              {"PH", "票号", 80},
                              {"YWY", "采购员", 70},
                              {"JE", "金额", 90},
                              {"BZ", "备注", 120},
                              {"uFlag", "是否审核", 60}});
}

void TfrmPurOutWork::OpenDataSet() {
    // The query text is set before the base opens the dataset, so each reopen uses the current
    // dates and status tab.
    if (!FDataSet) return;
    FDataSet->commandText = PurchaseReturnListSql(BuildDateWhere());
    TfrmComDclbzb::OpenDataSet();
}

TfrmComDj* TfrmPurOutWork::CreateBillForm() { return new TfrmPurOut; }

}  // namespace qz::client
