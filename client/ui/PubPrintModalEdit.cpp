/*
 * Holds the widget-free rules of a print-template record in PubPrintModal and builds the dialog
 * that edits one Pub_PrintModal row through DataBinding objects tied to the shared dataset. The
 * constructor chains the dataset's onNewRecord so a new row gets this editor's defaults after the
 * earlier handler, and the destructor puts that earlier handler back. The file button asks a
 * replaceable open-file function for a path and writes it into FileName. OK posts and applies the
 * changes before closing, Cancel throws away a pending insert or edit, and dataset exceptions are
 * shown in a message box instead of leaving the slot.
 */
#include "client/ui/PubPrintModalEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataBinding.h"
#include "client/dataset/Field.h"
#include "client/ui/Icons.h"

namespace qz::client {

namespace PubPrintModal {

namespace {

QString qtOpenFile(QWidget* owner, const QString& folder, const QStringList& filters) {
    return QFileDialog::getOpenFileName(owner, QStringLiteral("选择打印模板"), folder, filters.join(QStringLiteral(";;")));
}

// A function-local static, so the default dialog exists on first use; setOpenFileDialog swaps this
// same object, and each file-button click reads it afresh.
OpenFileDialog& openFileDialog() {
    static OpenFileDialog dialog = qtOpenFile;
    return dialog;
}

}  // namespace

QStringList documentCaptions() {
    return {QStringLiteral("采购入库单"), QStringLiteral("采购退货单"), QStringLiteral("销售出库单"), QStringLiteral("销售退货单")};
}

QStringList templateFileFilters() {
    return {QStringLiteral("所有文件 (*.*)"), QStringLiteral("Excel 2000 模板 (*.xls)"), QStringLiteral("Excel 2007 模板 (*.xlsx)")};
}

void newRecordDefaults(ClientDataSet& dataSet) {
    dataSet.fieldByName(QStringLiteral("IsParam")).setAsBoolean(false);
    dataSet.fieldByName(QStringLiteral("AllRows")).setAsInteger(10000);
}

void setTemplateFile(ClientDataSet& dataSet, const QString& path) {
    // A whitespace-only path is treated like a cancelled dialog, so the dataset's state is left as
    // it was.
    if (path.trimmed().isEmpty()) return;
    // Only Browse is switched to edit; a pending Insert or Edit keeps its state, so a new row is
    // not turned into an edit of the current one.
    if (dataSet.state() == DataSetState::Browse) dataSet.edit();
    // A relative path is resolved against the working directory before it is stored, so FileName
    // always holds a full path.
    dataSet.fieldByName(QStringLiteral("FileName")).setAsString(QFileInfo(path).absoluteFilePath());
}

OpenFileDialog setOpenFileDialog(OpenFileDialog dialog) {
    // The old function is moved out before the replacement; an empty argument falls back to the Qt
    // dialog, so the stored function is never empty when the button calls it.
    OpenFileDialog previous = std::move(openFileDialog());
    openFileDialog() = dialog ? std::move(dialog) : OpenFileDialog(qtOpenFile);
    return previous;
}

}  // namespace PubPrintModal

namespace {

// Every numeric field gets right alignment and a 120-pixel width cap; the object name is read as
// Latin-1.
QLineEdit* numberEdit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    return e;
}

}  // namespace

