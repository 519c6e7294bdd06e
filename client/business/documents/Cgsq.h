// TfrmCgsq: the purchase requisition (采购申请单): an employee asks for goods; purchase receipts
// take over its audited lines.
#pragma once

#include <memory>

#include "client/business/documents/ComDj.h"

class QLineEdit;
class QToolButton;

namespace qz::client {

DocumentConfig PurchaseRequisitionConfig();
DocumentTraits PurchaseRequisitionTraits();

class TfrmCgsq : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmCgsq(QWidget* parent = nullptr);
    ~TfrmCgsq() override;

    QLineEdit *CombEmp, *DBEdit2;
    QToolButton* btnEmp;

protected:
    DocumentSetup Setup() override;
};

}  // namespace qz::client
