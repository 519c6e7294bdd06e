/*
 * Shows the dialog for a row whose update failed, built entirely from a ReconcileModel that holds
 * the field values, the chosen action and the two filters. Each change of action or filter is
 * stored in the model and the table is then rebuilt from model_.rows(). Cell edits go back to the
 * model through cellEdited, which the filling_ flag mutes while the table is being refilled.
 * accept keeps the dialog open when the model refuses the Correct action's corrections, and
 * ShowReconcileErrorDialog writes accepted corrections into the dataset fields before it returns
 * the chosen action; installReconcileErrorDialog registers that function as TData's reconcile
 * hook.
 */
#include "client/ui/RecError.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "client/core/Dm.h"
#include "client/dataset/Field.h"

namespace qz::client {

namespace {

// Width of column 0, set once; fitColumns shares what is left of the viewport among the other
// columns.
constexpr int kFirstColumnWidth = 120;

}  // namespace

TReconcileErrorForm::TReconcileErrorForm(ReconcileModel model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("ReconcileErrorForm"));
    setWindowTitle(model_.caption());
    // A fixed 9-point font; after InstallProgramLook this family name is mapped to the installed
    // Chinese fonts.
    setFont(QFont(QStringLiteral("宋体"), 9));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("IconImage"));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto* kindLabel = new QLabel(QStringLiteral("刷新类型:"), this);
    kindLabel->setObjectName(QStringLiteral("Label1"));
    updateType_ = new QLabel(model_.kindText(), this);
    updateType_->setObjectName(QStringLiteral("UpdateType"));
    QFont bold = updateType_->font();
    bold.setBold(true);
    updateType_->setFont(bold);

    auto* errorLabel = new QLabel(QStringLiteral("错误信息:"), this);
    errorLabel->setObjectName(QStringLiteral("Label2"));
    errorMsg_ = new QPlainTextEdit(this);
    errorMsg_->setObjectName(QStringLiteral("ErrorMsg"));
    errorMsg_->setReadOnly(true);
    errorMsg_->setPlainText(model_.errorText());
    errorMsg_->setFixedHeight(52);

    updateData_ = new QTableWidget(this);
    updateData_->setObjectName(QStringLiteral("UpdateData"));
    updateData_->setFixedSize(620, 162);
    updateData_->verticalHeader()->hide();
    updateData_->setSelectionMode(QAbstractItemView::SingleSelection);
    const QStringList titles = model_.columnTitles();
    updateData_->setColumnCount(int(titles.size()));
    updateData_->setHorizontalHeaderLabels(titles);
    // Row height is the height of a sample line of text in the table's font plus 7 pixels, so text
    // is not clipped.
    updateData_->verticalHeader()->setDefaultSectionSize(
        updateData_->fontMetrics().size(Qt::TextSingleLine, QStringLiteral("SWgjp")).height() + 7);
    updateData_->setColumnWidth(0, kFirstColumnWidth);
    // Connected before any item exists; displayFieldValues sets filling_ so its own setItem calls
    // are not taken as edits.
    connect(updateData_, &QTableWidget::itemChanged, this, &TReconcileErrorForm::cellEdited);

    auto* group = new QGroupBox(QStringLiteral(" 修复动作 "), this);
    group->setObjectName(QStringLiteral("ActionGroup"));
    auto* groupLayout = new QHBoxLayout(group);
    actions_ = new QButtonGroup(this);
    // Only the actions the model offers get a button, and each button's id is the enum value, so
    // idClicked maps straight back to a ReconcileAction.
    for (ReconcileAction a : model_.offeredActions()) {
        auto* button = new QRadioButton(ReconcileModel::actionText(a), group);
        button->setChecked(a == model_.action());
        actions_->addButton(button, int(a));
        groupLayout->addWidget(button);
    }
    // The table is rebuilt after each action change so the editable flags from isEditable and the
    // rows match the model's new state.
    connect(actions_, &QButtonGroup::idClicked, this, [this](int id) {
        model_.setAction(ReconcileAction(id));
        displayFieldValues();
    });

    conflictsOnly_ = new QCheckBox(QStringLiteral("仅显示不一致的字段"), this);
    conflictsOnly_->setObjectName(QStringLiteral("ConflictsOnly"));
    conflictsOnly_->setEnabled(model_.conflictsOnlyEnabled());
    conflictsOnly_->setChecked(model_.conflictsOnly());
    changedOnly_ = new QCheckBox(QStringLiteral("仅显示改变了的字段"), this);
    changedOnly_->setObjectName(QStringLiteral("ChangedOnly"));
    changedOnly_->setEnabled(model_.changedOnlyEnabled());
    changedOnly_->setChecked(model_.changedOnly());
    // Each filter only stores its state in the model; rows() applies it in the rebuild that
    // follows.
    connect(conflictsOnly_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setConflictsOnly(on);
        displayFieldValues();
    });
    connect(changedOnly_, &QCheckBox::toggled, this, [this](bool on) {
        model_.setChangedOnly(on);
        displayFieldValues();
    });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(ok, &QPushButton::clicked, this, &TReconcileErrorForm::accept);
    connect(cancel, &QPushButton::clicked, this, &TReconcileErrorForm::reject);

    // Layout: icon beside the update kind and the message; the grid; actions, filters, buttons.
    auto* head = new QGridLayout;
    head->addWidget(icon, 0, 0, 2, 1);
    head->addWidget(kindLabel, 0, 1);
    head->addWidget(updateType_, 0, 2);
    head->addWidget(errorLabel, 1, 1, Qt::AlignTop);
    head->addWidget(errorMsg_, 1, 2);
    head->setColumnStretch(2, 1);

    auto* filters = new QVBoxLayout;
    filters->addWidget(conflictsOnly_);
    filters->addWidget(changedOnly_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* foot = new QHBoxLayout;
    foot->addWidget(group, 1);
    foot->addLayout(filters);
    foot->addLayout(buttons);

    auto* main = new QVBoxLayout(this);
    main->addLayout(head);
    main->addWidget(updateData_);
    main->addLayout(foot);
    // SetFixedSize keeps the dialog at the size its layout needs; the table itself is fixed at 620
    // by 162.
    main->setSizeConstraint(QLayout::SetFixedSize);

    displayFieldValues();
}

