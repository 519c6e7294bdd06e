// TfrmPartyHelp: what the customer picker TfrmKhHelp and the supplier picker TfrmGysHelp share.
// The parties in use of the shared dataset, filtered by code, short name, mnemonic (ZJM) and
// contact; the editor of the kind for new and changed parties; a delete refused while documents
// or the stock ledger name the party. OK copies the chosen party into the caller's dataset; a
// caller without a dataset (the button-edit dispatcher) gets its ID and name.
#pragma once

#include "client/business/masterdata/PartySql.h"
#include "client/ui/ButtonEditPicker.h"
#include "client/ui/ComHelp.h"

class QLabel;
class QLineEdit;

namespace qz::client {

class TfrmPartyHelp : public TfrmComHelp, public ButtonEditPicker {
    Q_OBJECT
public:
    TfrmPartyHelp(const PartyKind& kind, QWidget* parent = nullptr);

    QLabel *LabelHelpCode, *Label3;
    QLineEdit* EditHelpCode;  // the mnemonic filter
    QLineEdit* Edit3;         // the contact filter

    void FormShow() override;
    void OpenData() override;
    void btnDelClick() override;
    void btnOkClick() override;

    std::optional<PickResult> pick(const PickRequest& request) override;

protected:
    const PartyKind& kind_;
};

}  // namespace qz::client
