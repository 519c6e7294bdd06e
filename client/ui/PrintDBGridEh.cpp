/*
 * Prints a DBGrid's visible columns and every dataset row through GridPrintLayout, to a printer, a
 * PDF file or a modal preview. Print and Preview run BeforePrint first, so stored settings
 * overwrite margins, options and orientation before preparePrinter copies orientation and
 * millimetre margins onto the QPrinter. paint then takes a snapshot of the grid with
 * readGridPrintTable, lays it out over the printer's paintable area and draws it page by page.
 * PageCount does the same layout without drawing. Preview adds a save-as-PDF button and a set-up
 * button that reapplies the settings and redraws the pages.
 */
#include "client/ui/PrintDBGridEh.h"

#include "client/ui/PreviewPdf.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include <stdexcept>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/core/MessageSink.h"
#include "client/ui/GridExport.h"
#include "client/ui/Icons.h"
#include "client/ui/PrnDBGridEhSetupDialog.h"

namespace qz::client {

namespace {
// Width used when neither the grid's laid-out width nor the column's own width is positive.
constexpr int kDefaultColumnWidth = 64;
}

// The columns vector maps each printed position back to its grid column index, so titles, footers
// and cells all come from the same visible columns in the same order. For example, with columns
// 0..3 and column 1 hidden, every row holds the texts of columns 0, 2 and 3.
GridPrintTable readGridPrintTable(DBGrid& grid) {
    GridPrintTable table;
    table.titleColor = grid.fixedColor();
    table.footerColor = grid.footerColor();
    std::vector<int> columns;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const DBGridColumn& c = grid.column(i);
        if (!c.visible()) continue;
        columns.push_back(i);
        table.titles.push_back(grid.titleText(c));
        int width = grid.columnWidth(i);
        // Widths are tried in order: the grid's current width, then the column's declared width,
        // then 64. A grid width of 0 and a column width of 0 give 64.
        if (width <= 0) width = c.width() > 0 ? c.width() : kDefaultColumnWidth;
        table.widths.push_back(width);
        table.alignments.push_back(c.alignment());
    }
    // Footers are read before the dataset check, so a grid without an open dataset still prints
    // its titles and footers.
    for (int f = 0; f < grid.footerRowCount(); ++f) {
        std::vector<QString> texts;
        for (int i : columns) texts.push_back(grid.footerText(f, i));
        table.footers.push_back(std::move(texts));
    }
    ClientDataSet* ds = grid.dataSet();
    // With no dataset, or a closed one, the table has titles and footers but no rows.
    if (!ds || !ds->active()) return table;
    // All rows are fetched before counting, so visibleRowCount covers the whole dataset and not
    // only the packets loaded so far.
    ds->fetchAll();
    const int rows = ds->visibleRowCount();
    table.rows.reserve(std::size_t(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<QString> texts;
        texts.reserve(columns.size());
        for (int i : columns) texts.push_back(grid.column(i).displayText(r));
        table.rows.push_back(std::move(texts));
    }
    return table;
}

void LoadGridPrintSettings(TPrintDBGridEh& printer) {
    printer.ApplySettings(GridPrintSettings::load(gridPrintIniFile()));
}

// By default every print and preview reloads the stored settings; assign another function to
// BeforePrint, or clear it, to keep values set in code.
TPrintDBGridEh::TPrintDBGridEh(DBGrid* grid) : Grid(grid), BeforePrint(LoadGridPrintSettings) {}

void TPrintDBGridEh::ApplySettings(const GridPrintSettings& s) {
    PageMargins = QMarginsF(s.leftMargin, s.upMargin, s.rightMargin, s.lowMargin);
    Options.fitGridToPageWidth = s.fitWidthToPage;
    Options.rowAutoStretch = s.autoStretch;
    Options.colored = s.colored;
    // A fitingType of 1 means fitting by column widths; any other value means scaling the whole
    // grid.
    Options.fitingByColWidths = s.fitingType == 1;
    Options.optimalColWidths = s.optimalColWidths;
    Orientation = s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void TPrintDBGridEh::preparePrinter(QPrinter& printer) const {
    printer.setPageOrientation(Orientation);
    printer.setPageMargins(PageMargins, QPageLayout::Millimeter);
}

// Neither BeforePrint nor preparePrinter runs here; callers do that first. The layout rectangle
// starts at the origin and has the size of the paintable area in device pixels. Without a grid,
// nothing is drawn and the result is 0.
int TPrintDBGridEh::paint(QPrinter& printer) {
    if (!Grid) return 0;
    const GridPrintTable table = readGridPrintTable(*Grid);
    const GridPrintFormat format{Font, PageHeader, PageFooter, Options, BeforeGridText, AfterGridText};
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const GridPrintLayout layout(table, format, printer, QRectF(0, 0, area.width(), area.height()));
    QPainter painter;
    // The thrown message reaches the callers' message boxes; no page has been drawn yet.
    if (!painter.begin(&printer)) throw std::runtime_error("无法开始打印，请检查打印机或文件。");
    for (int p = 0; p < layout.pageCount(); ++p) {
        // A new page is started only between pages, so no blank page comes first or last.
        if (p > 0) printer.newPage();
        layout.paintPage(painter, p);
    }
    painter.end();
    return layout.pageCount();
}

int TPrintDBGridEh::Print(QPrinter& printer) {
    if (BeforePrint) BeforePrint(*this);
    preparePrinter(printer);
    return paint(printer);
}

// Always A4; orientation and margins come from the loading step through Print. After painting, the
// file must exist on disk before its path is returned.
QString TPrintDBGridEh::PrintToPdf(const QString& path) {
    const QString file = withExtension(path, QStringLiteral("pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::A4));
    Print(printer);
    if (!QFileInfo::exists(file)) throw std::runtime_error(QStringLiteral("无法写入文件 %1。").arg(file).toStdString());
    return file;
}

// Uses the printer's page size as it is, with this object's current orientation and margins.
int TPrintDBGridEh::PageCount(QPrinter& printer) {
    if (!Grid) return 0;
    preparePrinter(printer);
    const GridPrintTable table = readGridPrintTable(*Grid);
    const GridPrintFormat format{Font, PageHeader, PageFooter, Options, BeforeGridText, AfterGridText};
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    return GridPrintLayout(table, format, printer, QRectF(0, 0, area.width(), area.height())).pageCount();
}

void TPrintDBGridEh::Preview(QWidget* parent) {
    if (BeforePrint) BeforePrint(*this);
    QPrinter printer(QPrinter::HighResolution);
    // The page size is set before preparePrinter, so the orientation and margins apply to an A4
    // page.
    printer.setPageSize(QPageSize(QPageSize::A4));
    preparePrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    // The preview asks for a repaint whenever it refreshes. Errors are shown over the dialog
    // instead of leaving the signal handler.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &dialog](QPrinter* p) {
        try {
            paint(*p);
        } catch (const std::exception& e) {
            ShowMessageBox({QString::fromUtf8(e.what()), dialog.windowTitle(), MsgButtons::Ok, MsgIcon::Error, &dialog});
        }
    });
    AddSavePdfAction(dialog, printer, [this](QPrinter& pdf) { paint(pdf); });
    // The set-up dialog from the preview's tool bar; its values show at once.
    if (auto* bar = dialog.findChild<QToolBar*>()) {
        bar->addSeparator();
        QAction* setup = bar->addAction(ui::icon("settings"), QStringLiteral("打印设置"));
        setup->setObjectName(QStringLiteral("aPrinterSetup"));
        // The lambda refers to the local printer and dialog, which stay alive because
        // dialog.exec() blocks below.
        QObject::connect(setup, &QAction::triggered, &dialog, [this, &dialog, &printer] {
            TfPrnDBGridEhSetupDialog setupDialog(&dialog);
            if (!setupDialog.Execute(*this)) return;
            // After OK, the new orientation and margins go onto the preview's printer.
            // updatePreview asks for the pages again, so the new font and options show at once.
            preparePrinter(printer);
            if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) view->updatePreview();
        });
    }
    dialog.exec();
}

}  // namespace qz::client
