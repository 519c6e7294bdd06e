/*
 * Saves printed pages as a PDF and adds a save-as-PDF button to a print preview. The button asks
 * for a file through a replaceable dialog function, then repaints the pages with the same paint
 * callback into a PDF printer copying the preview printer's page layout and document name; a
 * failure is shown as an error message.
 */
#include "client/ui/PreviewPdf.h"

#include <QAction>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <stdexcept>
#include <utility>

#include "client/core/MessageSink.h"
#include "client/ui/FileDialogs.h"
#include "client/ui/Icons.h"

namespace qz::client {

namespace {

QString askFile(QWidget* owner, const QString& proposed) {
    return ChooseSaveFile(owner, QStringLiteral("保存为PDF"), proposed, QStringLiteral("PDF文件(*.pdf)"));
}

PdfFileDialog& fileDialog() {
    static PdfFileDialog dialog = askFile;
    return dialog;
}

}  // namespace

PdfFileDialog SetPdfFileDialog(PdfFileDialog dialog) {
    // A null dialog restores the default chooser; the previous one is returned so a caller can put
    // it back.
    return std::exchange(fileDialog(), dialog ? std::move(dialog) : PdfFileDialog(askFile));
}

QString SavePagesAsPdf(const QString& path, const QPrinter& like, const PaintPages& paint) {
    const QString file = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".pdf");
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(file);
    pdf.setPageLayout(like.pageLayout());
    pdf.setDocName(like.docName());
    paint(pdf);
    // Only the file's existence is checked: no file after painting reports the save as failed.
    if (!QFileInfo::exists(file)) throw std::runtime_error(QStringLiteral("无法写入文件 %1。").arg(file).toStdString());
    return file;
}

void AddSavePdfAction(QPrintPreviewDialog& dialog, QPrinter& printer, PaintPages paint) {
    auto* bar = dialog.findChild<QToolBar*>();
    if (!bar) return;
    QAction* save = new QAction(ui::icon(QStringLiteral("save")), QStringLiteral("保存为PDF"), bar);
    save->setObjectName(QStringLiteral("aSavePdf"));
    const auto existing = bar->actions();
    // Placed before the toolbar's first action, or appended when it has none.
    bar->insertAction(existing.isEmpty() ? nullptr : existing.first(), save);
    QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &printer, paint = std::move(paint)] {
        // An empty window title proposes 打印; otherwise the document name, falling back to the
        // title when the name is empty.
        const QString proposed = dialog.windowTitle().isEmpty() ? QStringLiteral("打印") : printer.docName();
        const QString chosen = fileDialog()(&dialog, proposed.isEmpty() ? dialog.windowTitle() : proposed);
        if (chosen.isEmpty()) return;
        try {
            SavePagesAsPdf(chosen, printer, paint);
        } catch (const std::exception& e) {
            ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("保存为PDF"), MsgButtons::Ok, MsgIcon::Error, &dialog});
        }
    });
}

}  // namespace qz::client
