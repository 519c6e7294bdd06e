// The export commands of a list window's grid: the pop-up menu `PopOut` with "导出为Excel"
// (`pmnExcel`: legacy Excel, CSV, HTML, RTF or text by the save dialog's entry), "导出为Excel2010"
// (`pmnExcel2010`: an .xlsx workbook) and "导出为SQL文本" (`pmnText`: the whole table as a
// delete-and-insert script, for master data only). Each exports every row of the grid's dataset;
// the save dialog proposes the window's caption as the file name, and a typed extension is not
// appended twice.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qz::client {

class ClientDataSet;
class DBGrid;

// What the save dialog is asked and what it answers: the chosen path and the 1-based index of
// the chosen filter entry.
struct SaveDialogRequest {
    QWidget* owner = nullptr;
    QStringList filters;   // entries such as "Comma separated values (*.csv)"
    QString fileName;      // the proposed name
};
struct SaveDialogChoice {
    QString path;
    int filterIndex = 1;
};
using SaveDialog = std::function<std::optional<SaveDialogChoice>(const SaveDialogRequest&)>;

class GridExportMenu : public QMenu {
    Q_OBJECT
public:
    // window: the list window whose caption names the file and decides the SQL export.
    GridExportMenu(DBGrid& grid, QWidget* window, QWidget* parent = nullptr);

    // The list's database table (`FTableName`), needed by the SQL export.
    void setTableName(const QString& tableName) { tableName_ = tableName; }
    const QString& tableName() const { return tableName_; }
    // The scratch dataset the SQL export reads the table through; by default the data module's
    // `Tmp`.
    void setScratchDataSet(ClientDataSet* dataSet) { scratch_ = dataSet; }

    QAction* excelAction() const { return excel_; }
    QAction* excel2010Action() const { return excel2010_; }
    QAction* sqlTextAction() const { return sqlText_; }

    // The commands; each answers whether a file was written.
    bool exportExcel();
    bool exportExcel2010();
    bool exportSqlText();

    // The dialog that asks for the file (by default a Qt save dialog); tests replace it. Answers
    // the previous one.
    static SaveDialog setSaveDialog(SaveDialog dialog);

private:
    bool hasRows() const;  // else "没有数据,不能导出！"
    QString caption() const;
    std::optional<SaveDialogChoice> askFile(const QStringList& filters) const;

    DBGrid& grid_;
    QPointer<QWidget> window_;
    QString tableName_;
    QPointer<ClientDataSet> scratch_;
    QAction* excel_;
    QAction* excel2010_;
    QAction* sqlText_;
};

}  // namespace qz::client
