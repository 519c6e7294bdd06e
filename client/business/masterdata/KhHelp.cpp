/*
 * Builds the customer picker on the shared party picker, using the customer kind. Each filter edit
 * gets a hint naming a customer column, and the grid shows five columns. A new edit form is a
 * customer editor, created before the base loads it.
 */
#include "client/business/masterdata/KhHelp.h"

#include <QLineEdit>

#include "client/business/masterdata/CustomEdit.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

TfrmKhHelp::TfrmKhHelp(QWidget* parent) : TfrmPartyHelp(kCustomers, parent) {
    setObjectName(QStringLiteral("frmKhHelp"));
    setWindowTitle(QStringLiteral("选择客户"));
    SetHint(Edit1, QStringLiteral("%K.BH"));
    SetHint(Edit2, QStringLiteral("%K.MC"));
    SetHint(EditHelpCode, QStringLiteral("%K.ZJM"));
    SetHint(Edit3, QStringLiteral("%K.LXR"));
    DBGrid1->addColumn(QStringLiteral("BH"), {}, 50);
    DBGrid1->addColumn(QStringLiteral("ZJM"), QStringLiteral("助记码"), 60);
    DBGrid1->addColumn(QStringLiteral("MC"), {}, 129);
    DBGrid1->addColumn(QStringLiteral("LXR"), {}, 80);
    DBGrid1->addColumn(QStringLiteral("DH"), {}, 80);
    resize(523, 428);
}

void TfrmKhHelp::LoadEditForm(const QString& mode) {
    // The customer editor goes into FEditForm, with this window as its Qt parent, before the base
    // LoadEditForm is called with the same mode.
    FEditForm = new TfrmCustomEdit(this);
    TfrmPartyHelp::LoadEditForm(mode);
}

}  // namespace qz::client
