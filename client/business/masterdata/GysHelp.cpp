/*
 * Supplier picker built on TfrmPartyHelp with the supplier kind. It renames and reassigns two
 * filter edits, sets a hint on each of four filter edits and sets the grid's columns and size. It
 * supplies the supplier editor to the base's edit flow.
 */
#include "client/business/masterdata/GysHelp.h"

#include <QLineEdit>

#include "client/business/masterdata/VendCustEdit.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

TfrmGysHelp::TfrmGysHelp(QWidget* parent) : TfrmPartyHelp(kSuppliers, parent) {
    setObjectName(QStringLiteral("frmGysHelp"));
    setWindowTitle(QStringLiteral("选择供应商"));
    // Here the mnemonic edit is Edit3 and the contact edit Edit7.
    EditHelpCode->setObjectName(QStringLiteral("Edit3"));
    Edit3->setObjectName(QStringLiteral("Edit7"));
    Edit7 = Edit3;
    Edit3 = EditHelpCode;
    // Each hint names the column that the edit filters on, in the form SetHint takes.
    SetHint(Edit1, QStringLiteral("%G.BH"));
    SetHint(Edit2, QStringLiteral("%G.MC"));
    SetHint(Edit3, QStringLiteral("%G.ZJM"));
    SetHint(Edit7, QStringLiteral("%G.LXR"));
    DBGrid1->addColumn(QStringLiteral("BH"), {}, 50);
    DBGrid1->addColumn(QStringLiteral("ZJM"), QStringLiteral("助记码"), 60);
    DBGrid1->addColumn(QStringLiteral("MC"), {}, 148);
    DBGrid1->addColumn(QStringLiteral("LXR"), {}, 95);
    DBGrid1->addColumn(QStringLiteral("DH"), {}, 80);
    resize(565, 428);
}

// The supplier editor is created before the base's LoadEditForm uses FEditForm.
void TfrmGysHelp::LoadEditForm(const QString& mode) {
    FEditForm = new TfrmVendCustEdit(this);
    TfrmPartyHelp::LoadEditForm(mode);
}

}  // namespace qz::client
