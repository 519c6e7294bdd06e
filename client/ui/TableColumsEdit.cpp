/*
 * Builds the modal column-settings window: an editable grid bound to the TableColumns dataset,
 * with five columns (the last two as check boxes) and three buttons. On its first show the window
 * creates a TableColumnsModel for FLayoutName, with default rows taken from FGrid when one is set,
 * and opens it; later shows keep the rows as edited. 保存 and 恢复 close the window as accepted only
 * when the model reports success, and they set saved_ so that FormClose does not cancel.
 * ShowTableColumnsEdit lets only SYS in and shows the form through a runner that can be replaced.
 */
#include "client/ui/TableColumsEdit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/ComFun.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/GridColumnEditors.h"
#include "client/ui/Icons.h"

namespace qz::client {

TfrmTableColumnsEdit::TfrmTableColumnsEdit(ClientDataSet& tableColumns, QWidget* parent)
    : TFrmRoot(parent), ds_(tableColumns) {
    setObjectName(QStringLiteral("frmTableColumnsEdit"));
    SetPosition(FormPosition::ScreenCenter);
    resize(460, 400);

    gridPX_ = new DBGrid(this);
    gridPX_->setObjectName(QStringLiteral("GridPX"));
    gridPX_->setReadOnly(false);
    gridPX_->setRowSelect(false);
    gridPX_->setDataSet(&ds_);
    gridPX_->addColumn(QStringLiteral("XH"), QStringLiteral("序号"), 32);
    gridPX_->addColumn(QStringLiteral("FieldCaption"), QStringLiteral("表格列名称"), 102);
    gridPX_->addColumn(QStringLiteral("Width"), QStringLiteral("宽度"), 71);
    gridPX_->addColumn(QStringLiteral("IsShow"), QStringLiteral("显示"), 96);
    gridPX_->addColumn(QStringLiteral("PrintIsShow"), QStringLiteral("打印"), 85);
    gridPX_->setAutoFitColWidths(true);
    // Indices 3 and 4 count from zero in the addColumn order, so the check boxes edit IsShow and
    // PrintIsShow.
    gridPX_->setItemDelegateForColumn(3, new CheckBoxDelegate(gridPX_));
    gridPX_->setItemDelegateForColumn(4, new CheckBoxDelegate(gridPX_));

    auto* btnOk = new QPushButton(ui::icon(QStringLiteral("save")), QStringLiteral("保存(&S)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk_New"));
    auto* btnCancel = new QPushButton(ui::icon(QStringLiteral("close")), QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel_New"));
    auto* btnHuif = new QPushButton(ui::icon(QStringLiteral("refresh")), QStringLiteral("恢复(&A)"), this);
    btnHuif->setObjectName(QStringLiteral("btnHuif"));
    // Without auto-default, pressing Enter while editing a cell in the grid does not click one of
    // the buttons.
    for (QPushButton* b : {btnOk, btnCancel, btnHuif}) b->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TfrmTableColumnsEdit::btnOk_NewClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmTableColumnsEdit::btnCancel_NewClick);
    connect(btnHuif, &QPushButton::clicked, this, &TfrmTableColumnsEdit::btnHuifClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHuif);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gridPX_);
    layout->addLayout(buttons);
}

void TfrmTableColumnsEdit::FormShow() {
    TFrmRoot::FormShow();
    SetCaption(FCaption);
    if (model_) return;  // shown again after a minimise: the rows stay as edited
    // Without a target grid the defaults are empty, so a layout that has no rows opens with
    // nothing to append.
    model_ = std::make_unique<TableColumnsModel>(ds_, FLayoutName,
                                                 FGrid ? DefaultTableColumns(*FGrid) : std::vector<TableColumnSetting>{});
    // A failure while opening is only shown. The model is kept, so the next show returns early and
    // does not try to open again.
    try {
        model_->open();
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
    }
    gridPX_->setFocus();
}

void TfrmTableColumnsEdit::FormClose(CloseAction& action) {
    if (!saved_ && model_) model_->cancel();  // closing without saving drops the edits
    // The form is only hidden, never destroyed here, because ShowTableColumnsEdit owns it as a
    // local object.
    action = CloseAction::caHide;
}

void TfrmTableColumnsEdit::btnOk_NewClick() {
    // When save() fails the window stays open, so the user can correct the positions and try
    // again.
    if (!model_ || !model_->save()) return;
    saved_ = true;
    accept();
}

void TfrmTableColumnsEdit::btnCancel_NewClick() { reject(); }

void TfrmTableColumnsEdit::btnHuifClick() {
    if (!model_ || !model_->restore()) return;
    saved_ = true;  // nothing left to drop
    accept();
}

TableColumnsRunner& tableColumnsRunner() {
    // The default runner shows the form modally and returns its dialog code; a replacement can
    // return QDialog::Accepted without showing anything.
    static TableColumnsRunner run = [](TfrmTableColumnsEdit& form) { return form.exec(); };
    return run;
}

bool ShowTableColumnsEdit(const QString& layoutName, DBGrid* grid, ClientDataSet& tableColumns) {
    // When Global is null the user is empty and is refused. The name is compared
    // case-insensitively, so "sys" also passes.
    const QString user = Global ? Global->Right.UserCode : QString();
    if (user.compare(QStringLiteral("SYS"), Qt::CaseInsensitive) != 0) {
        showMessage(QStringLiteral("只有SYS用户才有权限设置格式！"));
        return false;
    }
    TfrmTableColumnsEdit form(tableColumns);
    form.FCaption = QStringLiteral("格式");
    form.FLayoutName = layoutName;
    form.FGrid = grid;
    // This is true only after a successful 保存 or 恢复, because those are the only paths that call
    // accept().
    return tableColumnsRunner()(form) == QDialog::Accepted;
}

}  // namespace qz::client
