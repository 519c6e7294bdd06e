/*
 * A tree picker built on the modal search window, and a helper that runs it for one kind and
 * record and copies out the chosen key and caption.
 */
#include "client/ui/SearchItemTypeUnit.h"

#include <memory>

#include "client/ui/WindowBaseHooks.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

TSearchItemTypeFrm::TSearchItemTypeFrm(QWidget* parent) : TSearchModalFrm(parent) {
    setObjectName(QStringLiteral("SearchItemTypeFrm"));
    setWindowTitle(QStringLiteral("选择货品类别"));
    stDBTree1->setZncOptions(stRootNode);
}

bool PickTreeParent(const QString& kind, const QString& ownKey, QString& key, QString& text, QWidget* owner) {
    // The unique_ptr destroys the picker on both return paths.
    auto picker = std::make_unique<TSearchItemTypeFrm>(owner);
    picker->SetKind(kind, ownKey);
    if (ExecModal(*picker) != QDialog::Accepted) return false;
    key = picker->FSelKey;
    text = picker->FSelText;
    return true;
}

}  // namespace qz::client
