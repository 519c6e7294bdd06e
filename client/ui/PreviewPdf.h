// "保存为PDF" in a print preview: the pages the preview shows, written to a PDF file the user names.
#pragma once

#include <QString>

#include <functional>

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace qz::client {

using PaintPages = std::function<void(QPrinter&)>;

// Writes the pages to the file (".pdf" appended when missing) with the page size, orientation and
// margins of `like`; answers the file written. Throws std::runtime_error when it cannot be written.
QString SavePagesAsPdf(const QString& path, const QPrinter& like, const PaintPages& paint);

// Adds the save button to the preview's tool bar: it asks for the file and writes it.
void AddSavePdfAction(QPrintPreviewDialog& dialog, QPrinter& printer, PaintPages paint);

// The file dialog the button asks (owner, proposed name) -> the chosen file, empty when
// cancelled; tests replace it. Answers the previous one; an empty one restores the dialog.
using PdfFileDialog = std::function<QString(QWidget* owner, const QString& proposed)>;
PdfFileDialog SetPdfFileDialog(PdfFileDialog dialog);

}  // namespace qz::client
