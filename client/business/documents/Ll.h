// TfrmStockLl: the goods requisition (物品领用单): goods issued from a warehouse to an employee,
// taken over from purchase receipts. The server warns after the save when the employee's
// department has used more than its yearly budget.
#pragma once

#include "client/business/documents/StockIssueBill.h"

namespace qz::client {

DocumentConfig GoodsRequisitionConfig();
DocumentTraits GoodsRequisitionTraits();
// What the department's requisitions audited at level 1 amount to in the year, or in that month
// of the year when month is given (" select sum(a.je) as JE from LLZB a,YG b,BM c ...").
QString RequisitionDepartmentTotalSql(std::int64_t departmentId, int year, int month = 0);
// The printed memo "备注： 部门年度已领用金额：…元，本月已领用金额：…元" of the totals' texts.
QString RequisitionMemo(const QString& yearTotal, const QString& monthTotal);

class TfrmStockLl : public TfrmStockIssueBill {
    Q_OBJECT
public:
    explicit TfrmStockLl(QWidget* parent = nullptr);
    ~TfrmStockLl() override;

protected:
    DocumentSetup Setup() override;

private:
    class Hooks;
    std::unique_ptr<Hooks> hooks_;
};

}  // namespace qz::client
