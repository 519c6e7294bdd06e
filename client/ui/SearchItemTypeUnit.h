// TSearchItemTypeFrm "选择货品类别": the tree picker with the root node "全部", used to choose the
// parent of a goods category, a region or a department.
#pragma once

#include "client/ui/SearchModalUnit.h"

namespace qz::client {

class TSearchItemTypeFrm : public TSearchModalFrm {
    Q_OBJECT
public:
    explicit TSearchItemTypeFrm(QWidget* parent = nullptr);
};

// Shows the picker of the kind modally for the record of ownKey; true with the chosen key and
// caption when the user took a node.
bool PickTreeParent(const QString& kind, const QString& ownKey, QString& key, QString& text, QWidget* owner = nullptr);

}  // namespace qz::client
