// TfrmQtkcbdzb: the list of other stock changes (其它库存变动单总表), opened by the menu item
// mnuQTkcbd, narrowed to one change type by the combo ComboBoxType ("全部": every type).
#pragma once

#include "client/business/documents/ComDczb.h"

class QComboBox;

namespace qz::client {

// The condition of the type combo's text: none for "全部" or no text, else the type name quoted.
QString StockChangeTypeWhere(const QString& typeName);
// The list's SELECT: the warehouses of the user's scope (stockFrom, alias C), the type's name,
// direction and return flag, the type condition, then the date and status condition.
QString OtherStockChangeListSql(const QString& typeWhere, const QString& dateWhere, const QString& stockFrom);

class TfrmQtkcbdzb : public TfrmComDczb {
    Q_OBJECT
public:
    explicit TfrmQtkcbdzb(QWidget* parent = nullptr);

    QComboBox* ComboBoxType;

    void FormCreate() override;
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;
};

}  // namespace qz::client
