// The Excel output of a document ("导出Excel", and "打印" without a print layout): the workbook
// written by TContainerIterator, generic or from the document's template, then shown (kind 0,
// print: opened with the desktop's spreadsheet program, with the company's page margins) or saved
// where the user chooses (kind 1, export: the save dialog starts in the user's documents folder
// with the caption as the name, and ".xlsx" is added only when the name lacks it).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "client/business/documents/print/DocumentPrintData.h"
#include "client/business/documents/print/ExcelPrintSetup.h"
#include "client/core/SystemFunctionRightUnit.h"

class QWidget;

namespace qz::client::docprint {

enum class ExcelOutputKind { Print = 0, Export = 1 };

// Writes the document's workbook to path: a template with IsParam gets its placeholders filled
// and the lines from its detail row; otherwise the generic layout (over the template's cells when
// a template is given). pageSetup (centimetres) becomes the sheet's margins when given.
// Raises std::runtime_error (TemplateFieldError, ExcelWriteError) with the message for the user.
void WriteDocumentWorkbook(const DocumentPrintData& document, const TExcelPrintSetup& setup, const QString& path,
                           const TExcelPageSetup* pageSetup = nullptr);

// ExcelOutput(Kind): nothing when the document has no lines; answers whether a workbook was
// shown or saved. Failures are shown to the user.
bool ExcelOutput(const DocumentPrintData& document, const TExcelPrintSetup& setup, const TExcelPageSetup& pageSetup,
                 ExcelOutputKind kind, QWidget* parent = nullptr);

// The folder the save dialogs of documents start in: the user's documents folder (his home when
// there is none), never the program's folder.
QString userDocumentsFolder();

// The save dialog (owner, proposed path, filters) -> the chosen path, empty on cancel; and how a
// workbook to print is opened (false: no program for it). Tests replace them; each answers the
// previous one.
using ExcelSaveDialog = std::function<QString(QWidget* owner, const QString& proposed, const QStringList& filters)>;
ExcelSaveDialog setExcelSaveDialog(ExcelSaveDialog dialog);
using ExcelShowHandler = std::function<bool(const QString& path)>;
ExcelShowHandler setExcelShowHandler(ExcelShowHandler handler);

}  // namespace qz::client::docprint
