/*
 * Registers the graphic analysis window and ties it to a ChartVariant chosen by bill type.
 * SetBillType looks up the variant, resets the chart kind and dimension list, and clears the
 * previous result. BuildChartSQL combines that variant with the current dimension, the ranking
 * count and the period. FormClose records the window title among the recent functions.
 */
#include "client/business/reports/RptModal_Tu_Unit.h"

#include "client/business/reports/AnalysisSql.h"
#include "client/business/reports/AnalysisWindow.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/RecentFunctions.h"
#include "client/ui/WindowRegistry.h"

#include <QDateEdit>
#include <QSpinBox>

namespace qz::client {

namespace {
const bool registered = WindowRegistry::add<TFrmRptModal_Tu>(QStringLiteral("TFrmRptModal_Tu"));
}

TFrmRptModal_Tu::TFrmRptModal_Tu(QWidget* parent)
    : TFrmChartReport(QStringLiteral("RzPageClient"), QStringLiteral("TabSheet_JBXX"), QStringLiteral("TabSheet_HPSX"), parent) {
    setObjectName(QStringLiteral("FrmRptModal_Tu"));
    setWindowTitle(QStringLiteral("图形分析"));
}

void TFrmRptModal_Tu::SetBillType(const QString& value) {
    TFrmChartReport::SetBillType(value);
    const ChartVariant* v = FindChartVariant(value);
    ChangeWindowCaption(*this, value);
    // An unknown bill type leaves the previous variant in place (or none), so the chart settings
    // stay as they were.
    if (v) {
        variant_ = v;
        SetValueTitle(value);
        SetSeriesKind(QStringLiteral("barseries"), false);
        SetDimensions(v->dimensions);
    }
    // Another variant: nothing of the last one's chart or table stays to be saved or printed.
    ClearResult();
}

QString TFrmRptModal_Tu::BuildChartSQL() const {
    // Until a known bill type has been set there is no variant, and the SQL is empty.
    if (!variant_) return {};
    return qz::client::BuildChartSQL(ReportSqlEnv::OfUser(), *variant_, Dimension(), EditSeq->value(), dtpRqa->date(), dtpRqb->date(),
                                     ValueTitle());
}

void TFrmRptModal_Tu::FormClose(CloseAction& action) {
    // The title is read before the base class closes the window, and is then recorded as a recent
    // function.
    const QString caption = windowTitle();
    TFrmChartReport::FormClose(action);
    AddRecentFunction(caption);
}

}  // namespace qz::client
