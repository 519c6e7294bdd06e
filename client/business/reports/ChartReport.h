// TFrmChartReport: the chart window that TFrmRptModal_Tu (图形分析) and TFrmRptModal_Tu_Rs
// (员工信息分析图表) are made of. A tabbed MDI child with the period, the chart type (柱状图形,
// 饼状图形, 曲线图形), the ranking count and the dimensions on its panel; the chart page first,
// the table page with its footer second. 统计 runs the window's SQL over the generic command
// provider and draws its two columns (label, value) as a bar, pie or line series; 打印 and
// 导出Excel work on the table; the chart can be saved as a PNG picture and printed.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

#include "client/ui/FrmAddTab.h"

class QAbstractSeries;
class QButtonGroup;
class QChart;
class QChartView;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPrinter;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QToolButton;
class QAction;

namespace qz::client {

class ClientDataSet;
class DBGrid;

class TFrmChartReport : public TFrmAddTab {
    Q_OBJECT
public:
    // pages: the names of the page control and its chart and table pages.
    TFrmChartReport(const QString& pageControl, const QString& chartPage, const QString& tablePage, QWidget* parent = nullptr);
    ~TFrmChartReport() override;

    // --- Components ---
    QFrame* Panel1;
    QDateEdit* dtpRqa;
    QDateEdit* dtpRqb;
    QGroupBox* RadioGroupTu;
    QSpinBox* EditSeq;  // 排名数据: how many groups are charted
    QGroupBox* RadioGroupFX;
    ClientDataSet* cdsQry;
    QToolBar* ToolBar1;
    QAction* btnFind;
    QAction* btnPrint;
    QAction* btnExport;
    QToolButton* btnChart;  // 图形: save as picture, print
    QAction* btnExit;
    QTabWidget* PageControl;
    QChartView* DBChart1;
    DBGrid* DBGrid1;

    // --- State ---
    const QString& SeriesKind() const { return seriesKind_; }  // "barseries", "pieseries", "lineseries"
    const QString& Dimension() const { return dimension_; }
    const QString& ValueTitle() const { return valueTitle_; }
    const QString& ChartSQL() const { return chartSQL_; }
    QChart* Chart() const;

    // Chart type and dimension as the radio groups set them: a change runs the search at once.
    void SetSeriesKind(const QString& kind, bool run = true);
    void SetDimension(const QString& name);
    // The dimension names offered, the first chosen (runs nothing).
    void SetDimensions(const QStringList& names);

    // 统计: builds the chart SQL, runs it and draws the chart; false when the server refused it.
    virtual bool btnFindClick();
    // Forgets the last count: an empty chart and a table without columns until the next 统计.
    void ClearResult();
    void btnPrintClick();
    bool btnExportClick();
    // The chart as a PNG picture; false when the file cannot be written.
    bool SaveChartImage(const QString& path) const;
    // Draws the chart on the printer, fitted to the page.
    void PrintChart(QPrinter& printer) const;

    void FormShow() override;

protected:
    // The window's SQL of the current settings.
    virtual QString BuildChartSQL() const = 0;
    void SetValueTitle(const QString& title) { valueTitle_ = title; }
    // The dimension as a radio item names it and as the SQL knows it (名族 for 民族).
    virtual QString DimensionOfItem(const QString& item) const { return item; }
    // The display format of the value column and its total.
    virtual QString ValueFormat() const { return QStringLiteral("#,0.00"); }

private:
    void buildToolBar();
    void buildPanel();
    void drawChart();
    void bindGrid();
    void saveChartAs();
    void printChartWithDialog();

    QString seriesKind_ = QStringLiteral("barseries");
    QString dimension_;
    QString valueTitle_;
    QString chartSQL_;
    QButtonGroup* kinds_;
    QButtonGroup* dims_;
    QStringList dimensionItems_;
};

}  // namespace qz::client
