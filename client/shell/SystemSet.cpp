/*
 * Edits the one CompanyInfo row, keyed by fAccountID, over four tabs of bound company fields,
 * document options and attribute captions. Two values are copied in and out by hand in FormShow
 * and SaveRecord: the six Excel margin edits, joined into the fExcelPageSetup text, and the
 * audit-level combo, written to fAuditNum. The default document period is kept in a local INI
 * file; it is read on show and written only after the database save succeeds. SaveRecord hands the
 * row and the earlier level count to SaveSystemSettings, then reloads company info into the rights
 * object.
 */
#include "client/shell/SystemSet.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "client/core/Common.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/shell/SystemSetModel.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

const QString kCaption = QStringLiteral("系统设置");

// A maxLength of zero or less leaves the edit's default limit.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QWidget* page(QTabWidget* tabs, const char* name, const char* caption) {
    auto* w = new QWidget(tabs);
    w->setObjectName(QLatin1String(name));
    tabs->addTab(w, QString::fromUtf8(caption));
    return w;
}

}  // namespace

TSystemSetFrm::TSystemSetFrm(QWidget* parent) : TfrmComEdit(parent) {
    setObjectName(QStringLiteral("SystemSetFrm"));
    setWindowTitle(kCaption);
    FCaption = kCaption;
    // There is only one settings row, so moving between records and inserting are hidden.
    for (QPushButton* b : {btnPrior_New, btnNext_New, btnInsert_New}) b->setVisible(false);

    // Company.
    RzPageClient->setTabText(0, QStringLiteral("公司资料"));
    QFormLayout* company = DetailForm();
    edtCompanyName = lineEdit(TabSheet_JBXX, "edtCompanyName", 50);
    edtLawMan = lineEdit(TabSheet_JBXX, "edtLawMan", 50);
    edtAddress = lineEdit(TabSheet_JBXX, "edtAddress", 200);
    edtWhich = lineEdit(TabSheet_JBXX, "edtWhich", 50);
    edtTel = lineEdit(TabSheet_JBXX, "edtTel", 200);
    edtPostCode = lineEdit(TabSheet_JBXX, "edtPostCode", 50);
    edtEmail = lineEdit(TabSheet_JBXX, "edtEmail", 200);
    // Each edit's caption comes from this table by position: edtWhich sits under 邮政编码 and
    // edtPostCode under 传真.
    const std::pair<QLineEdit*, const char*> companyRows[] = {
        {edtCompanyName, "企业名称："}, {edtLawMan, "联系人："}, {edtAddress, "联系地址："}, {edtWhich, "邮政编码："},
        {edtTel, "联系电话："},         {edtPostCode, "传真："},  {edtEmail, "电子信箱："}};
    for (const auto& [edit, label] : companyRows) company->addRow(QString::fromUtf8(label), edit);
    BindControl(edtCompanyName, QStringLiteral("fCompanyName"));
    BindControl(edtLawMan, QStringLiteral("fLawMan"));
    BindControl(edtAddress, QStringLiteral("fAddress"));
    BindControl(edtWhich, QStringLiteral("fWhich"));
    BindControl(edtTel, QStringLiteral("fTel"));
    BindControl(edtPostCode, QStringLiteral("fPostCode"));
    BindControl(edtEmail, QStringLiteral("fEmail"));

    // Documents.
    QWidget* bills = page(RzPageClient, "TabSheet_DJ", "单据");
    auto* billsLayout = new QVBoxLayout(bills);
    auto* periodBox = new QGroupBox(QStringLiteral("单据默认查询日期"), bills);
    // RadioGroup1 is the group box itself. The buttons are in RadioGroup1Buttons with ids 0 to 4
    // in the order of choices, and these ids are also the ItemIndex values in the INI file.
    RadioGroup1 = periodBox;
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1Buttons = new QButtonGroup(this);
    auto* periodGrid = new QGridLayout(periodBox);
    const char* choices[] = {"当日", "当月", "当日前", "时间由上月", "所有"};
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(choices[i]), periodBox);
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        RadioGroup1Buttons->addButton(r, i);
        periodGrid->addWidget(r, i, 0);
    }
    seDay = new QSpinBox(periodBox);
    seDay->setObjectName(QStringLiteral("seDay"));
    seDay->setRange(1, 3650);
    seDay->setSuffix(QStringLiteral(" 天"));
    // The day count sits beside choice 2 and the start-day combo on row 3, beside choice 3,
    // matching UpdatePeriodControls.
    periodGrid->addWidget(seDay, 2, 1);
    cbKJQJ = new QComboBox(periodBox);
    cbKJQJ->setObjectName(QStringLiteral("cbKJQJ"));
    // Items "1" to "31" in order, so an item's index is the day minus one; FormShow finds them by
    // text.
    for (int d = 1; d <= 31; ++d) cbKJQJ->addItem(QString::number(d));
    periodGrid->addWidget(new QLabel(QStringLiteral("起始日："), periodBox), 3, 1);
    periodGrid->addWidget(cbKJQJ, 3, 2);
    periodGrid->setColumnStretch(3, 1);
    billsLayout->addWidget(periodBox);
    // idClicked comes only from user clicks, not from setChecked, which is why FormShow calls
    // UpdatePeriodControls itself.
    connect(RadioGroup1Buttons, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });

    auto* options = new QFormLayout;
    chkIsOrderKC = checkBox(bills, "chkIsOrderKC", "销售订单影响库存");
    chkIsFSCK = checkBox(bills, "chkIsFSCK", "出库不允许负库存");
    chkBoolean2 = checkBox(bills, "chkBoolean2", "启用数据权限");
    chkBoolean3 = checkBox(bills, "chkBoolean3", "单号连续");
    cbAuditNum = new QComboBox(bills);
    cbAuditNum->setObjectName(QStringLiteral("cbAuditNum"));
    // The levels the rights words can carry (Auditing1 .. Auditing9).
    for (int n = 1; n <= kMaxAuditLevels; ++n) cbAuditNum->addItem(QString::number(n));
    edtZK = lineEdit(bills, "edtZK", 12);
    // The discount accepts 0 to 1 with up to four decimals.
    edtZK->setValidator(new QDoubleValidator(0, 1, 4, edtZK));
    options->addRow(QString(), chkIsOrderKC);
    options->addRow(QStringLiteral("多层审核"), cbAuditNum);
    options->addRow(QStringLiteral("统一折扣"), edtZK);
    options->addRow(QString(), chkIsFSCK);
    options->addRow(QString(), chkBoolean2);
    options->addRow(QString(), chkBoolean3);
    billsLayout->addLayout(options);
    billsLayout->addStretch(1);
    BindControl(chkIsOrderKC, QStringLiteral("fIsOrderKC"));
    BindControl(chkIsFSCK, QStringLiteral("fIsFSCK"));
    BindControl(chkBoolean2, QStringLiteral("fBoolean2"));
    BindControl(chkBoolean3, QStringLiteral("fBoolean3"));
    BindControl(edtZK, QStringLiteral("fZK"));

    // Printing.
    QWidget* print = page(RzPageClient, "TabSheet_Print", "打印设置");
    auto* printLayout = new QVBoxLayout(print);
    auto* marginBox = new QGroupBox(QStringLiteral("页边距（厘米）"), print);
    auto* marginGrid = new QGridLayout(marginBox);
    const char* marginNames[] = {"seUpMargin", "seLowMargin", "seLeftMargin", "seRightMargin", "seHeaderMargin", "seFooterMargin"};
    const char* marginLabels[] = {"上", "下", "左", "右", "页眉", "页脚"};
    QLineEdit** marginFields[] = {&seUpMargin, &seLowMargin, &seLeftMargin, &seRightMargin, &seHeaderMargin, &seFooterMargin};
    for (int i = 0; i < 6; ++i) {
        QLineEdit* e = lineEdit(marginBox, marginNames[i], 8);
        e->setValidator(new QDoubleValidator(0, 20, 2, e));
        // Each edit starts with its default and keeps it unless the stored text has at least six
        // parts.
        e->setText(kDefaultMargins[i]);
        *marginFields[i] = e;
        // Two margins per grid row. For i = 3 (右), the row is 3 / 2 = 1, the label column is (3 %
        // 2) * 2 = 2 and the edit column is 3.
        marginGrid->addWidget(new QLabel(QString::fromUtf8(marginLabels[i]), marginBox), i / 2, (i % 2) * 2);
        marginGrid->addWidget(e, i / 2, (i % 2) * 2 + 1);
    }
    printLayout->addWidget(marginBox);
    RzBitBtnPrintModal = new QPushButton(QStringLiteral("设置打印模板"), print);
    RzBitBtnPrintModal->setObjectName(QStringLiteral("RzBitBtnPrintModal"));
    RzBitBtnPrintModal->setAutoDefault(false);
    printLayout->addWidget(RzBitBtnPrintModal, 0, Qt::AlignLeft);
    printLayout->addStretch(1);
    connect(RzBitBtnPrintModal, &QPushButton::clicked, this, [this] { RzBitBtnPrintModalClick(); });

    // Goods attributes.
    QWidget* attributes = page(RzPageClient, "TabSheet_HPSX", "货品属性");
    auto* attrForm = new QFormLayout(attributes);
    attrForm->setContentsMargins(16, 16, 16, 16);
    for (int i = 0; i < 6; ++i) {
        // Attributes 1 to 3 are labelled as text and 4 to 6 as numbers; edit i is bound to
        // HP_SX(i+1).
        edtAttr[i] = lineEdit(attributes, QStringLiteral("edtHP_SX%1").arg(i + 1).toLatin1().constData(), 50);
        const QString kind = i < 3 ? QStringLiteral("(字符类型)") : QStringLiteral("(数字类型)");
        attrForm->addRow(QStringLiteral("属性%1%2").arg(i + 1).arg(kind), edtAttr[i]);
        BindControl(edtAttr[i], QStringLiteral("HP_SX%1").arg(i + 1));
    }
    resize(560, 400);
}

