// TSystemSetFrm "系统设置": the company-wide settings of the account set (the one row of
// CompanyInfo): company data, document options with the number of audit levels, the Excel page
// margins and the captions of the six goods attributes; and this workstation's default date range
// of the document lists. The save is SystemSetModel's: the company row and the audit-level item
// rights in one transaction. After a save the rights object reads the settings again.
#pragma once

#include <QString>

#include <array>

#include "client/ui/ComEdit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QSpinBox;

namespace qz::client {

class TSystemSetFrm : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TSystemSetFrm(QWidget* parent = nullptr);

    // Company.
    QLineEdit *edtCompanyName, *edtLawMan, *edtAddress, *edtWhich, *edtTel, *edtPostCode, *edtEmail;
    // Documents.
    QWidget* RadioGroup1;
    QButtonGroup* RadioGroup1Buttons;
    QSpinBox* seDay;
    QComboBox* cbKJQJ;
    QCheckBox *chkIsOrderKC, *chkIsFSCK, *chkBoolean2, *chkBoolean3;
    QComboBox* cbAuditNum;
    QLineEdit* edtZK;
    // Printing.
    QLineEdit *seUpMargin, *seLowMargin, *seLeftMargin, *seRightMargin, *seHeaderMargin, *seFooterMargin;
    QPushButton* RzBitBtnPrintModal;
    // Goods attributes.
    QLineEdit* edtAttr[6];

    int FOldAuditNum = 0;
    QString SettingsFile() const;  // System/SystemSet.ini beside the client

    void FormShow() override;
    // Saves the settings and this workstation's list period; refused, the window stays as entered.
    bool SaveRecord() override;
    void RadioGroup1Click() { UpdatePeriodControls(); }
    void UpdatePeriodControls();
    void RzBitBtnPrintModalClick();

private:
    std::array<QLineEdit*, 6> marginEdits() const {
        return {seUpMargin, seLowMargin, seLeftMargin, seRightMargin, seHeaderMargin, seFooterMargin};
    }
};

}  // namespace qz::client
