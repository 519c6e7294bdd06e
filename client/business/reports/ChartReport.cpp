/*
 * TFrmChartReport is an abstract chart window: a subclass supplies BuildChartSQL, may override
 * DimensionOfItem and ValueFormat, and sets SetDimensions and SetValueTitle. btnFindClick runs
 * that SQL into cdsQry. bindGrid then shows the first two fields as a label column and a value
 * column with a summed footer, and drawChart plots the same two fields as a bar, pie or line
 * series. Changing the chart type or the dimension through the radio groups reruns the search.
 * Toolbar and menu handlers are wrapped so that a std::exception becomes a message instead of
 * escaping the slot.
 */
#include "client/business/reports/ChartReport.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <exception>

#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/DatePresets.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/FileDialogs.h"
#include "client/ui/GridExportMenu.h"
#include "client/ui/GridPrint.h"
#include "client/ui/Icons.h"
#include "client/ui/WaitMsg.h"

namespace qz::client {

namespace {

// Index i in both arrays is radio button id i in kinds_; the kind strings are what SetSeriesKind
// stores and drawChart compares.
const char16_t* const kSeriesKinds[] = {u"barseries", u"pieseries", u"lineseries"};
const char16_t* const kSeriesCaptions[] = {u"柱状图形", u"饼状图形", u"曲线图形"};

// A cell whose text is "0" is drawn empty.
class HideZeroDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only text exactly equal to "0" is blanked; other forms of zero are drawn as they come.
        if (option->text == QLatin1String("0")) option->text.clear();
    }
};

// Returns a callable holding a copy of fn; exceptions derived from std::exception are shown with
// showMessage and swallowed, and any other exception passes through.
template <class Fn>
auto guarded(Fn fn) {
    return [fn] {
        try {
            fn();
        } catch (const std::exception& e) {
            showMessage(QString::fromUtf8(e.what()));
        }
    };
}

}  // namespace

TFrmChartReport::TFrmChartReport(const QString& pageControl, const QString& chartPage, const QString& tablePage, QWidget* parent)
    : TFrmAddTab(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(ToolBar1);
    buildPanel();
    layout->addWidget(Panel1);

    // The data set is read-only and is fed by the generic query provider; both the grid and the
    // chart read it.
    cdsQry = new ClientDataSet(QStringLiteral("cdsQry"), this);
    cdsQry->providerName = QStringLiteral("pQryPub");
    cdsQry->readOnly = true;

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(pageControl);
    // The QChart is handed to the view, which owns it; Chart() reaches it through the view.
    DBChart1 = new QChartView(new QChart, PageControl);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    DBChart1->setRenderHint(QPainter::Antialiasing);
    // A point label stands above the series' own area: only a whole repaint clears the labels of
    // the chart drawn before.
    DBChart1->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    DBChart1->chart()->setBackgroundBrush(Qt::white);
    DBChart1->chart()->legend()->setAlignment(Qt::AlignRight);
    auto* chartTab = new QWidget(PageControl);
    chartTab->setObjectName(chartPage);
    auto* chartLayout = new QVBoxLayout(chartTab);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(DBChart1);
    PageControl->addTab(chartTab, QStringLiteral("图表"));

    DBGrid1 = new DBGrid(PageControl);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFont(QFont(QStringLiteral("宋体"), 9));
    // The delegate is parented to the grid and blanks its zero cells.
    DBGrid1->setItemDelegate(new HideZeroDelegate(DBGrid1));
    DBGrid1->setFooterRowCount(1);
    DBGrid1->setFooterColor(platformColor(15724519));
    DBGrid1->setSumListActive(true);
    DBGrid1->setMultiSortMarking(true);  // a click on a title sorts the table, as in the other reports
    // FormShow binds the data set again each time the window is shown.
    DBGrid1->setDataSet(cdsQry);
    auto* tableTab = new QWidget(PageControl);
    tableTab->setObjectName(tablePage);
    auto* tableLayout = new QVBoxLayout(tableTab);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(DBGrid1);
    PageControl->addTab(tableTab, QStringLiteral("表格"));
    layout->addWidget(PageControl, 1);

    const QDate today = Today();
    // The period defaults to 1 January of the current year through today.
    dtpRqa->setDate(QDate(today.year(), 1, 1));
    dtpRqb->setDate(today);
    resize(900, 600);
}

TFrmChartReport::~TFrmChartReport() = default;

