// TPrintDBGridEh: the grid printer of a window. It prints or previews every row of its grid's
// dataset by the grid's visible columns (titles, widths, alignments, footer rows), with a page
// header and footer, a print font, page margins in millimetres, fitting options and an
// orientation. At the start of every print and preview, before the pages are laid out, its
// loading step runs: by default the client's grid print settings (GridPrint of SysConfig.ini)
// replace the margins, the five fitting options and the orientation.
#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <vector>

#include "client/ui/GridPrintLayout.h"
#include "client/ui/GridPrintSettings.h"

class QPrinter;
class QWidget;

namespace qz::client {

class DBGrid;

// The grid's visible columns and every row of its dataset (all packets fetched), as shown.
GridPrintTable readGridPrintTable(DBGrid& grid);

class TPrintDBGridEh {
public:
    explicit TPrintDBGridEh(DBGrid* grid = nullptr);

    DBGrid* Grid = nullptr;
    PrintPageBand PageHeader, PageFooter;
    // Centred lines printed once: before the grid on the first page, after its footers on the last.
    std::vector<PrintTextLine> BeforeGridText, AfterGridText;
    QFont Font;                         // the cells', titles' and footers' font
    QMarginsF PageMargins{1, 1, 1, 1};  // millimetres: left, top, right, bottom
    GridPrintOptions Options;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;

    // The loading step; by default LoadGridPrintSettings from gridPrintIniFile(). Empty: none.
    std::function<void(TPrintDBGridEh&)> BeforePrint;

    // Margins, the five options and the orientation from the settings; other options stay.
    void ApplySettings(const GridPrintSettings& settings);

    // Runs the loading step, then prints every page on the printer; answers the number of pages.
    int Print(QPrinter& printer);
    // Print into a PDF file (".pdf" appended unless the name ends so); answers the path written.
    // Raises std::runtime_error when the file cannot be written.
    QString PrintToPdf(const QString& path);
    // Runs the loading step, then shows the print preview (modal) over parent.
    void Preview(QWidget* parent = nullptr);

    // The pages as the printer would print them now (without the loading step).
    int PageCount(QPrinter& printer);

private:
    void preparePrinter(QPrinter& printer) const;
    int paint(QPrinter& printer);
};

// The loading step of every grid print: the settings of gridPrintIniFile().
void LoadGridPrintSettings(TPrintDBGridEh& printer);

}  // namespace qz::client
