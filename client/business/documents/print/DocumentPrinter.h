// Printing a document ("打印"): with its layout file Reports/<caption>.json, that layout in the
// print preview; without one, through Excel when the document has an Excel template set up in
// Pub_PrintModal; otherwise through the layout generated from the document, so that printing
// works out of the box. The preview can save the layout it shows as the document's layout file,
// for the administrator to edit. Also the pages on any QPrinter, into a PDF file and as an image.
#pragma once

#include <QDate>
#include <QImage>
#include <QString>

#include <functional>

#include "client/business/documents/print/DocumentPrintData.h"
#include "client/business/documents/print/ExcelPrintSetup.h"
#include "client/business/documents/print/PrintLayout.h"
#include "client/core/SystemFunctionRightUnit.h"

class QPrinter;
class QWidget;

namespace qz::client::docprint {

// Page size, orientation and margins of the layout.
void SetupDocumentPrinter(QPrinter& printer, const PrintLayout& layout);
// Paints every page on the printer (set up by the layout first); answers the number of pages.
// Raises std::runtime_error when the printer cannot be painted on.
int PrintDocumentPages(const PrintLayout& layout, const DocumentPrintData& document, QPrinter& printer,
                       QDate printDate = QDate::currentDate());
// Into a PDF file (".pdf" added unless the name ends so); answers the path written.
QString PrintDocumentToPdf(const PrintLayout& layout, const DocumentPrintData& document, const QString& path,
                           QDate printDate = QDate::currentDate());
// One page (0-based) on white at dpi dots per inch; a null image when there is no such page.
QImage RenderDocumentPage(const PrintLayout& layout, const DocumentPrintData& document, int page, int dpi = 96,
                          QDate printDate = QDate::currentDate());
int DocumentPageCount(const PrintLayout& layout, const DocumentPrintData& document, int dpi = 96);

// The print preview (modal) with "保存打印格式", which writes the layout to layoutFile.
void PreviewDocument(const PrintLayout& layout, const DocumentPrintData& document, const QString& layoutFile,
                     QWidget* parent = nullptr);

enum class PrintRoute { LayoutFile, ExcelTemplate, DefaultLayout };
// Which way "打印" goes: the layout file when it exists, Excel when a template is set up, else
// the generated layout.
PrintRoute ChoosePrintRoute(bool layoutFileExists, const TExcelPrintSetup& excelSetup);

struct DocumentPrintRequest {
    DocumentPrintData document;
    TExcelPrintSetup excelSetup;  // the document's Pub_PrintModal row
    TExcelPageSetup pageSetup;    // the company's Excel page margins
    // SetReprotBuildParam: the document's changes to a layout once it is loaded.
    std::function<void(PrintLayout&)> buildParam;
};

// PrintDocument: the route above; a layout file that cannot be read is reported and nothing
// prints. Answers the route taken.
PrintRoute PrintDocument(const DocumentPrintRequest& request, QWidget* parent = nullptr);

// How a layout is previewed (default PreviewDocument). Tests replace it; answers the previous one.
using DocumentPreviewHandler =
    std::function<void(const PrintLayout&, const DocumentPrintData&, const QString& layoutFile, QWidget* parent)>;
DocumentPreviewHandler setDocumentPreviewHandler(DocumentPreviewHandler handler);

}  // namespace qz::client::docprint
