// TfrmQtkcbdlxEdit: the other stock-change type editor: name (required, unique) and kind
// (inbound or outbound; new types inbound).
#pragma once

#include "client/ui/ComEdit.h"

class QLineEdit;

namespace qz::client {

class DBBoolRadioGroup;

class TfrmQtkcbdlxEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmQtkcbdlxEdit(QWidget* parent = nullptr);

    QLineEdit* DBEdit_MC;
    DBBoolRadioGroup* DBRadioGroup1;

    void FormShow() override;
    void dsOnNewRecord(ClientDataSet& dataSet) override;
    void SetDuplicateValue() override;
};

}  // namespace qz::client
