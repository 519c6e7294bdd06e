// TfrmYhckqkEdit: one transfer between two accounts: date (the server's for a new one), the
// handler (an employee code typed becomes the employee's name), the accounts paid from and into
// (never the same), voucher number, amount and remark.
#pragma once

#include <cstdint>

#include "client/ui/ComEdit.h"

class QComboBox;
class QLineEdit;

namespace qz::client {

class DBLookupComboBox;

class TfrmYhckqkEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmYhckqkEdit(QWidget* parent = nullptr);

    QLineEdit* DBEdit_RQ;
    QLineEdit* DBEdit_PH;
    QLineEdit* DBEdit_JE;
    QLineEdit* DBEdit_BZ;
    QComboBox* DBComboBox_JSR;
    DBLookupComboBox* DBLookupComboBox_ZCZHID;
    DBLookupComboBox* DBLookupComboBox_ZRZHID;

    void FormShow() override;
    void dsBeforePost(ClientDataSet& dataSet) override;
    void sDataChange(Field* field) override;

private:
    QString AccountName(std::int64_t id);  // "" for 0 or an account that is gone
    bool replacingHandler_ = false;
};

// The same-account test: "'转出帐户'与'转入帐户'不能相同, 请重新录入!" when both name one account.
QString SameAccountMessage(std::int64_t fromAccount, std::int64_t toAccount);

}  // namespace qz::client
