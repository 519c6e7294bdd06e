/*
 * Exports or prints a document as an .xlsx workbook. ExcelOutput chooses the path: a save dialog
 * that proposes a name in the documents folder for export, or a kept temporary file for printing.
 * WriteDocumentWorkbook then fills a sheet through TContainerIterator, and when printing the show
 * handler opens the file. The save dialog and the show handler are function-local statics that
 * setExcelSaveDialog and setExcelShowHandler swap, each returning the previous one so a caller can
 * restore it. Errors while writing are reported in a message box and make ExcelOutput return
 * false.
 */
#include "client/business/documents/print/DocumentExcelOutput.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <exception>

#include "client/business/documents/print/ContainerIterator.h"
#include "client/business/documents/print/ExcelSheet.h"
#include "client/business/documents/print/XlsxTemplateSheet.h"
#include "client/core/MessageSink.h"
#include "client/core/SheetReader.h"
#include "client/ui/FileDialogs.h"
#include "client/ui/GridExport.h"
#include "client/ui/WaitCursor.h"

namespace qz::client::docprint {

namespace {

constexpr double kCentimetresPerInch = 2.54;

QString qtSaveDialog(QWidget* owner, const QString& proposed, const QStringList& filters) {
    return ChooseSaveFile(owner, QStringLiteral("导出Excel"), proposed, filters.join(QStringLiteral(";;")));
}

ExcelSaveDialog& saveDialog() {
    // Initialised on first use; setExcelSaveDialog replaces it.
    static ExcelSaveDialog dialog = qtSaveDialog;
    return dialog;
}

ExcelShowHandler& showHandler() {
    static ExcelShowHandler handler = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    return handler;
}

bool isXlsx(const QString& path) {
    QFile file(path);
    // xlsx files are ZIP archives, which begin with "PK". A file that cannot be opened counts as
    // not xlsx.
    return file.open(QIODevice::ReadOnly) && file.read(2) == "PK";
}

template <typename Sheet>
void setMargins(Sheet& sheet, const TExcelPageSetup* s) {
    if (!s) return;
    // The setup's margins are in centimetres and the sheet takes inches, so 2.54 cm becomes 1.
    const double k = 1 / kCentimetresPerInch;
    sheet.setPageMargins(s->Left * k, s->Right * k, s->Top * k, s->Bottom * k, s->Header * k, s->Footer * k);
}

QString fileNameOf(const QString& caption) {
    QString name = caption;
    // Characters that file names cannot contain become '_', so "A/B" becomes "A_B"; an empty
    // caption falls back to a fixed name.
    for (QChar c : QStringLiteral("/\\:*?\"<>|")) name.replace(c, u'_');
    return name.isEmpty() ? QStringLiteral("单据") : name;
}

}  // namespace

QString userDocumentsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is unknown or cannot be created.
    if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::homePath();
    return folder;
}

void WriteDocumentWorkbook(const DocumentPrintData& document, const TExcelPrintSetup& setup, const QString& path,
                           const TExcelPageSetup* pageSetup) {
    // A template counts only when its file exists as a regular file. Otherwise the generic layout
    // is used, and configure sets MasterBegin to 1 and IsParam to false whatever the setup says.
    const bool hasTemplate = !setup.FileName.isEmpty() && QFileInfo(setup.FileName).isFile();
    auto configure = [&](TContainerIterator& it) {
        it.MasterBegin = hasTemplate ? std::max(setup.MasterBegin, 1) : 1;
        it.DetailRowBegin = setup.DetailRowBegin;
        it.IsParam = hasTemplate && setup.IsParam;
        it.HasTemplateFile = hasTemplate;
    };
    if (hasTemplate && setup.IsParam && isXlsx(setup.FileName)) {
        // The template filled in place keeps its looks.
        XlsxTemplateSheet sheet(setup.FileName);
        TContainerIterator it(document, sheet);
        configure(it);
        it.FillTemplateParams();
        it.WriteRows();
        setMargins(sheet, pageSetup);
        sheet.save(path);
        return;
    }
    // Otherwise the sheet is a fresh one, or a copy of the template's first worksheet. A read
    // failure is rethrown as ExcelWriteError, so ExcelOutput's handler reports it.
    ExcelSheet sheet;
    if (hasTemplate) {
        try {
            sheet = ExcelSheet::fromWorksheet(Workbook::open(setup.FileName).sheet(0));
        } catch (const SheetReadError& e) {
            throw ExcelWriteError(e.what());
        }
    }
    TContainerIterator it(document, sheet);
    configure(it);
    // A template without parameters still gets the generic header and grid, written into its copy.
    if (it.IsParam) {
        it.FillTemplateParams();
        it.WriteRows();
    } else {
        it.WriteHeader();
        it.WriteGrid();
    }
    setMargins(sheet, pageSetup);
    sheet.save(path);
}

bool ExcelOutput(const DocumentPrintData& document, const TExcelPrintSetup& setup, const TExcelPageSetup& pageSetup,
                 ExcelOutputKind kind, QWidget* parent) {
    // An empty document produces no file and no message.
    if (document.lines.empty()) return false;
    QString path;
    if (kind == ExcelOutputKind::Export) {
        const QString proposed = QDir(userDocumentsFolder()).filePath(fileNameOf(document.caption) + QStringLiteral(".xlsx"));
        const QString chosen = saveDialog()(parent, proposed, {QStringLiteral("Excel文件 (*.xlsx)")});
        if (chosen.isEmpty()) return false;
        path = withExtension(chosen, QStringLiteral("xlsx"));
    } else {
        QTemporaryFile file(QDir::temp().filePath(fileNameOf(document.caption) + QStringLiteral("_XXXXXX.xlsx")));
        // The file is kept after this object goes out of scope because the show handler opens it
        // later; the XXXXXX part becomes a unique suffix.
        file.setAutoRemove(false);
        if (!file.open()) {
            ShowMessageBox({file.errorString(), QStringLiteral("创建Excel文件错误"), MsgButtons::Ok, MsgIcon::Error, parent});
            return false;
        }
        path = file.fileName();
    }
    try {
        WaitCursor wait;
        // Margins are applied only when printing; an export passes no page setup.
        WriteDocumentWorkbook(document, setup, path, kind == ExcelOutputKind::Print ? &pageSetup : nullptr);
    } catch (const std::exception& e) {
        ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("创建Excel文件错误"), MsgButtons::Ok, MsgIcon::Error, parent});
        return false;
    }
    // Any false return from the handler, such as when no program opens .xlsx, is reported with the
    // message asking to install Excel.
    if (kind == ExcelOutputKind::Print && !showHandler()(path)) {
        ShowMessageBox({QStringLiteral("请安装Excel！"), QStringLiteral("创建Excel文件错误"), MsgButtons::Ok, MsgIcon::Error, parent});
        return false;
    }
    return true;
}

ExcelSaveDialog setExcelSaveDialog(ExcelSaveDialog dialog) {
    // Moving the function out of the static and then assigning leaves the static holding the new
    // one, and the old one is returned.
    ExcelSaveDialog previous = std::move(saveDialog());
    saveDialog() = std::move(dialog);
    return previous;
}

ExcelShowHandler setExcelShowHandler(ExcelShowHandler handler) {
    ExcelShowHandler previous = std::move(showHandler());
    showHandler() = std::move(handler);
    return previous;
}

}  // namespace qz::client::docprint
