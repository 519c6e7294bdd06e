/*
 * Builds the goods filter dialog over an ItemFilterModel and keeps one instance for the whole run.
 * The grid edits the model's rows, with pick lists in the link-word and comparison columns. OK
 * asks the model for the condition and stores it, with its readable form, before accepting.
 * ShowItemFilterDialog clears both texts, runs the dialog through the replaceable runner and
 * reports acceptance, and the picker turns that into a PickResult.
 */
#include "client/ui/FilterDlg_New.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/MessageSink.h"
#include "client/ui/DBGrid.h"
#include "client/ui/GridColumnEditors.h"
#include "client/ui/Icons.h"
#include "client/ui/WindowBaseHooks.h"

namespace qz::client {

TdlgFilter_New::TdlgFilter_New(QWidget* parent) : TFrmRoot(parent) {
    setObjectName(QStringLiteral("dlgFilter_New"));
    SetCaption(QStringLiteral("选择货品"));
    SetPosition(FormPosition::ScreenCenter);
    resize(420, 160);
    setWindowIcon(ui::icon(QStringLiteral("filter")));

    dgTable_ = new DBGrid(this);
    dgTable_->setObjectName(QStringLiteral("dgTable"));
    dgTable_->setReadOnly(false);
    dgTable_->setRowSelect(false);
    dgTable_->setDataSet(&model_.rows());
    // The delegates below are set by column index, 0 for flag and 2 for BJGX, so adding or moving
    // a column here shifts which column gets which pick list.
    dgTable_->addColumn(QStringLiteral("flag"), QStringLiteral("逻辑"), 60);
    dgTable_->addColumn(QStringLiteral("MC"), QStringLiteral("名称"), 110).setReadOnly(true);
    dgTable_->addColumn(QStringLiteral("BJGX"), QStringLiteral("比较关系"), 80);
    dgTable_->addColumn(QStringLiteral("SZ"), QStringLiteral("数值"), 140);
    dgTable_->setItemDelegateForColumn(0, new PickListDelegate(ItemFilterModel::linkWords(), dgTable_));
    dgTable_->setItemDelegateForColumn(2, new PickListDelegate(ItemFilterModel::comparisons(), dgTable_));

    auto* btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setIcon(ui::icon(QStringLiteral("save")));
    auto* btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setIcon(ui::icon(QStringLiteral("close")));
    // No default button is set, so the root form's Enter handling turns Enter into Tab here rather
    // than pressing OK.
    for (QPushButton* b : {btnOk, btnCancel}) b->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, &TdlgFilter_New::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dgTable_);
    layout->addLayout(buttons);
}

void TdlgFilter_New::FormShow() {
    TFrmRoot::FormShow();
    dgTable_->setFocus();
    // The value column (3) of the current row takes the focus; with no current row (row -1) it
    // falls back to row 0.
    const QModelIndex value = dgTable_->model()->index(std::max(0, dgTable_->currentIndex().row()), 3);
    dgTable_->setCurrentIndex(value);
}

void TdlgFilter_New::btnOkClick() {
    QString refusal;
    QString shown;
    const auto condition = model_.condition(&refusal, &shown);
    // The model fills refusal whenever it gives no condition; the dialog stays open so the row can
    // be corrected.
    if (!condition) {
        ShowMessageBox({refusal, windowTitle(), MsgButtons::Ok, MsgIcon::Warning});
        return;
    }
    FFilterText = *condition;
    FShownText = shown;
    accept();
}

TdlgFilter_New& dlgFilter_New() {
    static TdlgFilter_New* dialog = [] {
        auto* d = new TdlgFilter_New;
        // The post routine runs while QCoreApplication is destroyed and frees the dialog then.
        qAddPostRoutine([] { delete &dlgFilter_New(); });
        return d;
    }();
    return *dialog;
}

ItemFilterRunner& itemFilterRunner() {
    static ItemFilterRunner run = [](TdlgFilter_New& dialog) { return ExecModal(dialog); };
    return run;
}

bool ShowItemFilterDialog() {
    TdlgFilter_New& dialog = dlgFilter_New();
    // Both are cleared first, so a cancelled run leaves no condition behind from an earlier OK.
    dialog.FFilterText.clear();
    dialog.FShownText.clear();
    return itemFilterRunner()(dialog) == QDialog::Accepted;
}

std::optional<PickResult> TItemFilterPicker::pick(const PickRequest&) {
    if (!ShowItemFilterDialog()) return std::nullopt;
    // The condition is kept as the pick's IDs; the control shows what the clerk chose.
    return PickResult{dlgFilter_New().FFilterText, dlgFilter_New().FShownText};
}

}  // namespace qz::client