void TReconcileErrorForm::displayFieldValues() {
    filling_ = true;
    // shownRows_ keeps the rows as displayed, so a table row index maps back to its model row
    // while filters hide others.
    shownRows_ = model_.rows();
    updateData_->clearContents();
    updateData_->setRowCount(int(shownRows_.size()));
    for (int r = 0; r < int(shownRows_.size()); ++r) {
        const auto& row = shownRows_[std::size_t(r)];
        for (int c = 0; c < int(row.cells.size()); ++c) {
            auto* item = new QTableWidgetItem(row.cells[std::size_t(c)].text);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (model_.isEditable(row, c)) flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            updateData_->setItem(r, c, item);
        }
    }
    const int newColumn = model_.columnOf(ReconcileModel::Column::New);
    // The cursor starts on the first row's New column when the model puts that column above index
    // 0; otherwise no current cell is set.
    if (!shownRows_.empty() && newColumn > 0) updateData_->setCurrentCell(0, newColumn);
    filling_ = false;
    // Recomputed after every rebuild, from the viewport width at that moment.
    fitColumns();
}

void TReconcileErrorForm::fitColumns() {
    const int count = updateData_->columnCount();
    const int width = ReconcileModel::valueColumnWidth(updateData_->viewport()->width(),
                                                       updateData_->columnWidth(0), count);
    for (int c = 1; c < count; ++c) updateData_->setColumnWidth(c, width);
}

void TReconcileErrorForm::cellEdited(QTableWidgetItem* item) {
    if (filling_ || !item) return;
    const int r = item->row();
    // Rows outside the displayed list are ignored; the item's column is passed on as the model's
    // column index.
    if (r < 0 || r >= int(shownRows_.size())) return;
    model_.setCellText(shownRows_[std::size_t(r)], item->column(), item->text());
}

void TReconcileErrorForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the primary screen's available area; the table is rebuilt once the dialog is
    // shown, so fitColumns uses the shown viewport's width.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    displayFieldValues();
}

void TReconcileErrorForm::accept() {
    // A cell still being edited gives its text to the model first.
    updateData_->setCurrentItem(nullptr);
    if (model_.action() == ReconcileAction::Correct) {
        const auto corrections = model_.corrections();
        // corrections() holds either a refusal text, which is shown while the dialog stays open,
        // or the list of corrections.
        if (const QString* refusal = std::get_if<QString>(&corrections)) {
            QMessageBox::warning(this, QStringLiteral("录入错误"), *refusal);
            return;
        }
    }
    QDialog::accept();
}

ReconcileAction ShowReconcileErrorDialog(ClientDataSet& dataSet, wire::UpdateKind updateKind, const ReconcileError& error) {
    TReconcileErrorForm form(ReconcileModel::fromDataSet(dataSet, updateKind, error.message));
    // Any close other than OK, including the window's close button, counts as Abort.
    if (form.exec() != QDialog::Accepted) return ReconcileAction::Abort;
    const ReconcileAction action = form.chosenAction();
    if (action == ReconcileAction::Correct) {
        const auto corrections = form.model().corrections();
        // accept closes with Correct only when corrections() was not a refusal, so the vector is
        // read directly and each value is written to its field by name.
        for (const auto& c : std::get<std::vector<ReconcileModel::Correction>>(corrections))
            dataSet.fieldByName(c.fieldName).setValue(c.value);
    }
    return action;
}

void installReconcileErrorDialog() {
    // The hook passes the error's own kind as the update kind shown in the dialog.
    TData::reconcileDialog() = [](ClientDataSet& d, const ReconcileError& e) {
        return ShowReconcileErrorDialog(d, e.kind, e);
    };
}

}  // namespace qz::client
