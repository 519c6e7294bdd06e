/*
 * Implements a grid's pop-up menu with three exports: the legacy formats through the table of file
 * types, .xlsx through ExportGridToExcel, and the table's rows as an SQL script. Each action
 * checks its conditions, asks the shared save dialog for a path, appends the extension and writes;
 * failures end in a message box and a false answer, not an exception. The save dialog is one
 * replaceable function for the whole process, a Qt dialog unless set.
 */
#include "client/ui/GridExportMenu.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QtDebug>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "client/core/ClientScriptDataset.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/ExcelExport.h"
#include "client/ui/FileDialogs.h"
#include "client/ui/GridExport.h"
#include "client/ui/WaitCursor.h"
#include "common/SqlScript.h"

namespace qz::client {

namespace {

const QString kNoData = QStringLiteral("没有数据,不能导出！");
const QString kWriteFailed = QStringLiteral("生成文件时发生错误，请确保文件路径正确且没被锁定!");
const QString kExcel2010Filter = QStringLiteral("Excel(*.xlsx)");
const QString kTextFilter = QStringLiteral("文本文件(*.txt)");

// filterIndex counts from 1: the second filter answers 2, and a filter not found in the list
// (indexOf -1) answers 0.
std::optional<SaveDialogChoice> qtSaveDialog(const SaveDialogRequest& r) {
    QFileDialog dialog(r.owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(r.filters);
    dialog.selectFile(FileDialogStart(r.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    RememberFileDialogChoice(dialog.selectedFiles().front());
    return SaveDialogChoice{dialog.selectedFiles().front(), int(r.filters.indexOf(dialog.selectedNameFilter())) + 1};
}

// A function-local static, so every menu shares the one dialog, created on first use.
SaveDialog& saveDialog() {
    static SaveDialog dialog = qtSaveDialog;
    return dialog;
}

}  // namespace

GridExportMenu::GridExportMenu(DBGrid& grid, QWidget* window, QWidget* parent)
    : QMenu(parent), grid_(grid), window_(window) {
    setObjectName(QStringLiteral("PopOut"));
    excel_ = addAction(QStringLiteral("导出为Excel"), this, [this] { exportExcel(); });
    excel_->setObjectName(QStringLiteral("pmnExcel"));
    excel2010_ = addAction(QStringLiteral("导出为Excel2010"), this, [this] { exportExcel2010(); });
    excel2010_->setObjectName(QStringLiteral("pmnExcel2010"));
    sqlText_ = addAction(QStringLiteral("导出为SQL文本"), this, [this] { exportSqlText(); });
    sqlText_->setObjectName(QStringLiteral("pmnText"));
}

// An empty function puts the Qt dialog back; the previous one is answered so a caller can restore
// it.
SaveDialog GridExportMenu::setSaveDialog(SaveDialog dialog) {
    SaveDialog previous = std::move(saveDialog());
    saveDialog() = dialog ? std::move(dialog) : SaveDialog(qtSaveDialog);
    return previous;
}

QString GridExportMenu::caption() const { return window_ ? window_->windowTitle() : QString(); }

bool GridExportMenu::hasRows() const {
    const ClientDataSet* ds = grid_.dataSet();
    if (ds && ds->active() && !ds->isEmpty()) return true;
    // The message is shown here, so callers only return false.
    showMessage(kNoData);
    return false;
}

std::optional<SaveDialogChoice> GridExportMenu::askFile(const QStringList& filters) const {
    // The window's title is offered as the file name.
    return saveDialog()(SaveDialogRequest{window_ ? window_.data() : nullptr, filters, caption()});
}

bool GridExportMenu::exportExcel() {
    if (!hasRows()) return false;
    const auto types = gridExportFileTypes();
    QStringList filters;
    for (const GridExportFileType& t : types) filters << t.filter;
    const auto choice = askFile(filters);
    if (!choice || choice->path.isEmpty()) return false;
    // The index is clamped to 1..size: 0 picks the first type, and 3 picks types[2], the HTML
    // writer.
    const GridExportFileType& type = types[std::size_t(std::clamp(choice->filterIndex, 1, int(types.size())) - 1)];
    const QString path = withExtension(choice->path, type.extension);
    try {
        WaitCursor wait;  // gone before a message shows
        // Both reading and writing are inside the try, so a failure in either gives the same
        // message, with the reason only in the log.
        GridExportTable table = readGridExportTable(grid_);
        table.caption = caption();
        type.write(table, path);
    } catch (const std::exception& e) {
        qWarning().noquote() << "grid export to" << path << "failed:" << e.what();
        showMessage(kWriteFailed);
        return false;
    }
    return true;
}

bool GridExportMenu::exportExcel2010() {
    if (!hasRows()) return false;
    const auto choice = askFile({kExcel2010Filter});
    if (!choice || choice->path.isEmpty()) return false;
    return ExportGridToExcel(grid_, withExtension(choice->path, QStringLiteral("xlsx")));
}

bool GridExportMenu::exportSqlText() {
    // These checks come before the row check, so a window without "资料" in its title is refused
    // even when it has no rows.
    if (!caption().contains(QStringLiteral("资料"))) {
        showMessage(QStringLiteral("只有基础资料才能导出为文本文件！"));
        return false;
    }
    if (tableName_.isEmpty()) {
        showMessage(QStringLiteral("没有指定数据表的名称,数据不能导出为文本文件！"));
        return false;
    }
    if (!hasRows()) return false;
    const auto choice = askFile({kTextFilter});
    if (!choice || choice->path.isEmpty()) return false;
    const QString path = withExtension(choice->path, QStringLiteral("txt"));

    // A scratch dataset set on the menu comes first, else Data's "Tmp", else none when Data is
    // absent.
    ClientDataSet* scratch = scratch_ ? scratch_.data() : Data ? Data->findDataSet(QStringLiteral("Tmp")) : nullptr;
    if (!scratch) {
        qWarning() << "SQL export: no scratch dataset";
        showMessage(kWriteFailed);
        return false;
    }
    QString readError, writeError;
    {
        WaitCursor wait;
        std::vector<std::string> script;
        try {
            ClientScriptDataset rows(*scratch);
            DumpTableAsSql(rows, tableName_.toStdString(), script, 0);
        } catch (const std::exception& e) {
            readError = QString::fromUtf8(e.what());
        }
        // The scratch dataset is closed whether or not the dump succeeded, before the file is
        // written.
        scratch->close();
        // The script is saved only after a successful read, so a failed read writes no file.
        if (readError.isEmpty()) {
            try {
                SaveScript(script, QFile::encodeName(path).toStdString());
            } catch (const std::exception& e) {
                writeError = QString::fromUtf8(e.what());
            }
        }
    }
    // Messages are shown after the block, when the wait cursor is gone; read errors are shown as
    // they came, write errors only logged behind the general message.
    if (!readError.isEmpty()) {
        showMessage(readError);  // the server's reason
        return false;
    }
    if (!writeError.isEmpty()) {
        qWarning().noquote() << "SQL export to" << path << "failed:" << writeError;
        showMessage(kWriteFailed);
        return false;
    }
    return true;
}

}  // namespace qz::client
