/*
 * Turns a document's print data and a print layout into pages: PrintLayoutRenderer lays them out
 * and paints them, either on a QPrinter whose page the layout sets up, or on a white image sized
 * from the layout's page in millimetres. PrintDocument picks a route (the saved layout file, the
 * Excel template, or a layout generated from the document) and hands the layout to the preview
 * handler. That handler is PreviewDocument unless setDocumentPreviewHandler replaced it. The
 * preview repaints through the same page loop and can write the shown layout back to the layout
 * file.
 */
#include "client/ui/PreviewPdf.h"
#include "client/business/documents/print/DocumentPrinter.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <cmath>
#include <stdexcept>

#include "client/business/documents/print/DefaultPrintLayout.h"
#include "client/business/documents/print/DocumentExcelOutput.h"
#include "client/business/documents/print/PrintLayoutFile.h"
#include "client/business/documents/print/PrintLayoutRenderer.h"
#include "client/core/MessageSink.h"
#include "client/ui/GridExport.h"
#include "client/ui/Icons.h"

namespace qz::client::docprint {

namespace {

constexpr double kMillimetresPerInch = 25.4;

// The handler lives in a function-local static, so it is built on first use;
// setDocumentPreviewHandler swaps its contents.
DocumentPreviewHandler& previewHandler() {
    static DocumentPreviewHandler handler = PreviewDocument;
    return handler;
}

// The printable area of the printer's page in device pixels, with the margins already taken off;
// this is the room the renderer lays pages into.
QSizeF contentSize(QPrinter& printer) {
    return printer.pageLayout().paintRectPixels(printer.resolution()).size();
}

// The page of the layout in pixels at dpi, and its printable area.
QSizeF pageSizeAt(const PrintLayout& layout, int dpi) {
    // The named page size in millimetres, swapped for landscape, then scaled to pixels; A4
    // landscape at 96 dpi is 297 x 210 mm, about 1122.5 x 793.7 px.
    QSizeF mm = QPageSize(layout.pageSize).size(QPageSize::Millimeter);
    if (layout.orientation == QPageLayout::Landscape) mm.transpose();
    return mm * dpi / kMillimetresPerInch;
}

QImage blankPage(const PrintLayout& layout, int dpi) {
    const QSizeF size = pageSizeAt(layout, dpi);
    QImage image(int(std::lround(size.width())), int(std::lround(size.height())), QImage::Format_RGB32);
    // QImage keeps its resolution per metre: 96 dpi / 0.0254 rounds to 3780 dots per metre, so the
    // image reports the dpi the page was sized for.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

// The content area on an image: the page less the layout's margins, converted with the same
// factor. It plays the part that contentSize plays for a printer.
QSizeF contentAt(const PrintLayout& layout, int dpi) {
    const double k = dpi / kMillimetresPerInch;
    return pageSizeAt(layout, dpi) -
           QSizeF((layout.marginLeft + layout.marginRight) * k, (layout.marginTop + layout.marginBottom) * k);
}

}  // namespace

void SetupDocumentPrinter(QPrinter& printer, const PrintLayout& layout) {
    printer.setPageSize(QPageSize(layout.pageSize));
    printer.setPageOrientation(layout.orientation);
    printer.setPageMargins(QMarginsF(layout.marginLeft, layout.marginTop, layout.marginRight, layout.marginBottom),
                           QPageLayout::Millimeter);
}

int PrintDocumentPages(const PrintLayout& layout, const DocumentPrintData& document, QPrinter& printer, QDate printDate) {
    // The renderer is built once, and both the page loop and the returned count read its
    // pageCount.
    const PrintLayoutRenderer renderer(layout, document, printer, contentSize(printer), printDate);
    QPainter painter;
    // begin fails when the printer cannot be painted on, for example a PDF file that cannot be
    // opened; the message is meant for the user.
    if (!painter.begin(&printer)) throw std::runtime_error("无法开始打印，请检查打印机或文件。");
    for (int p = 0; p < renderer.pageCount(); ++p) {
        // A new page is started only between pages, because the printer is already on the first
        // one and a call after the last page would add a blank page.
        if (p > 0) printer.newPage();
        renderer.paintPage(painter, p);
    }
    // Ending the painter finishes the job, which for a PDF printer writes the file;
    // PrintDocumentToPdf checks for the file only after this.
    painter.end();
    return renderer.pageCount();
}

QString PrintDocumentToPdf(const PrintLayout& layout, const DocumentPrintData& document, const QString& path,
                           QDate printDate) {
    const QString file = withExtension(path, QStringLiteral("pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(document.caption);
    SetupDocumentPrinter(printer, layout);
    PrintDocumentPages(layout, document, printer, printDate);
    // The file's existence is checked after painting, so a PDF that did not get written is
    // reported with its path.
    if (!QFileInfo::exists(file)) throw std::runtime_error(QStringLiteral("无法写入文件 %1。").arg(file).toStdString());
    return file;
}

QImage RenderDocumentPage(const PrintLayout& layout, const DocumentPrintData& document, int page, int dpi,
                          QDate printDate) {
    QImage image = blankPage(layout, dpi);
    const PrintLayoutRenderer renderer(layout, document, image, contentAt(layout, dpi), printDate);
    // An out-of-range page gives a null QImage, not the blank page.
    if (page < 0 || page >= renderer.pageCount()) return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double k = dpi / kMillimetresPerInch;
    // The content area excludes the margins, so shifting the painter by the left and top margins
    // lets the renderer paint in content coordinates, as it does on a printer.
    painter.translate(layout.marginLeft * k, layout.marginTop * k);
    renderer.paintPage(painter, page);
    return image;
}

int DocumentPageCount(const PrintLayout& layout, const DocumentPrintData& document, int dpi) {
    QImage image = blankPage(layout, dpi);
    // Uses the same blank image and content area as RenderDocumentPage, so both agree on the
    // number of pages at a given dpi.
    return PrintLayoutRenderer(layout, document, image, contentAt(layout, dpi)).pageCount();
}

void PreviewDocument(const PrintLayout& layout, const DocumentPrintData& document, const QString& layoutFile,
                     QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.caption);
    SetupDocumentPrinter(printer, layout);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印预览 - ") + document.caption);
    // The preview asks for its pages whenever it needs to regenerate them; a failure is shown over
    // the dialog instead of leaving the signal handler as an exception.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) {
        try {
            PrintDocumentPages(layout, document, *p);
        } catch (const std::exception& e) {
            ShowMessageBox({QString::fromUtf8(e.what()), dialog.windowTitle(), MsgButtons::Ok, MsgIcon::Error, &dialog});
        }
    });
    // The PDF action gets the same page loop, so the saved PDF matches the preview.
    AddSavePdfAction(dialog, printer, [&](QPrinter& pdf) { PrintDocumentPages(layout, document, pdf); });
    // The save-layout button is added only when there is a layout file path to write to and the
    // dialog's toolbar is found.
    if (auto* bar = dialog.findChild<QToolBar*>(); bar && !layoutFile.isEmpty()) {
        bar->addSeparator();
        QAction* save = bar->addAction(ui::icon("settings"), QStringLiteral("保存打印格式"));
        save->setObjectName(QStringLiteral("aSaveLayout"));
        // These lambdas capture layout, document and layoutFile by reference; those stay valid
        // because the dialog runs modally and is destroyed before this function returns.
        QObject::connect(save, &QAction::triggered, &dialog, [&] {
            try {
                savePrintLayout(layout, layoutFile);
                ShowMessageBox({QStringLiteral("打印格式已保存到 %1").arg(layoutFile), dialog.windowTitle(), MsgButtons::Ok,
                                MsgIcon::Information, &dialog});
            } catch (const std::exception& e) {
                ShowMessageBox({QString::fromUtf8(e.what()), dialog.windowTitle(), MsgButtons::Ok, MsgIcon::Error, &dialog});
            }
        });
    }
    dialog.exec();
}

PrintRoute ChoosePrintRoute(bool layoutFileExists, const TExcelPrintSetup& excelSetup) {
    // A layout file wins over everything. Excel needs both an ObjectName (a Pub_PrintModal row was
    // found) and a FileName, so a row without a template falls through to the generated layout.
    if (layoutFileExists) return PrintRoute::LayoutFile;
    if (!excelSetup.ObjectName.isEmpty() && !excelSetup.FileName.isEmpty()) return PrintRoute::ExcelTemplate;
    return PrintRoute::DefaultLayout;
}

PrintRoute PrintDocument(const DocumentPrintRequest& request, QWidget* parent) {
    const QString file = layoutFilePath(request.document.caption);
    // An empty path, or one that is not a regular file, counts as no layout file.
    const PrintRoute route = ChoosePrintRoute(!file.isEmpty() && QFileInfo(file).isFile(), request.excelSetup);
    PrintLayout layout;
    switch (route) {
        case PrintRoute::ExcelTemplate:
            // The Excel route neither applies buildParam nor previews; whether ExcelOutput
            // produced a workbook is not passed on, only the route is.
            ExcelOutput(request.document, request.excelSetup, request.pageSetup, ExcelOutputKind::Print, parent);
            return route;
        case PrintRoute::LayoutFile:
            try {
                layout = loadPrintLayout(file);
            } catch (const std::exception& e) {
                ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("打印"), MsgButtons::Ok, MsgIcon::Error, parent});
                // An unreadable layout file stops printing here; there is no fallback to the
                // generated layout.
                return route;
            }
            break;
        case PrintRoute::DefaultLayout:
            layout = defaultPrintLayout(request.document);
            break;
    }
    // buildParam runs on the loaded layout and on the generated one alike, after the layout is
    // obtained and before the preview.
    if (request.buildParam) request.buildParam(layout);
    // The layout file path is passed even for the generated layout, so the preview's save button
    // can create that file.
    previewHandler()(layout, request.document, file, parent);
    return route;
}

DocumentPreviewHandler setDocumentPreviewHandler(DocumentPreviewHandler handler) {
    // The previous handler is moved out before being replaced; an empty handler restores
    // PreviewDocument, so the stored handler is never empty.
    DocumentPreviewHandler previous = std::move(previewHandler());
    previewHandler() = handler ? std::move(handler) : DocumentPreviewHandler(PreviewDocument);
    return previous;
}

}  // namespace qz::client::docprint