QString TSystemSetFrm::SettingsFile() const { return ExePath(QStringLiteral("System/SystemSet.ini")); }

void TSystemSetFrm::FormShow() {
    const DefaultPeriodSetting period = LoadPeriodSettings(SettingsFile());
    // An ItemIndex with no button, such as 7, gives a null button and leaves none checked.
    // checkedId is then -1 and both period controls stay disabled.
    if (QAbstractButton* b = RadioGroup1Buttons->button(period.itemIndex)) b->setChecked(true);
    seDay->setValue(period.day);
    // An unlisted day makes findText return -1, which is raised to index 0 ("1"); a day of 15
    // gives index 14.
    cbKJQJ->setCurrentIndex(std::max(0, cbKJQJ->findText(QString::number(period.kjqj))));
    UpdatePeriodControls();
    // The window always works on the existing row, never on a new one.
    FMode = QStringLiteral("M");
    if (Data && !IdDataSource()) SetIdDataSource(&Data->dataSet(QStringLiteral("CompanyInfo")), QStringLiteral("fAccountID"));
    TfrmComEdit::FormShow();
    btnInsert_New->setVisible(false);
    // Without a row, FOldAuditNum and the margin edits keep what they had.
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return;
    // The stored level count is the baseline that SaveSystemSettings compares against to see
    // whether the levels changed.
    FOldAuditNum = int(FDataSet->fieldByName(QStringLiteral("fAuditNum")).asInteger());
    // Out-of-range values are shown clamped, e.g. 0 as "1". FOldAuditNum keeps the stored 0, so
    // saving then counts as a change to 1.
    cbAuditNum->setCurrentIndex(std::clamp(FOldAuditNum, 1, kMaxAuditLevels) - 1);
    // Fewer than six comma-separated parts leaves the defaults in place.
    if (const auto shown = SplitMargins(FDataSet->fieldByName(QStringLiteral("fExcelPageSetup")).asString())) {
        const auto edits = marginEdits();
        for (int i = 0; i < 6; ++i) edits[std::size_t(i)]->setText((*shown)[i].trimmed());
    }
}

