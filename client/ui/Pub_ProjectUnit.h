// TPub_ProjectFrm "基本资料": the editor of the dictionary Pub_Project, whose values fill the choice
// lists of the goods, personnel and customer windows. Three levels below the root: groups, kinds
// and the values of each kind. Values are added only under a kind; a kind is never deleted, and
// the kinds that the client reads by caption keep their caption.
#pragma once

#include <QStringList>

#include "client/ui/TreeModelUnit.h"

class QLineEdit;

namespace qz::client {

// The kinds the client finds by caption (计量单位, 民族, ...).
const QStringList& DictionaryKindCaptions();
// Which groups an opening parameter expands ("office", "erp", "hr", "kh", ignoring case).
QStringList DictionaryGroupsToExpand(const QString& parameter);

class TPub_ProjectFrm : public TTreeModelFrm {
    Q_OBJECT
public:
    explicit TPub_ProjectFrm(QWidget* parent = nullptr);

    ClientDataSet* ItemType;
    QLineEdit* edName;
    QLineEdit* RzDBButtonEdit1;

    void FormShow() override;
    void acInsertExecute() override;
    void acDeleteExecute() override;

    // True when the selected node is a kind (the second level below the root).
    bool SelectedIsKind() const;

protected:
    TDataInfo TreeDataInfo() const override;

private:
    void installHandlers();
    void expandGroups(const QString& parameter);
    QString FRememberedName;  // the row's caption when the edit began
};

}  // namespace qz::client
