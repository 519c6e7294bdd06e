// TfrmProductIn: the product receipt (产品进仓单): finished goods into a warehouse with a batch
// number; numbered "CP", posted into stock as "CJ".
#pragma once

#include <memory>
#include <optional>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentHooks.h"

class QLineEdit;

namespace qz::client {

class DBLookupComboBox;

DocumentConfig ProductReceiptConfig();
DocumentTraits ProductReceiptTraits();

// A goods' upper stock limit (HP.SX, 0: none) and its audited stock over all warehouses.
struct StockLimit {
    double limit = 0;
    double stock = 0;
};
using StockLimits = std::function<StockLimit(std::int64_t goodsId)>;
// Read over the data module's connection.
StockLimits ServerStockLimits();
// The warning when receiving `quantity` takes the goods past their limit; none within it or
// without a limit.
std::optional<QString> StockLimitWarning(const StockLimit& limit, double quantity, const QString& goodsName);

// What the product receipt adds to the engine; without widgets, so tests drive it.
class ProductReceiptHooks : public DocumentHooks {
public:
    explicit ProductReceiptHooks(StockLimits limits = ServerStockLimits()) : limits_(std::move(limits)) {}

    // A price typed before the code stays; a line without one takes the goods' retail price JQJ.
    void AfterGoodsLookup(DocumentModel&, ClientDataSet& lines, const GoodsRow& goods) override;
    // A quantity received beyond the goods' upper stock limit is warned of; the line stays.
    void LineFieldChanged(DocumentModel&, Field& field) override;
    // The warehouse's name for the list.
    void HeaderFieldChanged(DocumentModel& m, Field& field) override;
    // The header's amount follows the lines as they are typed.
    void TotalField(DocumentModel& m, char kind) override;

private:
    StockLimits limits_;
};

class TfrmProductIn : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmProductIn(QWidget* parent = nullptr);
    ~TfrmProductIn() override;

    QLineEdit *DBEdit6, *DBEdit2, *DBEdit12;
    DBLookupComboBox* DBLookupComboBox1;

protected:
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;

private:
    std::unique_ptr<ProductReceiptHooks> hooks_;
};

}  // namespace qz::client
