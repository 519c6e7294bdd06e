// TfrmSalIn: the sales return (销售退货单), a document of the engine that takes goods back from a
// customer into one warehouse: the customer by code or picker, the return type with its refund
// controls, the customer's sale price for returned goods and the stock-limit warning.
#pragma once

#include <memory>

#include "client/business/documents/ComDj.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qz::client {

class DBLookupComboBox;

DocumentConfig SalesReturnConfig();
DocumentTraits SalesReturnTraits();

class TfrmSalIn : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmSalIn(QWidget* parent = nullptr);
    ~TfrmSalIn() override;

    QLineEdit *DBEdit2, *DBEdit7, *DBEdit6, *DBEdit3, *DBEdit12;
    QToolButton *btnKhHelp, *ToolButton1;
    QComboBox *DBComboBox1, *DBComboBox2;
    DBLookupComboBox *DBLookupComboBox1, *DBLookupComboBox2, *DBLookupComboBox3;
    QWidget* pnlRefund;  // payment method, account and ticket: only a cash refund uses them
    QLabel *Label10, *Label11;
    QAction *aShd, *aKhXx;

    // The customer picker, searching for the code typed.
    void btnKhHelpClick();
    void aShdExecute();
    // The refund controls follow the return type.
    void ShowRefundControls();

protected:
    // A double click on the customer code, name or ticket opens the customer picker.
    bool eventFilter(QObject* watched, QEvent* event) override;
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;

private:
    class Hooks;
    std::unique_ptr<Hooks> hooks_;
};

}  // namespace qz::client
