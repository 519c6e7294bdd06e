// TfrmHp "货品资料": the goods list with the category tree on the left (categories barred for the
// user's group left out), the prefix search over code, name and mnemonic, the goods filter, the
// category menu of the tree, the mnemonic rebuild, label printing and the picture window that
// follows the current row. A goods row still used by documents or the stock ledger is not deleted.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>

#include "client/ui/ComJbzl.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace qz::client {

class PictureViewerCloser;
class TFrmShowPic;
class TProcBlobObj;
class TstDBTree;

class TfrmHp : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmHp(QWidget* parent = nullptr);
    ~TfrmHp() override;

    QLabel* lblItemInfor;
    QLineEdit* RzButtonEdit_ItemInfor;  // shows the goods filter's condition, "所有" for none
    QToolButton* btnItemInfor;
    QMenu* PopTree;
    QAction *pmnType_New, *pmnType_Modify, *pmnType_Delete;
    QAction* btnZJM;  // 更新助记码
    QObject* rptLabel;  // the label report handed to the report designer

    QPointer<TFrmShowPic> FShowPic;  // the picture window, while the list is active
    QString FItemFilter;             // the goods filter's condition; empty: none

    TstDBTree* Tree() const;
    // The SQL the list runs for its search and filter.
    QString ListSql() const;

    // The insert, delete and print rights of the user's groups for the goods list (mnuHp).
    void ApplyFormRights();

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormClose(CloseAction& action) override;
    void SetTreeParam() override;
    void OpenDataSet() override;
    void FilterByTreeNode(bool all) override;
    void LoadEditForm(const QString& mode) override;
    void aDelExecute() override;
    void aTotalExecute() override;

    void btnZJMClick();  // the mnemonic rebuild; false when the server refused
    bool RebuildMnemonics();
    void pmnType_NewClick();
    void pmnType_ModifyClick();
    void pmnType_DeleteClick();
    void RzButtonEdit_ItemInforButtonClick();
    // The picture window: created and shown (first activation), freed (deactivation).
    void ShowPictureWindow();
    void FreePictureWindow();
    void LoadCurrentPicture();

    // The category-name dialog of the tree menu; tests answer it themselves.
    virtual bool RunItemTypeEdit(const QString& mode, const QString& key, const QString& text);

private:
    void reloadTree();

    std::unique_ptr<TProcBlobObj> FPicStore;
    PictureViewerCloser* pictureCloser_;
    QMetaObject::Connection rowWatch_;
};

}  // namespace qz::client
