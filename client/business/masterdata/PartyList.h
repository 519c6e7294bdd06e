// TfrmPartyList: what the customer list TfrmCust and the supplier list TfrmVendCust share. The
// parties of the shared dataset with a region tree on the left (a region lists its own parties
// and those of every region below it), a quick search by code, name or mnemonic, the editor of
// the kind, a delete refused while documents or the stock ledger name the party, the item
// rights of the list's function, and a select mode that hands back the chosen party.
#pragma once

#include <QStringList>

#include "client/business/masterdata/PartySql.h"
#include "client/ui/ButtonEditPicker.h"
#include "client/ui/ComJbzl.h"

namespace qz::client {

class TfrmPartyList : public TfrmComJbzl, public ButtonEditPicker {
    Q_OBJECT
public:
    TfrmPartyList(const PartyKind& kind, QWidget* parent = nullptr);

    void FormCreate() override;
    void FormShow() override;
    void SetTreeParam() override;
    void OpenDataSet() override;
    void aDelExecute() override;
    void GetSearchModalValue() override;
    void FilterByTreeNode(bool all) override;

    // The regions the list is limited to (the clicked one and those below it); empty: all.
    const QStringList& RegionIDs() const { return regionIDs_; }
    // The IDs of the region and of every region below it, from the tree's rows.
    QStringList RegionAndDescendants(const QString& regionID);

    // Select mode: the chosen party.
    QString FSelID, FSelMC;

    std::optional<PickResult> pick(const PickRequest& request) override;

protected:
    // The delete guard of the kind before the common reference check; true: refused.
    virtual bool DeleteRefused(std::int64_t) { return false; }
    // Takes the insert, delete and print rights of the list's function (the administrator and a
    // client without a login hold all).
    void ApplyRights();

    const PartyKind& kind_;

private:
    QStringList regionIDs_;
    bool treeWired_ = false;
};

}  // namespace qz::client
