// TCodeTreeFrm: the tree editors of the small code tables (regions DQ, departments BM): key ID,
// name MC, parent ParentCode, the flag ZT. The grid and the detail page, the parent button with its
// picker, the root refusal and the delete check by kind are the same for each; a subclass gives its
// captions and its dataset's command text.
//
// A re-keyed node takes along every row the delete check of its kind knows as naming it.
#pragma once

#include "client/ui/TreeModelUnit.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;
class QToolButton;

namespace qz::client {

// What tells one code tree from another.
struct CodeTreeTexts {
    QString objectName, caption;
    QString provider;         // of the dataset `Depart`
    QString tableName;        // FTableName; also the field catalogue's table
    QString codeCaption, nameCaption, parentCaption;  // 地区代码, 地区名称, 上级地区
    int nameMaxLength = 0;
    QString keyTestMessage;   // another row holds the code typed
    QString pickerKind;       // of TSearchItemTypeFrm
    QString deleteKind;       // of the delete check
};

// The columns that name a node of the delete check's kind, as the key change moves them (columns
// holding a list of keys cannot be moved by one update and are left out).
std::vector<TreeKeyReference> KeyReferencesOfKind(const QString& kind);

class TCodeTreeFrm : public TTreeModelFrm {
    Q_OBJECT
public:
    TCodeTreeFrm(const CodeTreeTexts& texts, QWidget* parent = nullptr);

    ClientDataSet* Depart;
    QLineEdit* edNo;
    QLineEdit* edName;
    QLineEdit* RzDBButtonEdit1;  // the parent, chosen through the picker
    QToolButton* btnParent;
    QCheckBox* chkZT;

    // Sets dsMast, the table name and the handlers, then the inherited show; the subclass sets
    // Depart's command text first.
    void FormShow() override;
    // The root (ID 1) stays; a node still used is refused by the delete check of the kind.
    void acDeleteExecute() override;
    // The parent button: the picker of the kind for the current row.
    void RzDBButtonEdit1ButtonClick();

    // The picker; tests answer it themselves.
    virtual bool PickParent(const QString& ownKey, QString& key, QString& text);

protected:
    TDataInfo TreeDataInfo() const override;
    QString DeleteKind() const override { return texts_.deleteKind; }
    std::vector<TreeKeyReference> DeleteReferences() const override { return KeyReferencesOfKind(texts_.deleteKind); }

    QFormLayout* detailForm;  // the detail page's rows; a subclass may add its own

private:
    CodeTreeTexts texts_;
};

}  // namespace qz::client
