// TfrmStockLlWork (物品领用单总表): the list of goods requisitions. A user who may not audit
// requisitions sees only those he entered.
#pragma once

#include "client/business/documents/ComDczb.h"

namespace qz::client {

class DBGrid;

// The warehouse scope of the logged-in user (alias C).
QString UserStockFrom();
// The columns of the requisition and return lists, with the warehouse's and employee's titles.
void AddIssueListColumns(DBGrid& grid, const char* warehouse, const char* employee);
// The requisitions' SELECT: the warehouse through the user's warehouse scope (stockFrom, alias C),
// the employee's department, the list condition and the user's own filter.
QString RequisitionListSql(const QString& stockFrom, const QString& where, const QString& ownFilter);
// " and Z.CZY='name'" for a user who may not audit requisitions; empty for "SYS" and auditors.
QString OwnRequisitionsFilter(const QString& userCode, const QString& userName, bool canAudit);

class TfrmStockLlWork : public TfrmComDczb {
    Q_OBJECT
public:
    explicit TfrmStockLlWork(QWidget* parent = nullptr);
    void FormCreate() override;
    void OpenDataSet() override;

protected:
    TfrmComDj* CreateBillForm() override;

private:
    QString ownFilter_;
};

}  // namespace qz::client
