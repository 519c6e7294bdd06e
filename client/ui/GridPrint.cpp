/*
 * Runs the print of a list window's grid as a preview, through the printer dialog, or into a PDF
 * file. Each entry point builds a fresh grid printer over the grid and gives it the same header,
 * footer and fonts before any output.
 */
#include "client/ui/GridPrint.h"

#include <QPrintDialog>
#include <QPrinter>

#include <exception>

#include "client/core/MessageSink.h"
#include "client/ui/PrintDBGridEh.h"

namespace qz::client {

namespace {

QFont songTi(int points, bool bold = false) {
    QFont f(QStringLiteral("宋体"), points);
    f.setBold(bold);
    return f;
}

}  // namespace

void SetupListGridPrinter(TPrintDBGridEh& printer, const QString& title) {
    printer.PageHeader = PrintPageBand{{}, title, {}, songTi(12, true)};
    printer.PageFooter = PrintPageBand{{}, QStringLiteral("第&[Page]页，共&[Pages]页"), {}, songTi(10)};
    printer.Font = songTi(9);
    printer.Options.fitGridToPageWidth = true;
    printer.Options.rowAutoStretch = true;
}

void PrintGrid(DBGrid& grid, const QString& title, QWidget* parent, bool preview) {
    TPrintDBGridEh printer(&grid);
    SetupListGridPrinter(printer, title);
    try {
        if (preview) {
            printer.Preview(parent);
            return;
        }
        QPrinter device(QPrinter::HighResolution);
        QPrintDialog dialog(&device, parent);
        if (dialog.exec() == QDialog::Accepted) printer.Print(device);
    } catch (const std::exception& e) {
        ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("打印"), MsgButtons::Ok, MsgIcon::Error, parent});
    }
}

QString PrintGridToPdf(DBGrid& grid, const QString& title, const QString& path) {
    TPrintDBGridEh printer(&grid);
    SetupListGridPrinter(printer, title);
    // No catch here, so an exception from the PDF output reaches the caller.
    return printer.PrintToPdf(path);
}

}  // namespace qz::client
