/*
 * Defines the goods return document: its table configuration, its traits, the line grid, and a
 * hooks class that turns a typed employee code into a name and YGID. The window registers itself
 * under "TfrmStockTl" at static initialisation. Setup hands the engine the config, the traits, the
 * dataset names Tlzb and Tl, and the hooks. Take-over draws from the requisition tables LLZB and
 * LL with taking type TL, through the shared TfrmStockIssueBill.
 */
#include "client/business/documents/Tl.h"

#include <QLabel>
#include <QLineEdit>

#include <utility>

#include "client/business/documents/DocumentLookups.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// The call runs during static initialisation; the bool only exists to force it.
const bool registered = WindowRegistry::add<TfrmStockTl>(QStringLiteral("TfrmStockTl"));
}

DocumentConfig GoodsReturnConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("TLZB");
    c.lineTable = QStringLiteral("TL");
    c.objectName = QStringLiteral("mnuTl");
    c.formName = QStringLiteral("frmStockTl");
    c.caption = QStringLiteral("物品归还单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID;DJBH,DJBH"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; CKID;JSR"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    // %1 takes the ZBID value. The left joins keep a line whose goods or goods type is missing,
    // and lines come back in HH order.
    c.lineSelect = QStringLiteral(
        " select M.*,  H.BH as aBH, H.PM as aPM, H.DW as aDW ,H.GG as aGG ,H.HPHSFSID,TypeName from (TL M left join HP H "
        "on M.HPID=H.ID) left join Pub_ItemType P on H.HPLBID=P.ItemType where ZBID = %1 order by M.HH");
    return c;
}

DocumentTraits GoodsReturnTraits() {
    DocumentTraits t;
    t.referMenu = true;
    t.pricing = PricingRule::Purchase;
    t.pickerFilter = GoodsPickerFilter::Material;
    return t;
}

class TfrmStockTl::Hooks : public TfrmStockIssueBill::BaseHooks {
public:
    using BaseHooks::BaseHooks;
    // An employee code typed as the returner: his name and ID. Another text names no employee,
    // unless it is the name the employee picker has just written beside his ID.
    void HeaderFieldChanged(DocumentModel& m, Field& f) override {
        // The base updates the warehouse name first, so this happens even while busy_ is set.
        BaseHooks::HeaderFieldChanged(m, f);
        // busy_ stops this hook's own writes to JSR and YGID from running it again.
        if (busy_) return;
        // A YGID change, which the picker makes before it writes the name, marks the next JSR
        // change as chosen.
        if (f.fieldName().compare(QStringLiteral("YGID"), Qt::CaseInsensitive) == 0) {
            idChosen_ = true;
            return;
        }
        if (f.fieldName().compare(QStringLiteral("JSR"), Qt::CaseInsensitive) != 0) return;
        // The flag is read and cleared in one step, so it covers only the first JSR change after
        // YGID.
        const bool chosen = std::exchange(idChosen_, false);
        const QString text = f.asString().trimmed();
        const auto& lookup = documentLookups().employeeByCode;
        // An empty text or a missing lookup leaves YGID as it is.
        if (text.isEmpty() || !lookup) return;
        busy_ = true;
        const auto employee = lookup(text);
        if (employee) f.setAsString(employee->name);
        // A known code, say E01, puts that employee's name into JSR and his ID into YGID. An
        // unknown text typed by hand sets YGID to 0. An unknown text right after a YGID change,
        // which is the name the picker wrote, keeps the chosen ID.
        if (employee || !chosen) SetHeaderValue(m.header(), QStringLiteral("YGID"), Value(employee ? employee->id : std::int64_t{0}));
        busy_ = false;
    }

private:
    bool busy_ = false;
    bool idChosen_ = false;  // YGID was set, the name follows (the picker's order)
};

TfrmStockTl::TfrmStockTl(QWidget* parent)
    : TfrmStockIssueBill({QStringLiteral("归还人："), QStringLiteral("归还仓："), "wwDBLookupCombo1",
                          QStringLiteral("引用物品领用单_按单据"), QStringLiteral("引用物品领用单_按货品"),
                          {QStringLiteral("LLZB"), QStringLiteral("LL"), QStringLiteral("TL")}},
                         parent),
      hooks_(std::make_unique<Hooks>(*this)) {
    setObjectName(QStringLiteral("frmStockTl"));
    SetCaption(QStringLiteral("物品归还单"));
    Label1->setText(Caption());
    // Entries with a fourth value of true are read-only; only aBH, SL and DJ are left editable.
    AddGridColumns(*DBGrid1, {{"aBH", "货品编号", 150},
                              {"aPM", "品名", 170, true},
                              {"TypeName", "类别", 70, true},
                              {"aGG", "规格", 60, true},
                              {"aDW", "单位", 40, true},
                              {"SL", "数量", 64},
                              {"DJ", "价格", 76},
                              {"cJE", "金额", 82, true}});
}

TfrmStockTl::~TfrmStockTl() {
    if (model()) model()->close();
}

DocumentSetup TfrmStockTl::Setup() {
    return {GoodsReturnConfig(), GoodsReturnTraits(), QStringLiteral("Tlzb"), QStringLiteral("Tl"), hooks_.get()};
}

}  // namespace qz::client
