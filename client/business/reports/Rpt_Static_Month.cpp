/*
 * Builds the yearly analysis window, where a year spin box takes the place of the period and each
 * month has its own amount column. SetBillType looks up a YearlyVariant by caption, keeps a
 * pointer to it and fills 分析内容 with the variant's keys, so the combo's index selects an entry of
 * variant_->keys. Key() resolves that choice, and applyContent puts its caption on the first
 * column. btnFindClick builds the SQL from the variant, the key's column and the year; without a
 * variant, searching does nothing.
 */
#include "client/business/reports/Rpt_Static_Month.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include "client/business/reports/AnalysisWindow.h"
#include "client/core/Common.h"
#include "client/core/DatePresets.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TFrm_Static_Month>(QStringLiteral("TFrm_Static_Month"));

const char16_t* const kMonths[] = {u"一月", u"二月", u"三月", u"四月",  u"五月",   u"六月",
                                   u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};

}  // namespace

TFrm_Static_Month::TFrm_Static_Month(QWidget* parent) : TFrmRptModal(parent) {
    setObjectName(QStringLiteral("Frm_Static_Month"));
    setWindowTitle(QStringLiteral("年分析"));
    HidePeriod();
    Label4 = new QLabel(QStringLiteral("年    份："), Panel1);
    Label4->setObjectName(QStringLiteral("Label4"));
    edtYear = new QSpinBox(Panel1);
    edtYear->setObjectName(QStringLiteral("edtYear"));
    // Today's year is set here and again on every activation.
    edtYear->setRange(1900, 9999);
    edtYear->setValue(Today().year());
    // The year takes the place of the hidden period, at the front of the panel's first row.
    auto* rows = qobject_cast<QBoxLayout*>(Panel1->layout());
    QLayout* firstRow = rows && rows->count() > 0 ? rows->itemAt(0)->layout() : nullptr;
    if (auto* first = qobject_cast<QBoxLayout*>(firstRow)) {
        first->insertWidget(0, Label4);
        first->insertWidget(1, edtYear);
    } else if (Panel1->layout()) {
        Panel1->layout()->addWidget(Label4);
        Panel1->layout()->addWidget(edtYear);
    }
    ComboBox1 = AddChoiceCombo(*this, QStringLiteral("ComboBox1"), QStringLiteral("分析内容："));
    SetChoices(*ComboBox1, {QStringLiteral("货品")});
    Label3 = nullptr;
    // The label the helper created is found by its text; with several matches the last one wins.
    for (QLabel* l : Panel1->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("分析内容：")) Label3 = l;
    if (!Label3) Label3 = new QLabel(Panel1);  // a panel that labels its combos otherwise
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setVisible(false);
    // Both stay hidden until a variant with offersContents is chosen.
    ComboBox1->setVisible(false);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { applyContent(); });

    DBGrid1->setUseMultiTitle(true);
    DBGrid1->setAutoFitColWidths(true);
    AddColumn(QStringLiteral("keyid"), QStringLiteral("货品"), 80);
    for (int m = 1; m <= 12; ++m)
        AddColumn(QStringLiteral("Amount%1").arg(m), QStringLiteral("金额|") + QString::fromUtf16(kMonths[m - 1]), 70);
    AddColumn(QStringLiteral("AllAmount"), QStringLiteral("金额|总金额"), 80);
    // Column 0 is the key, so all twelve month columns and the total are summed, 13 in all.
    for (int i = 1; i < DBGrid1->columnCount(); ++i) SumColumn(DBGrid1->column(i).fieldName());
}

const YearlyKey& TFrm_Static_Month::Key() const {
    static const YearlyKey none{QStringLiteral("PM"), QStringLiteral("货品")};
    // Before any variant is chosen, the key defaults to goods by PM.
    if (!variant_) return none;
    const int i = ComboBox1->currentIndex();
    // An index outside the keys, such as -1 from an empty combo, falls back to the first key, so a
    // variant must have at least one key.
    return i >= 0 && i < int(variant_->keys.size()) ? variant_->keys[std::size_t(i)] : variant_->keys.front();
}

void TFrm_Static_Month::applyContent() { DBGrid1->column(0).setTitle(Key().caption); }

void TFrm_Static_Month::SetBillType(const QString& value) {
    TFrmRptModal::SetBillType(value);
    const YearlyVariant* v = FindYearlyVariant(value);
    if (!v) return;
    variant_ = v;
    ChangeWindowCaption(*this, value);
    QStringList choices;
    for (const YearlyKey& k : v->keys) choices << k.caption;
    SetChoices(*ComboBox1, choices);
    Label3->setVisible(v->offersContents);
    ComboBox1->setVisible(v->offersContents);
    applyContent();
    cdsQry->close();
}

void TFrm_Static_Month::FormActivate() {
    TFrmRptModal::FormActivate();
    edtYear->setValue(Today().year());
}

void TFrm_Static_Month::btnFindClick() {
    if (!variant_) return;
    applyContent();
    FReportSQL = BuildYearlyAnalysisSQL(ReportSqlEnv::OfUser(), *variant_, Key().column, edtYear->value());
    // The key column goes back to 80, its width at creation, only when the set opens.
    if (OpenDataSet()) DBGrid1->column(0).setWidth(80);
}

}  // namespace qz::client
