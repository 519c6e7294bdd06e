/*
 * Builds the grid print set-up dialog in code: four millimetre margin boxes, five option check
 * boxes, two fitting-type radio buttons, a font chooser and OK/Cancel. settings() and
 * showSettings() convert between the controls and a GridPrintSettings. The constructor fills the
 * controls from the ini file through FormCreate, and Execute then overlays the printer's own
 * margins, options and font before running the dialog. OK saves the controls to the file and
 * closes only if saving succeeded; Execute then gives the printer the same values and the font.
 */
#include "client/ui/PrnDBGridEhSetupDialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

#include "client/core/MessageSink.h"
#include "client/ui/PrintDBGridEh.h"

namespace qz::client {

namespace {

// Margin boxes accept 0 to 100 millimetres with two decimals and step by 0.5.
QDoubleSpinBox* marginEdit(const char* name, QWidget* parent) {
    auto* e = new QDoubleSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setRange(0, 100);
    e->setDecimals(2);
    e->setSingleStep(0.5);
    e->setSuffix(QStringLiteral(" 毫米"));
    return e;
}

// Each control gets an object name, so it can be found with findChild.
QCheckBox* check(const char* name, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// For the default font this gives e.g. "宋体 9 磅": the family, then the point size.
QString fontText(const QFont& f) { return QStringLiteral("%1 %2 磅").arg(f.family()).arg(f.pointSizeF()); }

}  // namespace

TfPrnDBGridEhSetupDialog::TfPrnDBGridEhSetupDialog(QWidget* parent, std::filesystem::path iniFile)
    : QDialog(parent), iniFile_(iniFile.empty() ? gridPrintIniFile() : std::move(iniFile)) {
    setObjectName(QStringLiteral("fPrnDBGridEhSetupDialog"));
    setWindowTitle(QStringLiteral("打印设置"));

    auto* margins = new QGroupBox(QStringLiteral("页边距"), this);
    margins->setObjectName(QStringLiteral("gbMargins"));
    seUpMargin_ = marginEdit("seUpMargin", margins);
    seLowMargin_ = marginEdit("seLowMargin", margins);
    seLeftMargin_ = marginEdit("seLeftMargin", margins);
    seRightMargin_ = marginEdit("seRightMargin", margins);
    auto* marginForm = new QFormLayout(margins);
    marginForm->addRow(QStringLiteral("上："), seUpMargin_);
    marginForm->addRow(QStringLiteral("下："), seLowMargin_);
    marginForm->addRow(QStringLiteral("左："), seLeftMargin_);
    marginForm->addRow(QStringLiteral("右："), seRightMargin_);

    auto* options = new QGroupBox(QStringLiteral("选项"), this);
    options->setObjectName(QStringLiteral("gbOptions"));
    cbFitWidthToPage_ = check("cbFitWidthToPage", QStringLiteral("适应页宽"), options);
    cbOptimalColWidths_ = check("cbOptimalColWidths", QStringLiteral("最佳列宽"), options);
    cbAutoStretch_ = check("cbAutoStretch", QStringLiteral("行高自动伸展"), options);
    cbColored_ = check("cbColored", QStringLiteral("彩色打印"), options);
    chkHXDY_ = check("chkHXDY", QStringLiteral("横向打印"), options);
    auto* optionBox = new QVBoxLayout(options);
    // The five check boxes are stacked in this order inside the options group.
    for (QCheckBox* c : {cbFitWidthToPage_, cbOptimalColWidths_, cbAutoStretch_, cbColored_, chkHXDY_}) optionBox->addWidget(c);

    rgFitingType_ = new QGroupBox(QStringLiteral("适应页宽的方式"), this);
    rgFitingType_->setObjectName(QStringLiteral("rgFitingType"));
    rbScale_ = new QRadioButton(QStringLiteral("缩放整个表格"), rgFitingType_);
    rbScale_->setObjectName(QStringLiteral("rbFitingType0"));
    rbColWidths_ = new QRadioButton(QStringLiteral("调整列宽"), rgFitingType_);
    rbColWidths_->setObjectName(QStringLiteral("rbFitingType1"));
    auto* fitBox = new QVBoxLayout(rgFitingType_);
    fitBox->addWidget(rbScale_);
    fitBox->addWidget(rbColWidths_);
    // One radio button is always checked from the start; settings() reads only rbColWidths_, so
    // scaling is the fallback.
    rbScale_->setChecked(true);

    auto* fontRow = new QHBoxLayout;
    auto* fontLabel = new QLabel(this);
    fontLabel->setObjectName(QStringLiteral("lblFont"));
    bFont_ = new QPushButton(QStringLiteral("字体(&F)..."), this);
    bFont_->setObjectName(QStringLiteral("bFont"));
    fontRow->addWidget(new QLabel(QStringLiteral("打印字体："), this));
    fontRow->addWidget(fontLabel, 1);
    fontRow->addWidget(bFont_);
    // This font applies until showPrinter replaces it with the printer's font.
    font_ = QFont(QStringLiteral("宋体"), 9);
    fontLabel->setText(fontText(font_));
    // The label is captured because it has no member pointer. Cancelling the font dialog leaves
    // the font unchanged.
    connect(bFont_, &QPushButton::clicked, this, [this, fontLabel] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, font_, this, QStringLiteral("打印字体"));
        if (!ok) return;
        font_ = f;
        fontLabel->setText(fontText(font_));
    });

