/*
 * Shows the supplier list on TfrmPartyList with kSuppliers. The constructor adds twenty grid
 * columns from a fixed table, and LoadEditForm creates TfrmVendCustEdit before the base load runs.
 */
#include "client/business/masterdata/VendCust.h"

#include "client/business/masterdata/VendCustEdit.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client {

TfrmVendCust::TfrmVendCust(QWidget* parent) : TfrmPartyList(kSuppliers, parent) {
    setObjectName(QStringLiteral("frmVendCust"));
    setWindowTitle(QStringLiteral("供应商资料"));
    struct Column {
        const char* field;
        const char16_t* title;
        int width;
        bool visible;
    };
    // Only ZJM has its own title; the others pass an empty string. The first thirteen columns, BH
    // to QCJE, are shown, and the last seven are hidden.
    static constexpr Column kColumns[] = {
        {"BH", u"", 70, true},     {"MC", u"", 100, true},  {"QC", u"", 160, true},   {"ZJM", u"助记码", 70, true},
        {"aDQMC", u"", 80, true},  {"LXR", u"", 70, true},  {"DH", u"", 100, true},   {"CZ", u"", 100, true},
        {"DZ", u"", 160, true},    {"YB", u"", 60, true},   {"WZ", u"", 120, true},   {"DY", u"", 120, true},
        {"QCJE", u"", 90, true},   {"KHYH", u"", 120, false}, {"YHZH", u"", 120, false}, {"NSH", u"", 120, false},
        {"YXJE", u"", 90, false},  {"aSJJE", u"", 90, false}, {"ZT", u"", 60, false}, {"BZ", u"", 160, false},
    };
    for (const Column& c : kColumns)
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf16(c.title), c.width).setVisible(c.visible);
}

// The editor is created with this list as its parent before the base LoadEditForm runs.
void TfrmVendCust::LoadEditForm(const QString& mode) {
    FEditForm = new TfrmVendCustEdit(this);
    TfrmPartyList::LoadEditForm(mode);
}

}  // namespace qz::client
