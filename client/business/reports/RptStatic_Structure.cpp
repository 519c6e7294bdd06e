/*
 * Runs the structure analysis in two queries. btnFindClick first reads the period's total amount
 * into the shared Tmp dataset, then passes that total, the report's where clause and the side to
 * BuildStructureSQL and opens the grid. SetBillType only switches between sales and purchase and
 * closes the previous result.
 */
#include "client/business/reports/RptStatic_Structure.h"

#include "client/business/reports/AnalysisSql.h"
#include "client/business/reports/AnalysisWindow.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {
// Registers the class under its name for creation by string.
const bool registered = WindowRegistry::add<TFrmStatic_Structure>(QStringLiteral("TFrmStatic_Structure"));
}

TFrmStatic_Structure::TFrmStatic_Structure(QWidget* parent) : TFrmRptModal(parent) {
    setObjectName(QStringLiteral("FrmStatic_Structure"));
    setWindowTitle(QStringLiteral("结构分析"));
    AddFilterCombo(QStringLiteral("CombItem"), QStringLiteral("货品名称："));
    AddButtonEdit(QStringLiteral("RzButtonEdit_ItemInfor"), QStringLiteral("货品条件："));
    AddColumn(QStringLiteral("BH"), QStringLiteral("货品编号"), 80);
    AddColumn(QStringLiteral("PM"), QStringLiteral("货品名称"), 120);
    AddColumn(QStringLiteral("GG"), QStringLiteral("规格"), 80);
    AddColumn(QStringLiteral("DW"), QStringLiteral("单位"), 50);
    AddColumn(QStringLiteral("sl_all"), QStringLiteral("数量"), 80);
    AddColumn(QStringLiteral("je"), QStringLiteral("金额"), 90);
    AddColumn(QStringLiteral("Rate"), QStringLiteral("占分析货品比率"), 100).setDisplayFormat(QStringLiteral("#.##%"));
}

void TFrmStatic_Structure::SetBillType(const QString& value) {
    TFrmRptModal::SetBillType(value);
    // Any other caption gives -1, which leaves side_ and the open result untouched.
    const int side = value == QStringLiteral("销售结构分析") ? 0 : value == QStringLiteral("采购结构分析") ? 1 : -1;
    if (side < 0) return;
    side_ = side;
    ChangeWindowCaption(*this, value);
    cdsQry->close();
}

void TFrmStatic_Structure::btnFindClick() {
    const QString cond = BuildReportWhere(true);
    ClientDataSet& tmp = Data->dataSet(QStringLiteral("Tmp"));
    const bool ok = OpenSQL(tmp, BuildStructureTotalSQL(cond, side_));
    // A failed query or an empty result counts as a zero total.
    const double total = ok && !tmp.isEmpty() ? tmp.field(0)->asFloat() : 0;
    // Tmp is closed before either early return, so the shared dataset is not left open on any
    // path.
    tmp.close();
    if (!ok) return showMessage(lastSqlError());
    // Returning here means the total handed to BuildStructureSQL is never zero.
    if (total == 0) return;
    FReportSQL = BuildStructureSQL(ReportSqlEnv::OfUser(), cond, side_, total);
    OpenDataSet();
}

}  // namespace qz::client
