// TFrmExportSQL "数据导出为SQL文本": writes the ticked tables of the account set as a SQL script
// file on the workstation (the script format of the server's backup).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "client/ui/FrmRoot.h"
#include "client/dataset/ClientDataSet.h"  // complete for the menu's QPointer member
#include "client/ui/GridExportMenu.h"

class QListWidget;
class QPushButton;

namespace qz::client {

class ClientDataSet;
class TData;

// The names of the server's answer ("A|B|C") the export offers: not those containing "MSys",
// "vi_", "rpt_" or "DY", not QY3 and QY1, and never the password table.
QStringList ExportableTableNames(const QString& answer);
// "导出数据_YYYYMMDDHHMMSS".
QString ExportFileName(const QDateTime& now);

class TFrmExportSQL : public TFrmRoot {
    Q_OBJECT
public:
    explicit TFrmExportSQL(TData& data, QWidget* parent = nullptr);

    QListWidget* QBTables;
    QPushButton* Button3;  // 全选
    QPushButton* Button4;  // 全不选
    QPushButton* Button5;  // 导出数据
    QPushButton* Button1;  // 关闭

    void FormCreate() override;
    void Button3Click() { setAllTicked(true); }
    void Button4Click() { setAllTicked(false); }
    // Answers the file written, or "" when the user cancelled or a table could not be read.
    QString Button5Click();
    void Button1Click() { Close(); }

    QStringList TickedTables() const;

    // The dialog that asks for the file (by default a save dialog in the user's documents folder);
    // tests replace it. Answers the previous one.
    static SaveDialog setSaveDialog(SaveDialog dialog);

private:
    void setAllTicked(bool ticked);

    TData& data_;
};

}  // namespace qz::client
