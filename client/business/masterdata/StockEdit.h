// TfrmStockEdit: the warehouse editor over the list's dataset Ck: name (required, unique),
// department (required, a look-up over the departments), location and description.
#pragma once

#include <cstdint>

#include "client/ui/ComEdit.h"

class QLineEdit;

namespace qz::client {

class DBLookupComboBox;

class TfrmStockEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmStockEdit(QWidget* parent = nullptr);

    QLineEdit* RzDBEdit_Name;
    DBLookupComboBox* RzDBLookupComboBox_BMID;
    QLineEdit* RzDBEdit_WZ;
    QLineEdit* RzDBEdit_BZ;

    void FormShow() override;
    void SetDuplicateValue() override;
    void sDataChange(Field* field) override;
};

}  // namespace qz::client
