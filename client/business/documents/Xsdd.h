// TfrmXsdd: the sales order (销售订单), a document of the engine that records what a customer
// ordered, with the quantity delivered per line (raised by the audited deliveries taken from it)
// and its stamp: 中止执行 when stopped, 执行完毕 when every line is delivered in full.
#pragma once

#include <memory>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/SalesDocuments.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qz::client {

DocumentConfig SalesOrderConfig();
DocumentTraits SalesOrderTraits();

class TfrmXsdd : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmXsdd(QWidget* parent = nullptr);
    ~TfrmXsdd() override;

    QLineEdit *CombCust, *CombEmp, *DBEdit8, *wwDBDateTimePicker1, *DBEdit2;
    QToolButton *btnCust, *btnEmp;
    QCheckBox* DBCheckBox1;
    QFrame *pnlZt, *spZt;
    QLabel* labZt;
    QAction *aGc, *aKhXx;

    // The stamp of the shown order from its header and lines.
    void ShowStamp();
    OrderStamp stamp() const { return stamp_; }

protected:
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;

private:
    class Hooks;
    std::unique_ptr<Hooks> hooks_;
    OrderStamp stamp_ = OrderStamp::None;
};

}  // namespace qz::client
