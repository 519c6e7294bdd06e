/*
 * Registers the head-count chart window, hides everything on Panel1 except the chart's own
 * choices, and builds its SQL from the current dimension and value title. SetUp sets the caption,
 * chart kind and dimension, and makes sure the search runs once. FormShow applies a bar chart by
 * department only when SetUp has not already run; ran_ records whether it has.
 */
#include "client/business/reports/RptModal_Tu_Rs_Unit.h"

#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>

#include "client/business/reports/AnalysisSql.h"
#include "client/business/reports/AnalysisWindow.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// Registers the class with WindowRegistry under its class name during static initialisation; the
// bool exists only to make the call run.
const bool registered = WindowRegistry::add<TFrmRptModal_Tu_Rs>(QStringLiteral("TFrmRptModal_Tu_Rs"));
const QString kCaption = QStringLiteral("员工信息分析图表");
}  // namespace

TFrmRptModal_Tu_Rs::TFrmRptModal_Tu_Rs(QWidget* parent)
    : TFrmChartReport(QStringLiteral("PageControl1"), QStringLiteral("TabTu"), QStringLiteral("TabGrid"), parent) {
    setObjectName(QStringLiteral("FrmRptModal_Tu_Rs"));
    setWindowTitle(kCaption);
    SetValueTitle(kCaption);
    // The head count takes neither the period nor the ranking count.
    for (QWidget* w : Panel1->findChildren<QWidget*>())
        if (w == dtpRqa || w == dtpRqb || w == EditSeq || qobject_cast<QLabel*>(w)) w->hide();
    SetDimensions({QStringLiteral("部门"), QStringLiteral("性别"), QStringLiteral("民族"), QStringLiteral("职务"), QStringLiteral("专业"),
                   QStringLiteral("婚否")});
}

QString TFrmRptModal_Tu_Rs::DimensionOfItem(const QString& item) const {
    // The item 民族 is passed to the chart base as the dimension 名族; every other item is used
    // unchanged.
    return item == QStringLiteral("民族") ? QStringLiteral("名族") : item;
}

void TFrmRptModal_Tu_Rs::SetUp(const QString& series, const QString& dimension, const QString& caption) {
    ChangeWindowCaption(*this, caption);
    SetValueTitle(caption);
    ran_ = true;
    // Setting kind and dimension runs the search when they change; run it once in any case.
    const bool changes = series != SeriesKind() || dimension != Dimension();
    SetSeriesKind(series);
    SetDimension(dimension);
    // Example: SetUp("barseries", "部门", …) when both are already current changes nothing, so this
    // explicit call is the only search that runs.
    if (!changes) btnFindClick();
}

void TFrmRptModal_Tu_Rs::FormShow() {
    TFrmChartReport::FormShow();
    // A window set up before it is shown keeps its own chart kind and dimension.
    if (!ran_) SetUp(QStringLiteral("barseries"), QStringLiteral("部门"), kCaption);
}

QString TFrmRptModal_Tu_Rs::BuildChartSQL() const { return BuildHeadCountSQL(Dimension(), ValueTitle()); }

}  // namespace qz::client
