/*
 * Builds the purchase requisition window on the document engine. It has only an employee picker
 * and a remark in its header, a priced goods grid restricted to materials, and no hooks object.
 * The configuration names the CGSQZB and CGSQ tables and requires only the number and the date.
 */
#include "client/business/documents/Cgsq.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmCgsq>(QStringLiteral("TfrmCgsq"));
}

DocumentConfig PurchaseRequisitionConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("CGSQZB");
    c.lineTable = QStringLiteral("CGSQ");
    c.objectName = QStringLiteral("mnuCgsq");
    c.formName = QStringLiteral("frmCgsq");
    c.caption = QStringLiteral("采购申请单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID;RQ,RQ;DJBH,DJBH"));
    // Only the number and date are required; neither the employee nor any other header field is
    // checked.
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH;RQ"));
    c.keyFields = {QStringLiteral("aBH")};  // the first grid column
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    // %1 stands for the header key compared with ZBID. The left join keeps lines whose goods row
    // is missing.
    c.lineSelect = QStringLiteral(
        " select M.*,H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG AS aGG from CGSQ M left join HP H  on M.HPID=H.ID  "
        "where ZBID = %1 order by M.HH");
    return c;
}

DocumentTraits PurchaseRequisitionTraits() {
    DocumentTraits t;
    t.pricing = PricingRule::Purchase;
    // Unlike the receipt, there is no refer menu, and the goods picker offers materials only.
    t.pickerFilter = GoodsPickerFilter::Material;
    return t;
}

TfrmCgsq::TfrmCgsq(QWidget* parent) : TfrmComDj(parent) {
    setObjectName(QStringLiteral("frmCgsq"));
    SetCaption(QStringLiteral("采购申请单"));
    Label1->setText(Caption());
    CombEmp = AddHeaderEdit("CombEmp", QStringLiteral("员工："), QStringLiteral("YWY"), 0, 0);
    // Read-only, so YWY changes only through the employee picker behind the ellipsis button.
    CombEmp->setReadOnly(true);
    btnEmp = AddEllipsisButton(CombEmp, "btnEmp");
    DBEdit2 = AddHeaderEdit("DBEdit2", QStringLiteral("备注："), QStringLiteral("BZ"), 0, 1);
    // Column 3 takes the spare width, so the two edits keep their own size.
    HeaderLayout->setColumnStretch(3, 1);
    AddGridColumns(*DBGrid1, {{"aBH", "货品编号", 150},
                              {"aPM", "品名", 170, true},
                              {"aGG", "规格", 80, true},
                              {"aDW", "单位", 40, true},
                              {"SL", "数量", 70},
                              {"DJ", "单价", 76},
                              {"cJE", "金额", 90, true}});
    connect(btnEmp, &QToolButton::clicked, this, [this] {
        PickHeader(QLatin1String(kEmployeePickerKey), QString(), QStringLiteral("YGID"), QStringLiteral("YWY"));
    });
}

// Closes the model before the base class is torn down.
TfrmCgsq::~TfrmCgsq() {
    if (model()) model()->close();
}

DocumentSetup TfrmCgsq::Setup() {
    // No hooks: the engine runs this document with its default behaviour only.
    return {PurchaseRequisitionConfig(), PurchaseRequisitionTraits(), QStringLiteral("Cgsqzb"), QStringLiteral("Cgsq"), nullptr};
}

}  // namespace qz::client
