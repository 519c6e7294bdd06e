// TItemTypeFrm "货品类别": the goods categories (table Pub_ItemType) as a tree editor. The key
// ItemType is drawn by the server for a new row and never typed; the category code TypeCode starts
// as the key's text. Categories barred for the user's group are left out; a category that goods
// name is not deleted; a category never hangs under itself or below itself.
#pragma once

#include "client/ui/TreeModelUnit.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace qz::client {

class TItemTypeFrm : public TTreeModelFrm {
    Q_OBJECT
public:
    explicit TItemTypeFrm(QWidget* parent = nullptr);

    ClientDataSet* ItemType;
    QLineEdit* edNo;             // TypeCode
    QLineEdit* edName;           // TypeName
    QLineEdit* RzDBButtonEdit1;  // ParentName, chosen through the picker
    QToolButton* btnParent;
    QCheckBox* chkZT;

    void FormShow() override;
    bool acSaveExecute() override;
    void acDeleteExecute() override;
    void RzDBButtonEdit1ButtonClick();

    // The parent picker; tests answer it themselves.
    virtual bool PickParent(const QString& ownKey, QString& key, QString& text);

protected:
    TDataInfo TreeDataInfo() const override;
    QString DeleteKind() const override { return QStringLiteral("ItemType"); }
    std::vector<TreeKeyReference> DeleteReferences() const override;
};

}  // namespace qz::client