void TFrmChartReport::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(22, 22));
    btnFind = ToolBar1->addAction(ui::icon(QStringLiteral("find")), QStringLiteral("统计(&F)"));
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnPrint = ToolBar1->addAction(ui::icon(QStringLiteral("print")), QStringLiteral("打印(&P)"));
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExport = ToolBar1->addAction(ui::icon(QStringLiteral("export")), QStringLiteral("导出Excel(&X)"));
    btnExport->setObjectName(QStringLiteral("btnExport"));
    auto* chartMenu = new QMenu(this);
    QAction* save = chartMenu->addAction(QStringLiteral("保存图形..."));
    save->setObjectName(QStringLiteral("Menu_SaveChart"));
    QAction* print = chartMenu->addAction(QStringLiteral("打印图形..."));
    print->setObjectName(QStringLiteral("Menu_PrintChart"));
    btnChart = new QToolButton(ToolBar1);
    btnChart->setObjectName(QStringLiteral("btnChart"));
    btnChart->setText(QStringLiteral("图形(&M)"));
    btnChart->setIcon(ui::icon(QStringLiteral("export")));
    btnChart->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnChart->setPopupMode(QToolButton::InstantPopup);
    btnChart->setMenu(chartMenu);
    ToolBar1->addWidget(btnChart);
    btnExit = ToolBar1->addAction(ui::icon(QStringLiteral("exit")), QStringLiteral("退出(&Q)"));
    btnExit->setObjectName(QStringLiteral("btnExit"));

    // Every handler except Exit is wrapped by guarded, so an exception from a search, a print, an
    // export or a chart action ends in a message.
    connect(btnFind, &QAction::triggered, this, guarded([this] { btnFindClick(); }));
    connect(btnPrint, &QAction::triggered, this, guarded([this] { btnPrintClick(); }));
    connect(btnExport, &QAction::triggered, this, guarded([this] { btnExportClick(); }));
    connect(save, &QAction::triggered, this, guarded([this] { saveChartAs(); }));
    connect(print, &QAction::triggered, this, guarded([this] { printChartWithDialog(); }));
    connect(btnExit, &QAction::triggered, this, [this] { Close(); });
}

void TFrmChartReport::buildPanel() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* rows = new QVBoxLayout(Panel1);
    rows->setContentsMargins(8, 4, 8, 4);
    auto* first = new QHBoxLayout;
    rows->addLayout(first);
    auto* label1 = new QLabel(QStringLiteral("日    期："), Panel1);
    label1->setObjectName(QStringLiteral("Label1"));
    dtpRqa = new QDateEdit(Panel1);
    dtpRqa->setObjectName(QStringLiteral("dtpRqa"));
    auto* label2 = new QLabel(QStringLiteral("至"), Panel1);
    label2->setObjectName(QStringLiteral("Label2"));
    dtpRqb = new QDateEdit(Panel1);
    dtpRqb->setObjectName(QStringLiteral("dtpRqb"));
    for (QDateEdit* d : {dtpRqa, dtpRqb}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    auto* label3 = new QLabel(QStringLiteral("排名数据："), Panel1);
    label3->setObjectName(QStringLiteral("Label3"));
    EditSeq = new QSpinBox(Panel1);
    EditSeq->setObjectName(QStringLiteral("EditSeq"));
    // EditSeq is not read in this file; it holds the ranking count, between 1 and 100000, for
    // BuildChartSQL.
    EditSeq->setRange(1, 100000);
    EditSeq->setValue(12);
    RadioGroupTu = new QGroupBox(Panel1);
    RadioGroupTu->setObjectName(QStringLiteral("RadioGroupTu"));
    auto* tuLayout = new QHBoxLayout(RadioGroupTu);
    tuLayout->setContentsMargins(4, 2, 4, 2);
    kinds_ = new QButtonGroup(this);
    // Three radios get ids 0 to 2 to match kSeriesKinds. setChecked on the first one emits no
    // idClicked, so building the panel runs no search.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf16(kSeriesCaptions[i]), RadioGroupTu);
        kinds_->addButton(b, i);
        tuLayout->addWidget(b);
    }
    kinds_->button(0)->setChecked(true);
    connect(kinds_, &QButtonGroup::idClicked, this,
            [this](int id) { guarded([this, id] { SetSeriesKind(QString::fromUtf16(kSeriesKinds[id])); })(); });
    for (QWidget* w : std::initializer_list<QWidget*>{label1, dtpRqa, label2, dtpRqb, label3, EditSeq, RadioGroupTu}) first->addWidget(w);
    first->addStretch(1);
    RadioGroupFX = new QGroupBox(Panel1);
    RadioGroupFX->setObjectName(QStringLiteral("RadioGroupFX"));
    // The layout starts empty; SetDimensions adds the dimension buttons to it later.
    new QHBoxLayout(RadioGroupFX);
    RadioGroupFX->layout()->setContentsMargins(4, 2, 4, 2);
    dims_ = new QButtonGroup(this);
    connect(dims_, &QButtonGroup::idClicked, this, [this](int id) {
        // value(id) yields an empty item for an id outside dimensionItems_.
        guarded([this, id] { SetDimension(DimensionOfItem(dimensionItems_.value(id))); })();
    });
    auto* second = new QHBoxLayout;
    second->addWidget(RadioGroupFX);
    second->addStretch(1);
    rows->addLayout(second);
}

