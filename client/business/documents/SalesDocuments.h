// What the sales documents (order, delivery, return) share: the customer a document names (code,
// name and price level, looked up by ID or code), the customer card, the list of document lines
// related to one document (an order's deliveries, a delivery's receipts), the lookups a return
// needs (stock limit and stock of goods, the customer's sale price), and the rules without
// widgets: amounts typed as text, the return's stock-limit warning and the order's stamp.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "client/business/documents/StockDocumentParts.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;

namespace qz::client {

class ClientDataSet;
class DocumentPrompts;
class TfrmComDj;

struct CustomerRow {
    std::int64_t id = 0;
    QString bh, mc, priceLevel;
};

// The lookups of the running program (the data module's connection); tests replace them.
struct SalesLookups {
    std::function<std::optional<CustomerRow>(std::int64_t id)> customerById;
    std::function<std::optional<CustomerRow>(const QString& code)> customerByCode;
    std::function<double(std::int64_t goodsId)> stockLimit;  // HP.SX; 0: no limit
    std::function<double(std::int64_t goodsId)> stockTotal;  // the goods' stock over all warehouses
    std::function<double(std::int64_t goodsId, std::int64_t customerId)> salePrice;
    // Shows the rows of sql in a read-only list window with the caption.
    std::function<void(QWidget* owner, const QString& caption, const QString& sql)> showHistory;
    // The customer card 客户资料 of the customer.
    std::function<void(std::int64_t customerId)> showCustomerCard;
};
SalesLookups& salesLookups();
SalesLookups ProgramSalesLookups();

// Writes the customer into the header fields it has: KHID, aKHBH, aKHMC, PriceLevel (the price
// level the goods lookup prices by).
void SetHeaderCustomer(ClientDataSet& header, const CustomerRow& customer);
// The name (MC) of the row with the ID in a data-module list ("Ck", "Sfkfs", "Zh"); empty when
// the list or the row is missing. field picks another column.
QString ListRowText(const QString& listName, std::int64_t id, const QString& field = QStringLiteral("MC"));
double ListRowNumber(const QString& listName, std::int64_t id, const QString& field);

// "请先录入客户资料。" captioned "提醒你" with a warning icon, then the focus to the field's control.
void AskForCustomer(DocumentPrompts& prompts, const QString& focusField);

// A drop-down list of kinds showing a header text field (aFPLX, aXSLX, aTHLX): choosing an item
// writes its text into the field (the document's field handler sets the code); the window's
// changes show the field's text.
void BindTextCombo(TfrmComDj& window, QComboBox* combo, const QString& field);

// --- Rules ---

const QStringList& InvoiceKinds();  // 收据, 普通发票, 增值税发票 (FPLX 1..3)
const QStringList& ReturnKinds();   // 退现款给客户, 退款转入客户预收款 (THLX 1..2)
const QStringList& SalesKinds();    // 现款, 挂帐 (XSLX 1..2)

// A money text as typed ("1,000.50"): true when it is empty or 0 after the separators go.
bool AmountTextIsZero(const QString& text);

// Returning `quantity` of goods whose stock is `stock` passes the upper limit (0: none).
bool ExceedsStockLimit(double limit, double stock, double quantity);
QString StockLimitMessage(const QString& goodsName);

enum class OrderStamp { None, Stopped, Completed };
struct OrderLineQuantity {
    double ordered = 0;
    double delivered = 0;
};
// 中止执行 when stopped; 执行完毕 when the order has lines and every one is delivered in full.
OrderStamp OrderStampOf(bool stopped, const std::vector<OrderLineQuantity>& lines);

// The delivery lines taken from the order (its number quoted), and the receipt lines of a delivery.
QString OrderDeliveriesSql(const QString& orderNumber);
QString DeliveryReceiptsSql(std::int64_t deliveryId);

}  // namespace qz::client
