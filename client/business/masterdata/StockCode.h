// TfrmStockCode "仓库资料": the warehouse list. The user's warehouses (the rights object's
// StockFrom) with their department's name, a search by name, the editor TfrmStockEdit, and a
// delete that refuses a warehouse still named by documents, the stock ledger or goods.
#pragma once

#include "client/ui/ComJbzl.h"

namespace qz::client {

class TfrmStockCode : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmStockCode(QWidget* parent = nullptr);

    void FormCreate() override;
    void FormShow() override;
    void OpenDataSet() override;
    void LoadEditForm(const QString& mode) override;
    void aDelExecute() override;
    std::vector<DetailCheck> DetailRecordChecks() const override;

    // The command text for a search text.
    static QString ListSql(const QString& stockFrom, const QString& searchText);
};

}  // namespace qz::client
