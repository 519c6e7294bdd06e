// TfrmPartyEdit: what the customer editor TfrmCustomEdit and the supplier editor
// TfrmVendCustEdit share. Code, short name and region are required; a new party's ID is drawn by
// the server (two clients never get the same one) and its code follows from it; the region's
// name follows the chosen region; leaving the short name fills an empty full name and mnemonic;
// after a save the balances shown are the ones the database holds.
#pragma once

#include "client/business/masterdata/PartySql.h"
#include "client/ui/ComEdit.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QToolButton;

namespace qz::client {

class DBLookupComboBox;

class TfrmPartyEdit : public TfrmComEdit {
    Q_OBJECT
public:
    TfrmPartyEdit(const PartyKind& kind, QWidget* parent = nullptr);

    QLineEdit* RzDBEdit_BH;
    QLineEdit* RzDBEdit_Name;  // the short name MC
    QLineEdit* RzDBEdit_QC;
    DBLookupComboBox* RzDBLookupComboBox_DQID;
    QToolButton* ButtonNewItem;
    QCheckBox* RzDBCheckBox_ZT;

    void FormShow() override;
    void dsOnNewRecord(ClientDataSet& dataSet) override;
    void sDataChange(Field* field) override;
    void SetDuplicateValue() override;
    void MyAfterApplyUpdates() override;
    // Leaving the short name: an empty full name becomes the short name, an empty mnemonic the
    // short name's mnemonic.
    virtual void RzDBEdit_NameExit();
    // The region window, then the regions read again.
    virtual void ButtonNewItemClick();

protected:
    // A line edit bound to the field, with its label, at (row, column) of the grid; span 2 takes
    // the whole row.
    QLineEdit* AddField(QGridLayout* grid, int row, int column, const QString& label, const char* objectName,
                        const QString& field, int maxLength, int span = 1);
    void AddControl(QGridLayout* grid, int row, int column, const QString& label, QWidget* control, int span = 1);
    QGridLayout* PageGrid(QWidget* page);
    // The region look-up with its button, at (row, column).
    void AddRegion(QGridLayout* grid, int row, int column, const QString& label);

    const PartyKind& kind_;
};

}  // namespace qz::client
