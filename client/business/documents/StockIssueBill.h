// TfrmStockIssueBill: what the goods requisition and the goods return windows share: the
// employee (JSR and YGID, by the employee picker), the warehouse, the remark, the line grid, and
// the two take-over items of the "其他" menu (by document and by goods).
#pragma once

#include <memory>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentHooks.h"

class QLineEdit;
class QToolButton;

namespace qz::client {

class DBLookupComboBox;

// The source tables and the taking type of a take-over ("CGSHZB", "CGSH", "LL").
struct ReferSource {
    QString masterTable, detailTable, targetType;
};

class TfrmStockIssueBill : public TfrmComDj {
    Q_OBJECT
public:
    struct Names {
        QString employeeLabel;   // "领用人："
        QString warehouseLabel;  // "领用仓："
        const char* warehouseCombo;  // "DBLookupComboBox1"
        QString referByBill, referByGoods;  // the "其他" menu's captions
        ReferSource source;
    };
    TfrmStockIssueBill(const Names& names, QWidget* parent = nullptr);
    ~TfrmStockIssueBill() override;

    QLineEdit *CombEmp, *DBEdit2;
    QToolButton* btnEmp;
    DBLookupComboBox* WarehouseCombo;
    QAction* Menu_Ref1;

    // The take-over pickers: by document (TReferBaseFrm) and by goods (TReferItemFrm).
    void aReferExecute() override;
    void Menu_Ref1Click();
    void btnEmpClick();

protected:
    void BindHeaderControls(ClientDataSet& header) override;
    void openRefer(const char* formKey);

    // The hooks both share: the warehouse name follows CKID.
    class BaseHooks : public DocumentHooks {
    public:
        explicit BaseHooks(TfrmStockIssueBill& w) : w_(w) {}
        void HeaderFieldChanged(DocumentModel& m, Field& f) override;

    protected:
        TfrmStockIssueBill& w_;
    };

private:
    ReferSource source_;
};

}  // namespace qz::client
