// TfrmPurIn: the purchase receipt (采购入库单), a document of the engine with its header
// controls, its invoice-kind tax rates, its header discount and its payment checks.
#pragma once

#include <memory>

#include "client/business/documents/ComDj.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace qz::client {

class DBLookupComboBox;

// The receipt's settings: tables, names, copy pairs, required fields, line select.
DocumentConfig PurchaseReceiptConfig();
DocumentTraits PurchaseReceiptTraits();
// The tax rate of an invoice kind (FPLX 1 收据, 2 普通发票, 3 增值税发票); none for another kind.
std::optional<double> TaxRateOfInvoiceKind(int fplx);

class TfrmPurIn : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmPurIn(QWidget* parent = nullptr);
    ~TfrmPurIn() override;

    QLineEdit *CombVendor, *CombEmp, *DBEdit6, *DBEdit7, *DBEdit8, *dbedtXSJE, *DBEdit3;
    QToolButton *btnVendor, *btnEmp;
    DBLookupComboBox* DBLookupComboBox1;
    QComboBox* DBComboBoxCGLX;  // 采购类型: 现款 / 挂帐
    // Hidden as in the receipt's form: invoice kind, number, term, payment method and account,
    // paid now, settled.
    QComboBox* DBComboBox2;
    QLineEdit *DBEdit5, *DBEdit4, *DBEdit1, *DBEdit2;
    DBLookupComboBox *DBLookupComboBox2, *DBLookupComboBox3;

protected:
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;

private:
    class Hooks;
    std::unique_ptr<Hooks> hooks_;
    void showPurchaseType();
};

}  // namespace qz::client
