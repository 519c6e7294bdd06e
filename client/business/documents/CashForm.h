// TfrmCashBill: the window of a cash document (the expense TfrmFykz and the other income
// TfrmQtsr), a thin view over the engine's model and CashBill: handler, counterparty, payment
// method and account, remark, and lines of class code, class, amount and summary.
#pragma once

#include <functional>
#include <memory>

#include "client/business/documents/CashBill.h"
#include "client/business/documents/ComDj.h"

namespace qz::client {

class DBLookupComboBox;

class TfrmCashBill : public TfrmComDj {
    Q_OBJECT
public:
    TfrmCashBill(const CashKind& kind, QWidget* parent = nullptr, std::unique_ptr<CashSource> source = nullptr);
    ~TfrmCashBill() override;

    QLineEdit *CombEmp, *CombParty, *DBEdit5;  // CombParty: CombVendor or CombCust
    QToolButton *btnEmp, *btnParty;
    DBLookupComboBox *DBLookupComboBox2, *DBLookupComboBox3;

    CashBill& bill() { return *bill_; }
    // The class picker for the current line, limited to the document's kind by its caption; the
    // default opens TfrmSrzclbHelp over the lines.
    std::function<void(TfrmCashBill& form, const QString& caption, const QString& text)> classPicker;
    void DBGrid1EditButtonClick();

protected:
    void CodeColumnButtonClick() override { DBGrid1EditButtonClick(); }
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;

private:
    const CashKind& kind_;
    std::unique_ptr<CashSource> source_;
    std::unique_ptr<CashBill> bill_;
};

}  // namespace qz::client
