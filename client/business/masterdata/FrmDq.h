// TfrmDq "地区资料": the regions (table DQ) as a tree editor; in select mode a picker that hands
// back the region's name. The region with ID 1 is the root of the tree and stays; a region that
// customers or suppliers use is not deleted; a re-keyed region takes its sub-regions, customers and
// suppliers along.
#pragma once

#include "client/ui/TreeModelUnit.h"

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace qz::client {

class TfrmDq : public TTreeModelFrm {
    Q_OBJECT
public:
    explicit TfrmDq(QWidget* parent = nullptr);

    ClientDataSet* Depart;
    QLineEdit* edNo;
    QLineEdit* edName;
    QLineEdit* RzDBButtonEdit1;  // the parent (上级地区), chosen through the picker
    QToolButton* btnParent;
    QCheckBox* chkZT;

    QString FSelName;  // select mode: the chosen region's name

    void FormShow() override;
    void acDeleteExecute() override;
    void GetSearchModalValue() override;
    // The parent button: the picker of kind "Dq" for the current region.
    void RzDBButtonEdit1ButtonClick();

    // The picker; tests answer it themselves.
    virtual bool PickParent(const QString& ownKey, QString& key, QString& text);

protected:
    TDataInfo TreeDataInfo() const override;
    QString DeleteKind() const override { return QStringLiteral("DQ"); }
    std::vector<TreeKeyReference> DeleteReferences() const override;
};

}  // namespace qz::client
