/*
 * Shows the list of goods requests, registered by name, over the Cgddzb dataset. OpenDataSet
 * rebuilds its SELECT with the date condition before the base class opens it, and CreateBillForm
 * supplies a TfrmCgdd for the document opened from the list.
 */
#include "client/business/documents/Cgddzb.h"

#include "client/business/documents/Cgdd.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmCgddzb>(QStringLiteral("TfrmCgddzb"));
}

// The condition is appended right after "where 1=1 ", so an empty condition lists every request,
// ordered by DJBH. The outer join keeps requests without a supplier, with empty code and name. aZT
// shows ZT as 是 or 否.
QString GoodsRequestListSql(const QString& where) {
    return QStringLiteral(
               "select Z.*, iif(Z.ZT,'是','否') as aZT, K.BH as aGYSBH, K.MC as aGYSMC from CGDDZB Z left outer join GYS K "
               "on Z.GYSID = K.ID where 1=1 ") +
           where + QStringLiteral(" order by Z.DJBH");
}

TfrmCgddzb::TfrmCgddzb(QWidget* parent) : TfrmComDclbzb(parent) {
    setObjectName(QStringLiteral("frmCgddzb"));
    SetCaption(QStringLiteral("物品申请单总表"));
    FListMasterTable = QStringLiteral("CGDDZB");
    FListDetailTable = QStringLiteral("CGDD");
    DBGrid1->setDataSet(documentEnvironment().dataSet(QStringLiteral("Cgddzb")));
    AddGridColumns(*DBGrid1, {{"DJBH", "单号", 110},
                              {"RQ", "日期", 90},
                              {"aGYSBH", "供应商编号", 90, false, false},
                              {"aGYSMC", "供应商", 160, false, false},
                              {"JHRQ", "交货日期", 90, false, false},
                              {"JHDD", "交货地点", 120, false, false},
                              {"JE", "金额", 90, false, false},
                              {"YWY", "员工", 80},
                              {"uFlag", "是否审核", 60},
                              {"BZ", "备注", 200}});
}

void TfrmCgddzb::OpenDataSet() {
    if (!FDataSet) return;
    FDataSet->commandText = GoodsRequestListSql(BuildDateWhere());
    TfrmComDclbzb::OpenDataSet();
}

// The form is created without a parent, so the caller owns it.
TfrmComDj* TfrmCgddzb::CreateBillForm() { return new TfrmCgdd; }

}  // namespace qz::client
