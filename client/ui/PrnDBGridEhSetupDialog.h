// TfPrnDBGridEhSetupDialog: the printer set-up dialog of the grid printer — margins in
// millimetres, the print font, the fitting options, the fitting type and 横向打印 (landscape).
// At creation it reads the client's grid print settings; shown for a grid printer it takes that
// printer's margins, font and options (横向打印 keeps the value read from the file); OK writes
// the settings file (floats with "." whatever the locale) and gives the printer the values.
#pragma once

#include <QDialog>
#include <QFont>

#include <filesystem>

#include "client/ui/GridPrintSettings.h"

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace qz::client {

class TPrintDBGridEh;

class TfPrnDBGridEhSetupDialog : public QDialog {
    Q_OBJECT
public:
    // iniFile: the settings file (by default gridPrintIniFile()).
    explicit TfPrnDBGridEhSetupDialog(QWidget* parent = nullptr, std::filesystem::path iniFile = {});

    // Shows the printer's values, runs the dialog; on OK the file and the printer take the
    // dialog's values. Answers whether OK was pressed.
    bool Execute(TPrintDBGridEh& printer);

    // The controls' values (margins as shown) and the reverse.
    GridPrintSettings settings() const;
    void showSettings(const GridPrintSettings& settings);
    QFont printFont() const { return font_; }

    // FormCreate: the ten keys into the controls.
    void FormCreate();
    // bOkClick: the keys written; raises std::runtime_error when the file cannot be written.
    void bOkClick();
    // The printer's margins, font and options into the controls (not 横向打印), and back.
    void showPrinter(const TPrintDBGridEh& printer);
    void applyTo(TPrintDBGridEh& printer) const;

private:
    std::filesystem::path iniFile_;
    QFont font_;
    QDoubleSpinBox *seUpMargin_, *seLowMargin_, *seLeftMargin_, *seRightMargin_;
    QCheckBox *cbFitWidthToPage_, *cbOptimalColWidths_, *cbAutoStretch_, *cbColored_, *chkHXDY_;
    QGroupBox* rgFitingType_;
    QRadioButton *rbScale_, *rbColWidths_;
    QPushButton *bFont_, *bOk_, *bCancel_;
};

}  // namespace qz::client