QChart* TFrmChartReport::Chart() const { return DBChart1->chart(); }

void TFrmChartReport::SetDimensions(const QStringList& names) {
    // Old buttons are removed from the group and deleted before the new list is built, so the ids
    // again run from 0 to names.size()-1.
    for (QAbstractButton* b : dims_->buttons()) {
        dims_->removeButton(b);
        delete b;
    }
    dimensionItems_ = names;
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new QRadioButton(names[i], RadioGroupFX);
        dims_->addButton(b, i);
        RadioGroupFX->layout()->addWidget(b);
    }
    // With an empty list, nothing is checked and dimension_ keeps its previous value.
    if (!names.isEmpty()) {
        dims_->button(0)->setChecked(true);
        // dimension_ is set directly rather than through SetDimension, so no search runs here.
        dimension_ = DimensionOfItem(names.front());
    }
}

void TFrmChartReport::SetSeriesKind(const QString& kind, bool run) {
    // The matching button is checked even when the kind is unchanged, which keeps the radios in
    // step with callers that set the kind in code.
    for (int i = 0; i < 3; ++i)
        if (kind == QString::fromUtf16(kSeriesKinds[i])) kinds_->button(i)->setChecked(true);
    // Choosing the current kind again, for example clicking bar while already on bars, neither
    // stores nor reruns anything.
    if (kind == seriesKind_) return;
    seriesKind_ = kind;
    // run false lets a caller change the kind without querying.
    if (run) btnFindClick();
}

void TFrmChartReport::SetDimension(const QString& name) {
    for (int i = 0; i < dimensionItems_.size(); ++i)
        if (DimensionOfItem(dimensionItems_[i]) == name) dims_->button(i)->setChecked(true);
    // Unlike SetSeriesKind, a changed dimension always reruns the search.
    if (name == dimension_) return;
    dimension_ = name;
    btnFindClick();
}

bool TFrmChartReport::btnFindClick() {
    chartSQL_ = BuildChartSQL();
    bool ok = false;
    // An empty SQL gives ok false, but the test below skips the error message, so the result is
    // simply emptied.
    if (chartSQL_.isEmpty()) {  // no variant chosen: nothing to count
        cdsQry->close();
    } else {
        ShowWaitMsg(QStringLiteral("正在查询，请稍候..."));
        // The destructor hides the wait message even if opening throws.
        struct Hide {
            ~Hide() { HideWaitMsg(); }
        } hide;
        cdsQry->close();
        if (Data) cdsQry->setConnection(&Data->cn);
        ok = OpenSQL(*cdsQry, chartSQL_);
        // All rows are fetched so that the grid and the chart both see the complete result.
        if (ok) cdsQry->fetchAll();
    }
    // Only a non-empty SQL that failed to open reports lastSqlError.
    if (!ok && !chartSQL_.isEmpty()) {
        cdsQry->close();
        showMessage(lastSqlError());
    }
    // The grid and the chart are rebuilt in every case, so a failed or empty search leaves both
    // empty.
    bindGrid();
    drawChart();
    return ok;
}

void TFrmChartReport::ClearResult() {
    chartSQL_.clear();
    cdsQry->close();
    bindGrid();
    drawChart();
}

void TFrmChartReport::bindGrid() {
    DBGrid1->clearColumns();
    // Without an open data set or with fewer than two fields, the grid keeps no columns.
    if (!cdsQry->active() || cdsQry->fieldCount() < 2) return;
    const QString label = cdsQry->field(0)->fieldName(), value = cdsQry->field(1)->fieldName();
    DBGridColumn& first = DBGrid1->addColumn(label, label, 100);
    // The label column's footer shows the fixed text 合计; the value column's footer sums that
    // column in ValueFormat.
    first.setFooter(ColumnFooter{FooterValueType::StaticText, {}, QStringLiteral("合计"), {}, {}});
    DBGridColumn& second = DBGrid1->addColumn(value, value, 100);
    second.setDisplayFormat(ValueFormat());
    second.setFooter(ColumnFooter{FooterValueType::Sum, value, {}, ValueFormat(), {}});
}

