/*
 * Builds the customer list over the party list for kCustomers. The constructor adds the grid
 * columns. Each LoadEditForm call creates a new customer editor before the base logic runs. The
 * walk-in customer with ID 1 is refused on delete, and selection additionally picks up PriceLevel.
 */
#include "client/business/masterdata/Cust.h"

#include "client/business/masterdata/CustomEdit.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client {

TfrmCust::TfrmCust(QWidget* parent) : TfrmPartyList(kCustomers, parent) {
    setObjectName(QStringLiteral("frmCust"));
    setWindowTitle(QStringLiteral("客户资料"));
    struct Column {
        const char* field;
        const char16_t* title;
        int width;
    };
    static constexpr Column kColumns[] = {
        {"BH", u"", 70},        {"MC", u"", 100},          {"QC", u"", 160},      {"ZJM", u"助记码", 70},
        {"aDQMC", u"", 80},     {"LXR", u"", 70},          {"DH", u"", 100},      {"CZ", u"", 100},
        {"DZ", u"", 160},       {"YB", u"", 60},           {"WZ", u"", 120},      {"DY", u"", 120},
        {"VIPName", u"折扣等级", 80}, {"PriceLevel", u"价格等级", 80}, {"QCJE", u"", 90}, {"Laiy", u"客户来源", 80},
        {"Zhuangt", u"客户状态", 80}, {"dengji", u"客户等级", 80},   {"Xingy", u"信用等级", 80}, {"ZT", u"", 60},
        {"BZ", u"", 160},
    };
    // Columns are added in array order. Field names are ASCII and read as Latin-1; titles are
    // UTF-16 literals.
    for (const Column& c : kColumns)
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf16(c.title), c.width);
}

void TfrmCust::LoadEditForm(const QString& mode) {
    // FEditForm must be set before the base call, which works with it.
    FEditForm = new TfrmCustomEdit(this);
    TfrmPartyList::LoadEditForm(mode);
}

bool TfrmCust::DeleteRefused(std::int64_t id) {
    // Returning true refuses the delete, and only ID 1 is refused.
    if (id != 1) return false;
    ShowMessageBox({QStringLiteral("散客不能删除！"), QStringLiteral("资料删除"), MsgButtons::Ok, MsgIcon::Warning, this});
    return true;
}

void TfrmCust::GetSearchModalValue() {
    TfrmPartyList::GetSearchModalValue();
    // Without a current row, FSelPriceLevel keeps whatever value it held before.
    if (FDataSet && FDataSet->active() && !FDataSet->isEmpty())
        FSelPriceLevel = FDataSet->fieldByName(QStringLiteral("PriceLevel")).asString();
}

}  // namespace qz::client
