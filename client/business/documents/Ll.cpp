#include "client/business/documents/Ll.h"

#include <QLabel>
#include <QLineEdit>

#include "client/business/documents/DocumentLookups.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"
#include "client/business/documents/DocumentWidgets.h"

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TfrmStockLl>(QStringLiteral("TfrmStockLl"));
}

DocumentConfig GoodsRequisitionConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("LLZB");
    c.lineTable = QStringLiteral("LL");
    c.objectName = QStringLiteral("mnuLl");
    c.formName = QStringLiteral("frmStockLl");
    c.caption = QStringLiteral("物品领用单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID;DJBH,DJBH"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; CKID;JSR"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    c.lineSelect = QStringLiteral(
        " select M.*,  H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG,H.HPHSFSID,TypeName  from (LL M left join HP H "
        "on M.HPID=H.ID) left join Pub_ItemType P on H.HPLBID=P.ItemType where ZBID = %1  order by M.HH");
    return c;
}

DocumentTraits GoodsRequisitionTraits() {
    DocumentTraits t;
    t.referMenu = true;
    t.negativeStockCheck = true;
    t.fifoCostsAtSave = true;
    t.pricing = PricingRule::RequisitionAverage;
    t.pickerFilter = GoodsPickerFilter::Material;
    return t;
}

class TfrmStockLl::Hooks : public TfrmStockIssueBill::BaseHooks {
public:
    using BaseHooks::BaseHooks;
    // A user linked to an employee takes the goods himself unless another is chosen.
    void HeaderNewRecord(DocumentModel&, ClientDataSet& h) override {
        const auto& lookup = documentLookups().loggedInEmployee;
        const auto employee = lookup ? lookup() : std::nullopt;
        if (!employee) return;
        if (Field* f = h.findField(QStringLiteral("YGID"))) f->setValue(Value(employee->id));
        if (Field* f = h.findField(QStringLiteral("JSR"))) f->setAsString(employee->name);
    }
    bool BeforeSave(DocumentModel& m) override {
        const Field* jsr = m.header().findField(QStringLiteral("JSR"));
        if (jsr && !jsr->asString().trimmed().isEmpty()) return true;
        m.prompts().Tell(QStringLiteral("请选择领用人！"));
        m.prompts().FocusField(QStringLiteral("JSR"));
        return false;
    }
};

TfrmStockLl::TfrmStockLl(QWidget* parent)
    : TfrmStockIssueBill({QStringLiteral("领用人："), QStringLiteral("领用仓："), "DBLookupComboBox1",
                          QStringLiteral("引用采购入库单_按单据"), QStringLiteral("引用采购入库单_按货品"),
                          {QStringLiteral("CGSHZB"), QStringLiteral("CGSH"), QStringLiteral("LL")}},
                         parent),
      hooks_(std::make_unique<Hooks>(*this)) {
    setObjectName(QStringLiteral("frmStockLl"));
    SetCaption(QStringLiteral("物品领用单"));
    Label1->setText(Caption());
    // The employee comes from the picker, so that his ID (and department) goes with his name.
    CombEmp->setReadOnly(true);
    AddGridColumns(*DBGrid1, {{"aBH", "货品编号", 150},
                              {"aPM", "货品名称", 170, true},
                              {"TypeName", "货品类别", 70, true},
                              {"aGG", "规格", 60, true},
                              {"aDW", "单位", 40, true},
                              {"SL", "数量", 64},
                              {"DJ", "价格", 76},
                              {"cJE", "金额", 82},
                              {"BZ", "备注", 150}});
}

TfrmStockLl::~TfrmStockLl() {
    if (model()) model()->close();
}

DocumentSetup TfrmStockLl::Setup() {
    return {GoodsRequisitionConfig(), GoodsRequisitionTraits(), QStringLiteral("Llzb"), QStringLiteral("Ll"), hooks_.get()};
}

}  // namespace qz::client
