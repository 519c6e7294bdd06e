// TfrmSalOunt: the sales delivery (销售出库单), a document of the engine that ships goods to a
// customer out of one warehouse: invoice kind and tax rate of new lines, the sales type that
// makes it payable by the sales receipt, the amount received at once with its receiving method
// and account, and the history of its receipts.
#pragma once

#include <memory>

#include "client/business/documents/ComDj.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace qz::client {

class DBLookupComboBox;

DocumentConfig SalesDeliveryConfig();
DocumentTraits SalesDeliveryTraits();

class TfrmSalOunt : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmSalOunt(QWidget* parent = nullptr);
    ~TfrmSalOunt() override;

    QLineEdit *wwDBComboDlg2, *DBComboBox1, *DBEdit5, *DBEdit4, *DBEdit3, *DBEdit1, *DBEdit2;
    QToolButton *btnCust, *btnEmp;
    DBLookupComboBox *DBLookupComboBox1, *DBLookupComboBox2, *DBLookupComboBox3;
    QComboBox *DBComboBox2, *DBComboBoxXSLX;
    QWidget* pnlReceive;  // the receiving method and account, enabled while an amount is received
    QAction *aXzdd, *aSkgc, *aKhXx;

    // The receiving controls follow the amount received now as typed.
    void DBEdit1KeyUp();

protected:
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;

private:
    class Hooks;
    std::unique_ptr<Hooks> hooks_;
};

}  // namespace qz::client