TfrmPub_PrintModalEdit::TfrmPub_PrintModalEdit(ClientDataSet* dataSet, QWidget* parent)
    : QDialog(parent), dataSet_(dataSet) {
    setObjectName(QStringLiteral("frmPub_PrintModalEdit"));
    setWindowTitle(QStringLiteral("打印模板设置"));

    objectName_ = new QComboBox(this);
    objectName_->setObjectName(QStringLiteral("RzDBComboBox_ObjectName"));
    // Editable, so a caption that documentCaptions does not list can still be typed into
    // ObjectName.
    objectName_->setEditable(true);
    objectName_->addItems(PubPrintModal::documentCaptions());
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(QStringLiteral("RzDBButtonEdit1"));
    fileName_->setMinimumWidth(320);
    fileButton_ = new QToolButton(this);
    fileButton_->setObjectName(QStringLiteral("RzDBButtonEdit1Button"));
    fileButton_->setIcon(ui::icon("open"));
    fileButton_->setToolTip(QStringLiteral("选择Excel打印模板"));
    masterBegin_ = numberEdit("DBEdit_MasterBegin", this);
    detailRowBegin_ = numberEdit("DBEdit_DetailRowBegin", this);
    allRows_ = numberEdit("DBEdit_AllRows", this);
    isParam_ = new QCheckBox(QStringLiteral("套打方式打印"), this);
    isParam_->setObjectName(QStringLiteral("DBCheckBox_IsParam"));

    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    fileRow->addWidget(fileName_, 1);
    fileRow->addWidget(fileButton_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("单据名称："), objectName_);
    form->addRow(QStringLiteral("Excel打印模板："), fileRow);
    form->addRow(QStringLiteral("主表数据开始行："), masterBegin_);
    form->addRow(QStringLiteral("明细数据开始行："), detailRowBegin_);
    form->addRow(QStringLiteral("数据行数："), allRows_);
    form->addRow(QString(), isParam_);

    btnOk_ = new QPushButton(ui::icon("save"), QStringLiteral("保存(&S)"), this);
    btnOk_->setObjectName(QStringLiteral("btnOk"));
    btnCancel_ = new QPushButton(ui::icon("close"), QStringLiteral("取消(&C)"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk_);
    buttons->addWidget(btnCancel_);
    auto* root = new QVBoxLayout(this);
    root->addLayout(form);
    root->addStretch(1);
    root->addLayout(buttons);

    // Without a dataset no binding or handler is installed: the file button returns at once, and
    // save returns false, so OK never closes the dialog.
    if (dataSet_) {
        // The earlier handler is kept so dsOnNewRecord can run it first and the destructor can
        // restore it; the new lambda captures this, so it must not outlive the dialog.
        inheritedNewRecord = dataSet_->events.onNewRecord;
        dataSet_->events.onNewRecord = [this](ClientDataSet& ds) { dsOnNewRecord(ds); };
        // Each binding ties one control to one field; FileName, IsParam and AllRows are the same
        // fields that setTemplateFile and newRecordDefaults write.
        new DataBinding(objectName_, dataSet_, QStringLiteral("ObjectName"));
        new DataBinding(fileName_, dataSet_, QStringLiteral("FileName"));
        new DataBinding(masterBegin_, dataSet_, QStringLiteral("MasterBegin"));
        new DataBinding(detailRowBegin_, dataSet_, QStringLiteral("DetailRowBegin"));
        new DataBinding(allRows_, dataSet_, QStringLiteral("AllRows"));
        new DataBinding(isParam_, dataSet_, QStringLiteral("IsParam"));
    }
    connect(fileButton_, &QToolButton::clicked, this, &TfrmPub_PrintModalEdit::RzDBButtonEdit1ButtonClick);
    connect(btnOk_, &QPushButton::clicked, this, [this] {
        if (save()) accept();
    });
    connect(btnCancel_, &QPushButton::clicked, this, [this] {
        // Only a pending insert or edit on an open dataset is cancelled; the dialog is rejected in
        // every case.
        if (dataSet_ && dataSet_->state() != DataSetState::Browse && dataSet_->active()) dataSet_->cancel();
        reject();
    });
}

TfrmPub_PrintModalEdit::~TfrmPub_PrintModalEdit() {
    // dataSet_ is a QPointer, so if the dataset is already gone the restore is skipped.
    if (dataSet_) dataSet_->events.onNewRecord = inheritedNewRecord;
}

void TfrmPub_PrintModalEdit::dsOnNewRecord(ClientDataSet& dataSet) {
    // The inherited defaults run first, so this editor's IsParam and AllRows values replace
    // anything the earlier handler set in those fields.
    if (inheritedNewRecord) inheritedNewRecord(dataSet);
    PubPrintModal::newRecordDefaults(dataSet);
}

void TfrmPub_PrintModalEdit::RzDBButtonEdit1ButtonClick() {
    // Nothing is asked without an open dataset; the dialog starts in the application's folder.
    if (!dataSet_ || !dataSet_->active()) return;
    const QString path = PubPrintModal::openFileDialog()(this, QCoreApplication::applicationDirPath(),
                                                          PubPrintModal::templateFileFilters());
    // A cancelled dialog gives an empty path, which setTemplateFile ignores; an exception from
    // edit() or the field write is shown in a message box instead.
    try {
        PubPrintModal::setTemplateFile(*dataSet_, path);
    } catch (const std::exception& e) {
        ShowMessageBox({QString::fromUtf8(e.what()), windowTitle(), MsgButtons::Ok, MsgIcon::Error, this});
    }
}

bool TfrmPub_PrintModalEdit::save() {
    if (!dataSet_) return false;
    try {
        // Posting first moves a pending insert or edit into the change log, so applyUpdates sends
        // it.
        if (dataSet_->state() != DataSetState::Browse) dataSet_->post();
        // applyUpdates(0) allows no errors, and a result above zero counts as failure and keeps
        // the dialog open; with no changes nothing is sent and the save succeeds.
        if (dataSet_->changeCount() > 0 && dataSet_->applyUpdates(0) > 0) return false;
        return true;
    } catch (const std::exception& e) {
        ShowMessageBox({QString::fromUtf8(e.what()), windowTitle(), MsgButtons::Ok, MsgIcon::Error, this});
        return false;
    }
}

}  // namespace qz::client
