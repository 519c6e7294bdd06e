/*
 * Puts MultiSelectModel on screen as a check list with OK and quit buttons. The model holds the
 * check state: each tick in the list is passed to it, then every row's tick is copied back from
 * it, so exclusions it makes show at once, while filling_ keeps those programmatic changes from
 * re-entering itemChanged. pick drives a whole round from a picker request and returns IDs and
 * names only after confirm succeeded.
 */
#include "client/ui/MultiSelectUnit.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/MessageSink.h"
#include "client/dataset/DataSetError.h"
#include "client/ui/Icons.h"
#include "client/ui/WindowBaseHooks.h"

namespace qz::client {

TMultiSelectFrm::TMultiSelectFrm(QWidget* parent) : TFrmRoot(parent) {
    setObjectName(QStringLiteral("MultiSelectFrm"));
    SetCaption(model_.caption);
    SetPosition(FormPosition::ScreenCenter);
    resize(300, 380);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("CheckListBoxItem"));
    auto* btnOk = new QPushButton(ui::icon(QStringLiteral("save")), QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    auto* btnCancel = new QPushButton(ui::icon(QStringLiteral("close")), QStringLiteral("退出(&Q)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Neither button becomes default when focused, leaving Enter in the list to FormKeyDown.
    for (QPushButton* b : {btnOk, btnCancel}) b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);

    connect(list_, &QListWidget::itemChanged, this, &TMultiSelectFrm::itemChanged);
    connect(btnOk, &QPushButton::clicked, this, &TMultiSelectFrm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Shows the all item alone until LoadChoices fills the list.
    showItems();
}

bool TMultiSelectFrm::LoadChoices(const QString& kind, const MultiSelectModel::Query& query) {
    const bool known = model_.LoadChoices(kind, query);
    SetCaption(model_.caption);
    showItems();
    return known;
}

void TMultiSelectFrm::showItems() {
    // Set while rebuilding, since adding items and setting their check state emit itemChanged.
    filling_ = true;
    list_->clear();
    for (int i = 0; i < model_.count(); ++i) {
        auto* item = new QListWidgetItem(model_.itemText(i), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(model_.checked(i) ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void TMultiSelectFrm::itemChanged(QListWidgetItem* item) {
    if (filling_) return;
    model_.setChecked(list_->row(item), item->checkState() == Qt::Checked);
    filling_ = true;
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(model_.checked(i) ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
}

void TMultiSelectFrm::FormKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return && focusWidget() == list_) {
        key = 0;
        btnOkClick();
        return;
    }
    TFrmRoot::FormKeyDown(key, modifiers);
}

void TMultiSelectFrm::btnOkClick() {
    if (model_.confirm()) accept();
}

std::optional<PickResult> TMultiSelectFrm::pick(const PickRequest& request) {
    // FIDs is set before loading because LoadChoices pre-checks from it; FConfirmed is cleared so
    // an earlier OK is not returned.
    FIDs = request.currentIDs;
    FConfirmed = false;
    try {
        if (!LoadChoices(request.kind)) {
            ShowMessageBox({QStringLiteral("没有“%1”这种选择。").arg(request.kind), QStringLiteral("提示"), MsgButtons::Ok,
                            MsgIcon::Warning, this});
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        ShowMessageBox({QString::fromUtf8(e.what()), QStringLiteral("出错提示"), MsgButtons::Ok, MsgIcon::Error, this});
        return std::nullopt;
    }
    ExecModal(*this);
    // Quitting or closing without a successful confirm leaves FConfirmed false.
    if (!FConfirmed) return std::nullopt;
    return PickResult{FIDs, FNames};
}

}  // namespace qz::client
