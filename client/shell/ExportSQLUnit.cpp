/*
 * Exports chosen tables as a SQL text script. FormCreate asks the server for table names, lists
 * those that ExportableTableNames passes as checkable items, and ticks them all. 导出数据 asks for a
 * file through a replaceable save dialog and dumps each ticked table into one script through the
 * scratch dataset Tmp. The script is saved only after every table is dumped.
 */
#include "client/shell/ExportSQLUnit.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "client/core/ClientScriptDataset.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/GridExport.h"
#include "client/ui/WaitCursor.h"
#include "common/SqlScript.h"

namespace qz::client {

namespace {

// The server keeps the password hashes there and refuses every client statement that names it.
const QString kPasswordTable = QStringLiteral("AppUserPassword");

// The default dialog opens in the documents folder with the suggested name. A cancel gives an
// empty path, which becomes no choice; any chosen path reports filter 1.
std::optional<SaveDialogChoice> askWithQtDialog(const SaveDialogRequest& request) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(request.owner, QString(), folder + u'/' + request.fileName,
                                                      request.filters.join(QStringLiteral(";;")));
    if (path.isEmpty()) return std::nullopt;
    return SaveDialogChoice{path, 1};
}

// The dialog is a function-local static, so setSaveDialog can swap it for the whole program.
SaveDialog& saveDialog() {
    static SaveDialog dialog = askWithQtDialog;
    return dialog;
}

}  // namespace

// The answer is split on '|'. Empty pieces are dropped, as are names containing MSys, vi_, rpt_ or
// DY (case-sensitive), exactly QY1 or QY3, and the password table in any case. Example:
// "Goods|vi_Stock||QY1|appuserpassword" gives ["Goods"].
QStringList ExportableTableNames(const QString& answer) {
    QStringList out;
    if (answer.isEmpty()) return out;
    for (const QString& name : answer.split(u'|')) {
        if (name.isEmpty()) continue;
        if (name.contains(QStringLiteral("MSys")) || name.contains(QStringLiteral("vi_")) ||
            name.contains(QStringLiteral("rpt_")) || name.contains(QStringLiteral("DY")))
            continue;
        if (name == QStringLiteral("QY3") || name == QStringLiteral("QY1")) continue;
        if (name.compare(kPasswordTable, Qt::CaseInsensitive) == 0) continue;
        out << name;
    }
    return out;
}

QString ExportFileName(const QDateTime& now) {
    // The timestamp runs from year to second in fourteen digits, so exports a second apart get
    // different names.
    return QStringLiteral("导出数据_") + now.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// A null dialog restores the Qt one. The previous dialog is returned so the caller can put it
// back.
SaveDialog TFrmExportSQL::setSaveDialog(SaveDialog dialog) {
    SaveDialog previous = std::move(saveDialog());
    saveDialog() = dialog ? std::move(dialog) : SaveDialog(askWithQtDialog);
    return previous;
}

TFrmExportSQL::TFrmExportSQL(TData& data, QWidget* parent) : TFrmRoot(parent), data_(data) {
    setObjectName(QStringLiteral("FrmExportSQL"));
    SetCaption(QStringLiteral("数据导出为SQL文本"));
    SetPosition(FormPosition::ScreenCenter);
    QBTables = new QListWidget(this);
    QBTables->setObjectName(QStringLiteral("QBTables"));
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    Button3 = button("Button3", QStringLiteral("全选"));
    Button4 = button("Button4", QStringLiteral("全不选"));
    Button5 = button("Button5", QStringLiteral("导出数据"));
    Button1 = button("Button1", QStringLiteral("关闭"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {Button3, Button4, Button5, Button1}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(QBTables, 1);
    layout->addLayout(buttons);
    setFixedSize(420, 360);
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TFrmExportSQL::FormCreate() {
    QBTables->clear();
    const QString answer = QString::fromStdString(data_.cn.call("GetTableNames", {}).result.asText());
    for (const QString& name : ExportableTableNames(answer)) {
        auto* item = new QListWidgetItem(name, QBTables);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    // Every listed table starts ticked.
    Button3Click();
}

void TFrmExportSQL::setAllTicked(bool ticked) {
    for (int i = 0; i < QBTables->count(); ++i) QBTables->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

QStringList TFrmExportSQL::TickedTables() const {
    QStringList out;
    for (int i = 0; i < QBTables->count(); ++i)
        if (QBTables->item(i)->checkState() == Qt::Checked) out << QBTables->item(i)->text();
    return out;
}

QString TFrmExportSQL::Button5Click() {
    SaveDialogRequest request;
    request.owner = this;
    request.filters = {QStringLiteral("文本文件(*.txt)")};
    request.fileName = ExportFileName(QDateTime::currentDateTime());
    const auto choice = saveDialog()(request);
    // A cancelled or empty choice exports nothing and returns an empty path.
    if (!choice || choice->path.isEmpty()) return {};
    // A name typed with its extension does not get a second one.
    const QString path = withExtension(choice->path, QStringLiteral("txt"));

    ClientDataSet* scratch = data_.findDataSet(QStringLiteral("Tmp"));
    // Without the Tmp dataset the export returns empty and shows no message.
    if (!scratch) return {};
    std::vector<std::string> script;
    try {
        WaitCursor wait;
        ClientScriptDataset rows(*scratch);
        // All ticked tables append to one script in list order. Nothing is saved until every table
        // is dumped.
        for (const QString& table : TickedTables()) DumpTableAsSql(rows, table.toStdString(), script, 0);
        // The scratch dataset is closed on success and on error alike.
        scratch->close();
        SaveScript(script, path.toStdString());
    } catch (const std::exception& e) {
        scratch->close();
        showMessage(QString::fromUtf8(e.what()));
        return {};
    }
    ShowMessageBox({QStringLiteral("导出完成！"), QStringLiteral("信息"), MsgButtons::Ok, MsgIcon::Information, this});
    // The returned path has .txt added when it was missing. It is empty on every path that
    // exported nothing.
    return path;
}

}  // namespace qz::client