void TFrmChartReport::drawChart() {
    QChart* chart = Chart();
    // removeAllSeries deletes the old series; removed axes are no longer owned by the chart, so
    // they are deleted here.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // For example, the dimension 部门 gives the title 部门分析.
    chart->setTitle(dimension_ + QStringLiteral("分析"));
    QStringList labels;
    QList<double> values;
    if (cdsQry->active() && cdsQry->fieldCount() >= 2) {
        // Field 0 gives each label as text and field 1 gives each value as a float, one per
        // visible row.
        for (int r = 0; r < cdsQry->visibleRowCount(); ++r) {
            labels << cdsQry->textAt(r, 0);
            values << cdsQry->valueAt(r, 1).asFloat();
        }
    }
    // A pie has no axes, so it returns before any axis is added.
    if (seriesKind_ == QLatin1String("pieseries")) {
        auto* pie = new QPieSeries;
        pie->setName(valueTitle_);
        for (int i = 0; i < labels.size(); ++i) pie->append(labels[i], values[i]);
        for (QPieSlice* slice : pie->slices()) {
            // percentage() is a fraction of the total once every slice has been appended; a slice
            // "A" holding a quarter of the total is labelled "A 25.0%".
            slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 1));
            slice->setLabelVisible(true);
        }
        chart->addSeries(pie);
        return;
    }
    // Bars and line share this layout: a category axis at the bottom and a value axis on the left.
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%.10g"));
    chart->addAxis(categories, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    QAbstractSeries* series = nullptr;
    if (seriesKind_ == QLatin1String("lineseries")) {
        auto* line = new QLineSeries;
        // Each point's x is its row index, 0 to n-1, placed against the category axis.
        for (int i = 0; i < values.size(); ++i) line->append(i, values[i]);
        line->setPointsVisible(true);
        line->setPointLabelsVisible(true);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        series = line;
    } else {
        auto* set = new QBarSet(valueTitle_);
        set->append(values);
        auto* bars = new QBarSeries;
        bars->append(set);
        bars->setLabelsVisible(true);
        bars->setLabelsPosition(QAbstractBarSeries::LabelsInsideEnd);
        series = bars;
    }
    // The series is added to the chart before attachAxis, because it can only attach to axes of
    // its own chart.
    series->setName(valueTitle_);
    chart->addSeries(series);
    series->attachAxis(categories);
    series->attachAxis(axisY);
    double top = 0;
    for (double v : values) top = std::max(top, v);
    // The value axis runs from 0 to 10% above the largest value; a largest value of 200 gives 220
    // before applyNiceNumbers rounds it. With no positive value the range is 0 to 1.
    axisY->setRange(0, top > 0 ? top * 1.1 : 1);
    axisY->applyNiceNumbers();
}

// Printing covers the table only; the chart is printed through the 图形 menu.
void TFrmChartReport::btnPrintClick() { PrintGrid(*DBGrid1, windowTitle(), this, true); }

bool TFrmChartReport::btnExportClick() {
    GridExportMenu menu(*DBGrid1, this);
    return menu.exportExcel();
}

bool TFrmChartReport::SaveChartImage(const QString& path) const {
    QSize size = DBChart1->size();
    // A chart smaller than 400x300, for example one on a tab that has never been shown, is
    // rendered at 800x600.
    if (size.width() < 400 || size.height() < 300) size = QSize(800, 600);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The painter is closed at the end of this block, before the image is saved.
        DBChart1->render(&painter, QRectF(QPointF(0, 0), size), DBChart1->rect().isEmpty() ? QRect(QPoint(0, 0), size) : DBChart1->rect());
    }
    // Returns false when the PNG cannot be written.
    return image.save(path, "PNG");
}

void TFrmChartReport::PrintChart(QPrinter& printer) const {
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize size = DBChart1->size();
    if (size.isEmpty()) size = QSize(800, 600);
    // The chart size is fitted to the page, keeping the aspect ratio; 800x600 on a 1000x1000 page
    // becomes 1000x750.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    // Mapping the widget's rect onto that viewport scales the rendered chart to fill it.
    painter.setWindow(DBChart1->rect());
    DBChart1->render(&painter);
}

void TFrmChartReport::saveChartAs() {
    QString path = ChooseSaveFile(this, QStringLiteral("保存图形"), windowTitle() + QStringLiteral(".png"), QStringLiteral("PNG (*.png)"));
    if (path.isEmpty()) return;
    // The extension is appended only when missing, ignoring case, so "a.PNG" is kept as it is.
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
    if (!SaveChartImage(path)) showMessage(QStringLiteral("无法保存图形：") + path);
}

void TFrmChartReport::printChartWithDialog() {
    QPrinter printer(QPrinter::HighResolution);
    // Landscape is only the default; the dialog can change it.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    PrintChart(printer);
}

void TFrmChartReport::FormShow() {
    TFrmAddTab::FormShow();
    DBGrid1->setDataSet(cdsQry);
    // Page 0 is the chart tab, so the chart is shown first.
    PageControl->setCurrentIndex(0);
}

}  // namespace qz::client
