// TFrmGridReport: a grid report made from one row of the report table (ReportTable.cpp): its
// form key and caption, the filter controls on its parameter panel, its grid columns, the SQL of
// its search and, where it differs from the base, its double click, variants, cell colours and
// the steps before and after a run. Every report window of the purchase, requisition, stock,
// cash and expense areas is such a row.
#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

#include "client/business/reports/ReportSql.h"
#include "client/business/reports/RptModalUnit.h"

class QWidget;

namespace qz::client {

class TFrmGridReport;

enum class ReportFilterKind { Combo, ButtonEdit, Check };

struct ReportFilterDef {
    ReportFilterKind kind;
    const char* name;
    const char16_t* caption;
    const char16_t* items = u"";  // combo items joined by "|"
    const char16_t* text = u"所有";
};

enum ReportColumnFlag : unsigned { kColHidden = 1, kColNoFooter = 2, kColSum = 4 };

struct ReportColumnDef {
    const char* field;
    const char16_t* title;
    int width = 80;
    unsigned flags = 0;
};

struct ReportDef {
    const char* formKey;  // "TFrmRptCGMX"; the window's name is the key without "T"
    const char16_t* caption;
    std::vector<ReportFilterDef> filters;
    std::vector<ReportColumnDef> columns;
    // The report's SQL; empty: the search does nothing further.
    std::function<QString(TFrmGridReport&)> sql = {};
    // Optional steps: after the controls are built (the window is being created), after the run,
    // the double click (empty: the base's drill-down), a variant chosen by bill type, cell colours.
    std::function<void(TFrmGridReport&)> created = {};
    std::function<void(TFrmGridReport&)> afterRun = {};
    std::function<void(TFrmGridReport&)> dblClick = {};
    std::function<void(TFrmGridReport&, const QString& billType)> variant = {};
    std::function<void(TFrmGridReport&, int row, const DBGridColumn&, QColor& font, QColor& background)> cellParams = {};
};

// Every report of the table.
const std::vector<ReportDef>& ReportDefs();
const ReportDef* FindReportDef(const QString& formKey);

class TFrmGridReport : public TFrmRptModal {
    Q_OBJECT
public:
    explicit TFrmGridReport(const ReportDef& def, QWidget* parent = nullptr);

    const ReportDef& Def() const { return def_; }

    void btnFindClick() override;
    void DBGrid1DblClick() override;
    void SetBillType(const QString& value) override;
    void GetCellParams(int row, const DBGridColumn& column, QColor& font, QColor& background) override;
    void FormCreate() override;

    // --- What the table's functions read ---
    ReportSqlEnv Env() const { return ReportSqlEnv::OfUser(); }
    // The text of a filter control ("" for "所有"), a check box's state.
    QString FilterText(const QString& name) const;
    bool Checked(const QString& name) const;
    QWidget* Control(const QString& name) const;
    // The department condition picked in this window's department control.
    QString DeptCondition() const;
    // A field of the current row as text ("" without rows or field).
    QString RowValue(const QString& field) const;
    // The grid's columns as the table lists them (building the window).
    void ArrangeColumns();
    // A variant's arrangement: the columns of these fields moved to the front in this order, each
    // with the goods-attribute columns that follow it; every column keeps its width, format and
    // footer, and the others keep their order.
    void PutColumnsFirst(const QStringList& fields);
    // Replaces the caption keeping the window's tab in step.
    void ChangeCaption(const QString& caption);
    void SetReportSQL(const QString& sql) { FReportSQL = sql; }

private:
    const ReportDef& def_;
};

}  // namespace qz::client
