/*
 * Imports worksheets of an Excel file into one server table through a modal dialog. The
 * constructor builds a three-column grid that pairs each database field with an Excel column
 * title, plus a sheet checklist, progress bar and buttons, while `import_` holds the field list,
 * workbook and titles. `FormShow` loads the field map and fills the grid. The open button picks a
 * file through the replaceable import dialog, fills the title combo, pre-matches titles and lists
 * the sheets. Clicking a title cell places an editable combo over it, and the transfer button
 * checks the mapping, applies it and runs the import with progress reports; `ShowExcelImport`
 * confirms, validates and runs the dialog modally.
 */
#include "client/ui/FrmTranExcel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "client/core/MessageSink.h"
#include "client/ui/FileDialogs.h"
#include "client/ui/Icons.h"
#include "common/RemoteConnection.h"

namespace qz::client {

namespace {

// Default picker: it accepts only an existing file and starts in the request's folder, or in
// `FileDialogFolder()` when none is given. Cancelling or selecting nothing returns an empty
// string, and only a real choice is remembered.
QString qtImportDialog(const ImportDialogRequest& r) {
    QFileDialog dialog(r.owner, QString(), r.startDir.isEmpty() ? FileDialogFolder() : r.startDir);
    dialog.setObjectName(QStringLiteral("ImportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(r.filters);
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    RememberFileDialogChoice(dialog.selectedFiles().first());
    return dialog.selectedFiles().first();
}

// The picker in use lives in this function-local static, which starts as `qtImportDialog` on first
// use and is replaced through `setImportDialog`.
ImportDialogFn& importDialog() {
    static ImportDialogFn dialog = qtImportDialog;
    return dialog;
}

// A message box with only an OK button; the caption defaults to 提示 and the icon to none.
void inform(const QString& text, MsgIcon icon = MsgIcon::None, const QString& caption = QStringLiteral("提示")) {
    ShowMessageBox({text, caption, MsgButtons::Ok, icon, nullptr});
}

void showError(const QString& text) { inform(text, MsgIcon::Error, QStringLiteral("错误")); }

// Disables the window's buttons while a long step runs and lets pending messages through.
class BusyWindow {
public:
    // The whole window is disabled, which blocks input to every control during the step. The wait
    // cursor is pushed here and popped in the destructor, so an exception leaving the scope still
    // restores both.
    explicit BusyWindow(QWidget* w) : window_(w) {
        window_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyWindow() {
        QApplication::restoreOverrideCursor();
        // The `QPointer` becomes null if the window is destroyed while events are processed, and
        // then re-enabling is skipped.
        if (window_) window_->setEnabled(true);
    }

private:
    QPointer<QWidget> window_;
};

}  // namespace

// Installs a new picker and returns the one it replaced, so a caller can put it back later.
// Passing an empty function reinstalls the Qt dialog.
ImportDialogFn TFrmTranExcel::setImportDialog(ImportDialogFn dialog) {
    ImportDialogFn previous = std::move(importDialog());
    importDialog() = dialog ? std::move(dialog) : ImportDialogFn(qtImportDialog);
    return previous;
}

TFrmTranExcel::TFrmTranExcel(wire::RemoteConnection& server, const QString& systemName, const QString& tableName,
                             bool hasId, bool billTypeFlag, const std::filesystem::path& clientDir, QWidget* parent)
    : TFrmRoot(parent),
      import_(std::make_unique<ExcelImport>(server, systemName, tableName, hasId, billTypeFlag, clientDir)) {
    setObjectName(QStringLiteral("FrmTranExcel"));
    SetCaption(QStringLiteral("从EXCEL文件导入数据库"));
    setWindowIcon(ui::icon(QStringLiteral("import")));
    resize(620, 520);

    ButtonOpenExcel = new QPushButton(ui::icon(QStringLiteral("open")), QStringLiteral("1.选择源Excel文件"), this);
    ButtonOpenExcel->setObjectName(QStringLiteral("ButtonOpenExcel"));
    ButtonTrans = new QPushButton(ui::icon(QStringLiteral("import")), QStringLiteral("2.导入数据到数据库"), this);
    ButtonTrans->setObjectName(QStringLiteral("ButtonTrans"));
    Button1 = new QPushButton(ui::icon(QStringLiteral("close")), QStringLiteral("关闭"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    // Column 0 holds the row number, 1 the database field name and 2 the chosen Excel title. No
    // cell is edited in place: column 2 changes only through `CombTrans`.
    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QString(), QStringLiteral("源字段名"), QStringLiteral("对应的Excel字段")});
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setColumnWidth(0, 40);
    StringGrid1->setColumnWidth(1, 150);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->verticalHeader()->setDefaultSectionSize(22);

    // The combo's parent is the viewport, because `visualItemRect` gives viewport coordinates and
    // the combo must land exactly on the cell. The event filter sees it lose focus.
    CombTrans = new QComboBox(StringGrid1->viewport());
    CombTrans->setObjectName(QStringLiteral("CombTrans"));
    CombTrans->setEditable(true);
    CombTrans->hide();
    CombTrans->installEventFilter(this);

    QBTables = new QListWidget(this);
    QBTables->setObjectName(QStringLiteral("QBTables"));
    CheckBox1 = new QCheckBox(QStringLiteral("全选"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    ProgressBarExport = new QProgressBar(this);
    ProgressBarExport->setObjectName(QStringLiteral("ProgressBarExport"));
    ProgressBarExport->setRange(1, 100);
    ProgressBarExport->setValue(1);
    LabelInfor = new QLabel(this);
    LabelInfor->setObjectName(QStringLiteral("LabelInfor"));

    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setMaximumHeight(64);
    Memo2->setStyleSheet(QStringLiteral("color: red;"));
    Memo2->setPlainText(QStringLiteral("“源字段名”是数据库中要导入的字段，“对应的Excel字段”是Excel表格第一行中与之对应的列标题。"
                                       "单击“对应的Excel字段”一栏可以选择列标题，留空的字段不导入；第一个字段是关键字段，不能为空。"));

    auto* sheets = new QVBoxLayout;
    sheets->addWidget(new QLabel(QStringLiteral("工作表"), this));
    sheets->addWidget(QBTables);
    sheets->addWidget(CheckBox1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(StringGrid1, 3);
    middle->addLayout(sheets, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonOpenExcel);
    buttons->addWidget(ButtonTrans);
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle);
    layout->addWidget(Memo2);
    layout->addWidget(LabelInfor);
    layout->addWidget(ProgressBarExport);
    layout->addLayout(buttons);

    connect(ButtonOpenExcel, &QPushButton::clicked, this, &TFrmTranExcel::ButtonOpenExcelClick);
    connect(ButtonTrans, &QPushButton::clicked, this, &TFrmTranExcel::ButtonTransClick);
    connect(Button1, &QPushButton::clicked, this, &TFrmTranExcel::Button1Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TFrmTranExcel::CheckBox1Click);
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TFrmTranExcel::StringGrid1MouseDown);
    // Picking a list entry commits it at once. Typed text commits when focus leaves the combo or
    // when the transfer button runs.
    connect(CombTrans, &QComboBox::activated, this, [this] { CombTransExit(); });
}

TFrmTranExcel::~TFrmTranExcel() = default;

// Runs on every show, so the field map is reloaded and the grid rebuilt, which clears earlier
// title choices. A load failure is reported and the grid is still filled from whatever `items()`
// holds.
void TFrmTranExcel::FormShow() {
    TFrmRoot::FormShow();
    LabelInfor->clear();
    try {
        import_->LoadFieldMap();
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
    }
    FillGrid();
}

// Grid rows follow the item order one to one, so the titles later handed to `ApplyMapping` line up
// with the items.
void TFrmTranExcel::FillGrid() {
    const auto& items = import_->items();
    StringGrid1->setRowCount(int(items.size()));
    for (int i = 0; i < int(items.size()); ++i) {
        StringGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
        StringGrid1->setItem(i, 1, new QTableWidgetItem(items[std::size_t(i)].Name));
        StringGrid1->setItem(i, 2, new QTableWidgetItem(QString()));
    }
}

// `CombTransExit` returns early once the combo is hidden, so hiding it here drops an unfinished
// typed edit instead of writing it.
void TFrmTranExcel::FormClose(CloseAction& action) {
    CombTrans->hide();
    TFrmRoot::FormClose(action);
}

void TFrmTranExcel::ButtonOpenExcelClick() {
    inform(QStringLiteral("源Excel表格格式请看安装目录下面的《数据导入模板.xls》"), MsgIcon::Information);
    // The cursor pushed here is popped on every path: cancel, a failed open and normal completion.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = importDialog()({this, QCoreApplication::applicationDirPath(),
                                         {QStringLiteral("Excel 工作表 (*.xls *.xlsx)"), QStringLiteral("Excel 模板 (*.xlt)")},
                                         QStringLiteral("xls")});
    if (path.isEmpty()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    try {
        import_->OpenWorkbook(path);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        showError(QString::fromUtf8(e.what()));
        return;
    }
    // The list starts with an empty entry, then the workbook's titles in order.
    CombTrans->clear();
    CombTrans->addItem(QString());  // a field left without a title is not imported
    CombTrans->addItems(import_->titleTexts());
    const auto& items = import_->items();
    // The loop stops at whichever is smaller, the item count or the row count, since the two can
    // differ. Only a non-empty match overwrites a cell, and the other cells keep their text.
    for (int i = 0; i < int(items.size()) && i < StringGrid1->rowCount(); ++i) {
        const QString title = import_->MatchingTitle(items[std::size_t(i)]);
        if (!title.isEmpty()) StringGrid1->item(i, 2)->setText(title);
    }
    QBTables->clear();
    for (const QString& name : import_->sheetNames()) {
        auto* item = new QListWidgetItem(name, QBTables);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Only the first sheet starts ticked, whatever the state of `CheckBox1`.
    if (QBTables->count() > 0) {
        QBTables->item(0)->setCheckState(Qt::Checked);
        QBTables->setCurrentRow(0);
    }
    QApplication::restoreOverrideCursor();
}

// Only title cells open the editor. Example: a click on row 3, column 2 stores `combRow_` = 3 and
// sizes the combo to that cell. A cell text missing from the list is shown as edit text rather
// than lost.
void TFrmTranExcel::StringGrid1MouseDown(int row, int column) {
    if (column != 2 || row < 0 || row >= StringGrid1->rowCount()) return;
    QTableWidgetItem* cell = StringGrid1->item(row, column);
    combRow_ = row;
    StringGrid1->setCurrentCell(row, column);
    CombTrans->setGeometry(StringGrid1->visualItemRect(cell));
    const int at = CombTrans->findText(cell->text());
    if (at >= 0) CombTrans->setCurrentIndex(at);
    else CombTrans->setEditText(cell->text());
    CombTrans->show();
    CombTrans->setFocus(Qt::MouseFocusReason);
}

// Writes the trimmed text to the remembered row, then clears `combRow_` and hides the combo. The
// visibility check makes later calls return early, so a commit from `activated` followed by a
// focus-out writes only once.
void TFrmTranExcel::CombTransExit() {
    if (!CombTrans->isVisible()) return;
    if (combRow_ >= 0 && combRow_ < StringGrid1->rowCount()) StringGrid1->item(combRow_, 2)->setText(CombTrans->currentText().trimmed());
    combRow_ = -1;
    CombTrans->hide();
}

bool TFrmTranExcel::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the combo writes its title; opening its own list is not leaving it.
    if (watched == CombTrans && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !CombTrans->view()->isVisible())
        CombTransExit();
    // The event is never consumed, so the combo still handles its own focus-out.
    return TFrmRoot::eventFilter(watched, event);
}

// Sets every sheet to the box's new state; single ticks may differ from the box afterwards.
void TFrmTranExcel::CheckBox1Click() {
    const Qt::CheckState state = CheckBox1->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < QBTables->count(); ++i) QBTables->item(i)->setCheckState(state);
}

void TFrmTranExcel::Button1Click() { Close(); }

void TFrmTranExcel::ButtonTransClick() {
    // Commits a combo edit that is still open, so it counts in the mapping.
    CombTransExit();
    if (!import_->hasWorkbook() || import_->titles().empty()) {
        inform(QStringLiteral("选择源Excel文件"));
        return;
    }
    // Row 0 is the key field and must have a title.
    if (StringGrid1->rowCount() == 0 || StringGrid1->item(0, 2)->text().isEmpty()) {
        inform(QStringLiteral("第一个字段是关键字段，不能为空！"));
        return;
    }
    QStringList chosen;
    // One entry per row, where an empty string means the field is not imported.
    for (int i = 0; i < StringGrid1->rowCount(); ++i) chosen << StringGrid1->item(i, 2)->text();
    import_->ApplyMapping(chosen);
    std::vector<bool> ticked;
    for (int i = 0; i < QBTables->count(); ++i) ticked.push_back(QBTables->item(i)->checkState() == Qt::Checked);

    // The callback runs per imported row. It sets the maximum to the sheet's row count, at least 1
    // to keep the range valid, and the value to the current row; for example, row 40 of a 250-row
    // sheet shows 40 of 250. `processEvents` excludes user input, so the label and bar repaint
    // while the window stays disabled.
    ProgressBarExport->setMinimum(1);
    ExcelImportResult result;
    try {
        // `busy` ends with the try block, so the window is enabled and the cursor restored before
        // any error box appears.
        BusyWindow busy(this);
        result = import_->Run(ticked, [this](const QString& sheet, int rows, int row) {
            ProgressBarExport->setMaximum(std::max(rows, 1));
            ProgressBarExport->setValue(row);
            LabelInfor->setText(QStringLiteral("正在导入工作表：%1，共%2条，正在导入第%3条！").arg(sheet).arg(rows).arg(row));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const std::exception& e) {
        showError(QString::fromUtf8(e.what()));
        return;
    }
    // The result is kept even on a rollback. A rollback shows the server's message first, and the
    // summary follows in both cases.
    lastResult_ = result;
    if (result.rolledBack)
        showError(QStringLiteral("导入失败，原有资料未作任何改动：\n") + result.serverMessage);
    inform(result.summary(), MsgIcon::Information);
}

// Asks for confirmation before checking the names. For tables yg and hp, matched ignoring case,
// the question names the data being cleared. The form has no parent, runs modally and is deleted
// afterwards; deleting through the `QPointer` does nothing if the form already freed itself on
// close.
void ShowExcelImport(wire::RemoteConnection& server, const QString& systemName, const QString& tableName, bool hasId,
                     bool billTypeFlag, const std::filesystem::path& clientDir) {
    QString question = QStringLiteral("本次操作将清除以前的资料，继续吗？");
    if (tableName.compare(u"yg", Qt::CaseInsensitive) == 0) question = QStringLiteral("本次操作将清除以前的【员工资料】，继续吗？");
    else if (tableName.compare(u"hp", Qt::CaseInsensitive) == 0) question = QStringLiteral("本次操作将清除以前的【货品资料】，继续吗？");
    if (ShowMessageBox({question, QStringLiteral("询问"), MsgButtons::YesNo, MsgIcon::Question, nullptr}) != MsgAnswer::Yes) return;
    if (systemName.isEmpty()) {
        showError(QStringLiteral("导入的系统名称不能为空！"));
        return;
    }
    if (tableName.isEmpty()) {
        showError(QStringLiteral("导入的表名不能为空！"));
        return;
    }
    QPointer<TFrmTranExcel> form = new TFrmTranExcel(server, systemName, tableName, hasId, billTypeFlag, clientDir);
    form->exec();
    delete form.data();
}

}  // namespace qz::client