    bOk_ = new QPushButton(QStringLiteral("确定"), this);
    bOk_->setObjectName(QStringLiteral("bOk"));
    bOk_->setDefault(true);
    bCancel_ = new QPushButton(QStringLiteral("取消"), this);
    bCancel_->setObjectName(QStringLiteral("bCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bOk_);
    buttons->addWidget(bCancel_);
    // bOkClick runs before accept, so a failed save shows its error and keeps the dialog open. The
    // user can then correct the values or cancel.
    connect(bOk_, &QPushButton::clicked, this, [this] {
        try {
            bOkClick();
            accept();
        } catch (const std::exception& e) {
            ShowMessageBox({QString::fromUtf8(e.what()), windowTitle(), MsgButtons::Ok, MsgIcon::Error, this});
        }
    });
    connect(bCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(margins);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(options);
    right->addWidget(rgFitingType_);
    columns->addLayout(left);
    columns->addLayout(right);
    auto* root = new QVBoxLayout(this);
    root->addLayout(columns);
    root->addLayout(fontRow);
    root->addLayout(buttons);
    // FormCreate runs last, because showSettings touches every control created above.
    FormCreate();
}

GridPrintSettings TfPrnDBGridEhSetupDialog::settings() const {
    GridPrintSettings s;
    s.upMargin = seUpMargin_->value();
    s.lowMargin = seLowMargin_->value();
    s.leftMargin = seLeftMargin_->value();
    s.rightMargin = seRightMargin_->value();
    s.fitWidthToPage = cbFitWidthToPage_->isChecked();
    s.autoStretch = cbAutoStretch_->isChecked();
    s.colored = cbColored_->isChecked();
    // Column-width fitting is stored as 1 and scaling as 0, matching how ApplySettings reads it.
    s.fitingType = rbColWidths_->isChecked() ? 1 : 0;
    s.optimalColWidths = cbOptimalColWidths_->isChecked();
    s.landscape = chkHXDY_->isChecked();
    return s;
}

void TfPrnDBGridEhSetupDialog::showSettings(const GridPrintSettings& s) {
    seUpMargin_->setValue(s.upMargin);
    seLowMargin_->setValue(s.lowMargin);
    seLeftMargin_->setValue(s.leftMargin);
    seRightMargin_->setValue(s.rightMargin);
    cbFitWidthToPage_->setChecked(s.fitWidthToPage);
    cbAutoStretch_->setChecked(s.autoStretch);
    cbColored_->setChecked(s.colored);
    (s.fitingType == 1 ? rbColWidths_ : rbScale_)->setChecked(true);
    cbOptimalColWidths_->setChecked(s.optimalColWidths);
    chkHXDY_->setChecked(s.landscape);
}

// Fills the ten controls from the ini file; the font is not part of the file.
void TfPrnDBGridEhSetupDialog::FormCreate() { showSettings(GridPrintSettings::load(iniFile_)); }

// Saves all ten control values, including the landscape check box as currently shown.
void TfPrnDBGridEhSetupDialog::bOkClick() { settings().save(iniFile_); }

// Starts from the current controls, so the landscape box keeps the value read from the file while
// margins and options come from the printer. The font label is looked up by its object name.
void TfPrnDBGridEhSetupDialog::showPrinter(const TPrintDBGridEh& printer) {
    GridPrintSettings s = settings();
    s.upMargin = printer.PageMargins.top();
    s.lowMargin = printer.PageMargins.bottom();
    s.leftMargin = printer.PageMargins.left();
    s.rightMargin = printer.PageMargins.right();
    s.fitWidthToPage = printer.Options.fitGridToPageWidth;
    s.autoStretch = printer.Options.rowAutoStretch;
    s.colored = printer.Options.colored;
    s.fitingType = printer.Options.fitingByColWidths ? 1 : 0;
    s.optimalColWidths = printer.Options.optimalColWidths;
    showSettings(s);
    font_ = printer.Font;
    if (auto* label = findChild<QLabel*>(QStringLiteral("lblFont"))) label->setText(fontText(font_));
}

// ApplySettings also sets the orientation, so the landscape box reaches the printer here.
void TfPrnDBGridEhSetupDialog::applyTo(TPrintDBGridEh& printer) const {
    printer.ApplySettings(settings());
    printer.Font = font_;
}

// The printer changes only when OK was pressed and the save succeeded; cancel leaves it as it was.
bool TfPrnDBGridEhSetupDialog::Execute(TPrintDBGridEh& printer) {
    showPrinter(printer);
    if (exec() != QDialog::Accepted) return false;
    applyTo(printer);
    return true;
}

}  // namespace qz::client
