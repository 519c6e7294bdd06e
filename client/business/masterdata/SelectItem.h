// TfrmSelectItem "选择货品": the picker through which a document line gets its goods. The goods
// grid (enabled goods of the user's categories) with the category tree on the left, the search by
// code, name or mnemonic, the flags 物料 and 成品, and the stock of the current goods per warehouse
// up to the server's date. Besides the base's OK it adds the current goods, or every goods of the
// list, as new lines to the document while it stays open. The goods editor TfrmItemEdit opens by
// its form key.
//
// As a picker of the registry (a document's goods column): the request's kind "MATERIAL" or
// "PRODUCT" ticks that flag alone, its target receives the lines added while it is open, and OK
// answers the current goods' ID and name.
#pragma once

#include <QDate>

#include <functional>

#include "client/ui/ButtonEditPicker.h"
#include "client/ui/ComHelp.h"

class QAction;
class QMenu;

namespace qz::client {

class TstDBTree;

class TfrmSelectItem : public TfrmComHelp, public ButtonEditPicker {
    Q_OBJECT
public:
    explicit TfrmSelectItem(QWidget* parent = nullptr);
    ~TfrmSelectItem() override;

    TstDBTree* stDBTree1;
    QCheckBox* IsMaterial;
    QCheckBox* IsProduct;
    QPushButton* btnOk_All;
    QPushButton* btnOK_AlldsHelp;
    QLabel* Label3;  // "库存列表："
    DBGrid* DBGridEh1;
    QMenu* PopupMenu1;
    QAction* menuInsert;
    QAction* N1;

    ClientDataSet* cdsHP;
    ClientDataSet* ItemType;
    ClientDataSet* cdsKC;
    QDate FServerDate;

    // Opens the goods editor for the mode ("A" new, "M" modify) on the goods of that ID (empty
    // for a new one). By default the editor TfrmItemEdit of the window registry on the shared
    // goods dataset Hp, positioned on the goods for "M".
    std::function<void(const QString& mode, const QString& goodsId)> EditGoods;

    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void SetParam() override;
    void OpenData() override;
    QString GetFilter() override { return {}; }
    void btnFindClick() override;
    void btnOkClick() override;
    void dsAfterOpen(ClientDataSet& dataSet) override;
    void dsAfterScroll(ClientDataSet& dataSet) override;
    void LoadEditForm(const QString& mode) override;

    void stDBTree1Click();
    void CbItemClick();
    void IsMaterialClick();
    // Adds the current goods as a line of the target dataset; false when nothing was added.
    bool btnOk_AllClick();
    // Adds every goods of the list, in list order, and returns to the row that was current.
    void btnOK_AlldsHelpClick();
    // The stock panel for the current goods.
    void ShowStock();

    std::optional<PickResult> pick(const PickRequest& request) override;

private:
    bool addCurrentGoods();
    QString currentGoodsId() const;
    void reopenOn(const QString& goodsId);

    QString lastSql_;
    bool picking_ = false;  // OK answers the pick instead of copying into the target
    QString startSearch_;   // the text the pick asked to start from
};

// The default of EditGoods.
void OpenGoodsEditor(const QString& mode, const QString& goodsId, QWidget* owner);

}  // namespace qz::client
