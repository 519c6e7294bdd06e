// TFrmTranExcel "从EXCEL文件导入数据库": the window of the Excel import (ExcelImport.h). The user
// picks a workbook, maps the table's fields to the sheet's column titles in the grid, ticks the
// sheets and starts the import.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <memory>

#include "client/core/ExcelImport.h"
#include "client/ui/FrmRoot.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace qz::client {

// What the open-file dialog `ImportDialog` is asked; it answers the chosen path, empty on cancel.
struct ImportDialogRequest {
    QWidget* owner = nullptr;
    QString startDir;
    QStringList filters;
    QString defaultSuffix;
};
using ImportDialogFn = std::function<QString(const ImportDialogRequest&)>;

class TFrmTranExcel : public TFrmRoot {
    Q_OBJECT
public:
    TFrmTranExcel(wire::RemoteConnection& server, const QString& systemName, const QString& tableName, bool hasId,
                  bool billTypeFlag, const std::filesystem::path& clientDir, QWidget* parent = nullptr);
    ~TFrmTranExcel() override;

    QPushButton* ButtonOpenExcel;
    QPushButton* ButtonTrans;
    QPushButton* Button1;
    QTableWidget* StringGrid1;
    QComboBox* CombTrans;
    QListWidget* QBTables;
    QCheckBox* CheckBox1;
    QProgressBar* ProgressBarExport;
    QLabel* LabelInfor;
    QPlainTextEdit* Memo2;

    ExcelImport& Import() { return *import_; }
    // The result of the last import in this window.
    const ExcelImportResult& LastResult() const { return lastResult_; }

    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void ButtonOpenExcelClick();
    void ButtonTransClick();
    // A click on a cell of the mapping grid (data rows from 0); the third column opens the combo.
    void StringGrid1MouseDown(int row, int column);
    void CombTransExit();
    void CheckBox1Click();
    void Button1Click();

    // The open-file dialog (a Qt dialog by default); tests replace it. Answers the previous one.
    static ImportDialogFn setImportDialog(ImportDialogFn dialog);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillGrid();

    std::unique_ptr<ExcelImport> import_;
    ExcelImportResult lastResult_;
    int combRow_ = -1;  // the grid row the combo stands on
};

// Asks whether to replace the table's data, checks the names, and shows the window modally.
void ShowExcelImport(wire::RemoteConnection& server, const QString& systemName, const QString& tableName, bool hasId,
                     bool billTypeFlag, const std::filesystem::path& clientDir);

}  // namespace qz::client
