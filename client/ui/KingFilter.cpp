/*
 * TKingFilter is a fixed-size dialog whose combo boxes and list mirror a KingFilterModel: each
 * button first copies the editors into the model with takeEditors, calls one model operation, then
 * redraws from the model through showOperators and showLines. TKingFilterDialog ties the filter to
 * a dataset: SetDataSet swaps the dataset's record filter for the shared one and keeps the
 * previous handler, and Execute builds a model over the dataset and its grid's fields, shows the
 * dialog through the replaceable runner and applies the lines only on confirmation.
 */
#include "client/ui/KingFilter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/Icons.h"
#include "client/ui/KingFilterCondition.h"
#include "client/ui/WindowBaseHooks.h"

namespace qz::client {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    // With autoDefault off no button becomes the dialog's default, so Enter in an editor presses
    // none of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TKingFilter::TKingFilter(KingFilterModel& model, const QString& caption, QWidget* parent)
    : TFrmRoot(parent), model_(model) {
    setObjectName(QStringLiteral("KingFilter"));
    SetCaption(caption);
    SetPosition(FormPosition::ScreenCenter);
    setFixedSize(498, 266);
    setWindowIcon(ui::icon(QStringLiteral("filter")));

    cbLink_ = new QComboBox(this);
    cbLink_->setObjectName(QStringLiteral("cbLink"));
    // The items are added in link-code order, because takeEditors and lbFilterDblClick treat the
    // combo index as the link code.
    cbLink_->addItems({KingFilterModel::linkCaption(kKingLinkAnd), KingFilterModel::linkCaption(kKingLinkOr)});
    cbLink_->setGeometry(8, 12, 64, 24);

    cbFields_ = new QComboBox(this);
    cbFields_->setObjectName(QStringLiteral("cbFields"));
    // The combo index must match the index into model_.fields(), since cbFieldsChange hands
    // currentIndex to chooseField.
    for (const auto& f : model_.fields()) cbFields_->addItem(f.title, f.fieldName);
    cbFields_->setGeometry(76, 12, 120, 24);

    cbConditions_ = new QComboBox(this);
    cbConditions_->setObjectName(QStringLiteral("cbConditions"));
    cbConditions_->setGeometry(200, 12, 100, 24);

    cbValue_ = new QComboBox(this);
    cbValue_->setObjectName(QStringLiteral("cbValue"));
    cbValue_->setEditable(true);
    // A typed value is not added to the list, which holds only the values the model offers.
    cbValue_->setInsertPolicy(QComboBox::NoInsert);
    cbValue_->setGeometry(304, 12, 186, 24);

    lbFilter_ = new QListWidget(this);
    lbFilter_->setObjectName(QStringLiteral("lbFilter"));
    lbFilter_->setGeometry(8, 44, 378, 212);

    auto* btNew = button(this, "btNew", QStringLiteral("添加条件"), {394, 44, 96, 26});
    auto* btDel = button(this, "btDel", QStringLiteral("删除条件"), {394, 76, 96, 26});
    auto* btClear = button(this, "btClear", QStringLiteral("清除条件"), {394, 108, 96, 26});
    auto* btReplace = button(this, "btReplace", QStringLiteral("替换条件"), {394, 140, 96, 26});
    auto* btOk = button(this, "btOk", QStringLiteral("确    定"), {394, 196, 96, 26});
    auto* btCancel = button(this, "btCancel", QStringLiteral("取    消"), {394, 228, 96, 26});

    connect(cbFields_, &QComboBox::activated, this, [this] { cbFieldsChange(); });
    connect(cbConditions_, &QComboBox::activated, this,
            [this](int i) { model_.chooseOperator(cbConditions_->itemData(i).toInt()); });
    connect(lbFilter_, &QListWidget::currentRowChanged, this, [this](int row) { model_.select(row); });
    connect(lbFilter_, &QListWidget::itemDoubleClicked, this, [this] { lbFilterDblClick(); });
    connect(btNew, &QPushButton::clicked, this, &TKingFilter::btNewClick);
    connect(btDel, &QPushButton::clicked, this, &TKingFilter::btDelClick);
    connect(btClear, &QPushButton::clicked, this, &TKingFilter::btClearClick);
    connect(btReplace, &QPushButton::clicked, this, &TKingFilter::btReplaceClick);
    connect(btOk, &QPushButton::clicked, this, &TKingFilter::btOkClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    cbFields_->setCurrentIndex(model_.fieldIndex());
    showOperators();
    showLines();
}

void TKingFilter::showOperators() {
    cbConditions_->clear();
    for (int code : model_.operators()) cbConditions_->addItem(kingOperatorCaption(code), code);
    cbConditions_->setEnabled(model_.operatorsEnabled());
    cbConditions_->setCurrentIndex(cbConditions_->findData(model_.operatorCode()));
    // The typed value is saved first because clearing an editable combo box also clears its edit
    // text.
    const QString typed = model_.value;
    cbValue_->clear();
    cbValue_->addItems(model_.values());
    cbValue_->setEditText(typed);
}

void TKingFilter::showLines() {
    lbFilter_->clear();
    for (int i = 0; i < int(model_.lines().size()); ++i) lbFilter_->addItem(model_.lineText(i));
    lbFilter_->setCurrentRow(model_.selected());
}

void TKingFilter::takeEditors() {
    // Any index other than the Or code, including -1 for no selection, becomes And.
    model_.link = cbLink_->currentIndex() == kKingLinkOr ? kKingLinkOr : kKingLinkAnd;
    model_.chooseOperator(cbConditions_->currentData().toInt());
    model_.value = cbValue_->currentText();
}

void TKingFilter::cbFieldsChange() {
    // The value is stored before chooseField so that showOperators can put it back into the new
    // value list.
    model_.value = cbValue_->currentText();
    model_.chooseField(cbFields_->currentIndex());
    showOperators();
}

void TKingFilter::btNewClick() {
    takeEditors();
    // The list is redrawn only when the model accepted the line; otherwise it stays as it was.
    if (model_.addLine()) showLines();
}

void TKingFilter::btDelClick() {
    model_.deleteLine();
    showLines();
}

void TKingFilter::btClearClick() {
    model_.clearLines();
    showLines();
}

void TKingFilter::btReplaceClick() {
    takeEditors();
    if (model_.replaceLine()) showLines();
}

void TKingFilter::btOkClick() {
    takeEditors();
    // When the model refuses, the dialog stays open with the editors as typed.
    if (!model_.confirm()) return;
    accept();
}

void TKingFilter::lbFilterDblClick() {
    model_.loadLine(lbFilter_->currentRow());
    // The chosen line is loaded into the model first, then each editor is set from it;
    // showOperators must follow cbFields_ so the operator list fits the line's field.
    cbLink_->setCurrentIndex(model_.link);
    cbFields_->setCurrentIndex(model_.fieldIndex());
    showOperators();
    cbValue_->setEditText(model_.value);
}

// ---- the component ---------------------------------------------------------------------------

TKingFilterDialog::Runner& TKingFilterDialog::runner() {
    // The runner is static, so a replacement installed by a test applies to every later Execute.
    static Runner run = [](TKingFilter& dialog) { return ExecModal(dialog) == QDialog::Accepted; };
    return run;
}

void TKingFilterDialog::SetDataSet(ClientDataSet* dataSet) {
    // Rebinding the same dataset returns early; otherwise the shared filter would be saved as its
    // own previous handler.
    if (dataSet == dataSet_) return;
    if (dataSet_) {
        // The previous dataset gets back its handler and filtered state before the new one is
        // taken.
        dataSet_->setOnFilterRecord(savedFilterRecord_);
        dataSet_->setFiltered(savedFiltered_);
    }
    dataSet_ = dataSet;
    if (!dataSet_) return;
    savedFilterRecord_ = dataSet_->events.onFilterRecord;
    savedFiltered_ = dataSet_->filtered();
    // Only the handler is replaced here; the filtered state changes when ApplyKingFilter runs
    // after a confirmed Execute.
    BindKingFilter(*dataSet_);
}

bool TKingFilterDialog::Execute() {
    if (!dataSet_) throw DataSetError("未设置数据集!");
    KingFilterModel model(*dataSet_, gridFieldChoices(DBGridEH, dataSet_));
    TKingFilter dialog(model, Title);
    if (!runner()(dialog)) return false;
    // Cancelling leaves both the stored lines and the dataset's filtering as they were.
    ApplyKingFilter(*dataSet_, model.lines());
    return true;
}

// A null dataset makes Execute raise DataSetError, since SetDataSet(nullptr) binds nothing.
bool ShowFilter(DBGrid* grid, ClientDataSet* dataSet) {
    TKingFilterDialog filter;
    filter.SetDataSet(dataSet);
    filter.DBGridEH = grid;
    return filter.Execute();
}

}  // namespace qz::client