void TSystemSetFrm::UpdatePeriodControls() {
    const int choice = RadioGroup1Buttons->checkedId();
    seDay->setEnabled(choice == 2);
    cbKJQJ->setEnabled(choice == 3);
}

bool TSystemSetFrm::SaveRecord() {
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return false;
    if (!CommitControls()) return false;
    // The row must be in edit before the hand-copied fields are written.
    if (FDataSet->state() == DataSetState::Browse) FDataSet->edit();
    QStringList margins;
    for (QLineEdit* e : marginEdits()) margins << e->text().trimmed();
    // Joined in the fixed order top, bottom, left, right, header, footer, which is the order
    // FormShow reads back.
    FDataSet->fieldByName(QStringLiteral("fExcelPageSetup")).setAsString(JoinMargins(margins));
    FDataSet->fieldByName(QStringLiteral("fAuditNum")).setAsInteger(cbAuditNum->currentText().toInt());
    const SettingsSave result = SaveSystemSettings(*FDataSet, FOldAuditNum);
    // On any result but Saved, neither FSaved, the baseline nor the INI file changes.
    if (result != SettingsSave::Saved) {
        // The window stays open with what was entered.
        ShowMessageBox({SettingsSaveMessage(result), kCaption, MsgButtons::Ok, MsgIcon::Warning, this});
        return false;
    }
    FSaved = true;
    // The new baseline keeps a second save in this window from rebuilding the audit items.
    FOldAuditNum = cbAuditNum->currentText().toInt();
    DefaultPeriodSetting period;
    // No checked button (-1) is stored as 0.
    period.itemIndex = std::max(0, RadioGroup1Buttons->checkedId());
    period.day = seDay->value();
    period.kjqj = cbKJQJ->currentText().toInt();
    SavePeriodSettings(SettingsFile(), period);
    // Reads company info again into the rights object through the Tmp dataset, so the new settings
    // take effect.
    if (Global && Data) Global->Right.LoadCompanyInfo(Data->dataSet(QStringLiteral("Tmp")));
    return true;
}

void TSystemSetFrm::RzBitBtnPrintModalClick() {
    const QString key = QStringLiteral("TRs_SingleFrm");
    // Without the data module or a registered template window, only a message is shown.
    if (!Data || !WindowRegistry::global().contains(key)) {
        ShowMessageBox({QStringLiteral("打印模板设置窗口尚未安装。"), kCaption, MsgButtons::Ok, MsgIcon::Information, this});
        return;
    }
    ClientDataSet& templates = Data->dataSet(QStringLiteral("Pub_PrintModal"));
    // Opened here if needed before the window receives it.
    if (!templates.active()) templates.open();
    QWidget* window = WindowRegistry::global().create(key);
    RunSingleTableForm(window, &templates, QStringLiteral("打印模板设置"), QStringLiteral("Pub_PrintModal"), QString(),
                       QString(), QStringLiteral("RQ"));
}

}  // namespace qz::client
