// TfrmPurOut: the purchase return (采购退货单), goods sent back to a supplier from a warehouse,
// with its return type (the supplier refunds cash, or the refund becomes a prepayment), the
// refund's payment method and account, and the take-over of a purchase receipt's lines.
#pragma once

#include <QDate>

#include <functional>
#include <memory>

#include "client/business/documents/ComDj.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qz::client {

class DBLookupComboBox;

DocumentConfig PurchaseReturnConfig();
DocumentTraits PurchaseReturnTraits();
// The return types as the combo lists them; THLX is the item's index + 1.
QStringList PurchaseReturnTypes();
// The refund's payment method, account and ticket number apply only to a cash refund (THLX 1).
bool RefundControlsEnabled(int thlx);

class TfrmPurOut : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmPurOut(QWidget* parent = nullptr);
    ~TfrmPurOut() override;

    QLineEdit *DBEdit2, *DBEdit7, *DBEdit6, *DBEdit3, *DBEdit12;
    QToolButton *btnGysHelp, *ToolButton1;
    QComboBox *DBComboBox1, *DBComboBox2;
    DBLookupComboBox *DBLookupComboBox1, *DBLookupComboBox2, *DBLookupComboBox3;
    QLabel *labSfkfs, *labZh, *labPh;
    QAction* aShd;

    // The receipt picker: appends the chosen receipt's lines to `lines` and gives the receipt's
    // supplier code (empty when nothing was taken). Replaced by tests.
    std::function<QString(ClientDataSet& lines, const QString& supplierName, const QDate& from, const QDate& to)>
        OpenReceiptPicker;

    void btnGysHelpClick();
    // "引用收货单": the lines of a receipt of the return's supplier from the last 30 days.
    void aShdExecute();
    // A supplier code typed: the supplier's ID and name, or the picker when none has that code.
    void DBEdit2Exit();
    // The refund controls follow the return type.
    void ShowRefundControls();

protected:
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;

private:
    class Hooks;
    std::unique_ptr<Hooks> hooks_;
};

}  // namespace qz::client
