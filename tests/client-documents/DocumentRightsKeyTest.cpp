// The rights a document window shows are the rights the server checks: every window's function
// is the one the shared rights reader names for its header table. A window that took another
// function's rights would offer buttons the server then refuses (or hide ones it allows).
#include <gtest/gtest.h>

#include "client/business/documents/CashBill.h"
#include "client/business/documents/Cgdd.h"
#include "client/business/documents/Cgsh.h"
#include "client/business/documents/Cgsq.h"
#include "client/business/documents/Cgth.h"
#include "client/business/documents/Ckdb.h"
#include "client/business/documents/Cpjc.h"
#include "client/business/documents/Kcpd.h"
#include "client/business/documents/Ll.h"
#include "client/business/documents/Qtkcbd.h"
#include "client/business/documents/SettlementBill.h"
#include "client/business/documents/Tl.h"
#include "client/business/documents/Xsdd.h"
#include "client/business/documents/Xskd.h"
#include "client/business/documents/Xsth.h"
#include "common/Rights.h"

namespace qz::client {
namespace {

TEST(DocumentRightsKey, EveryWindowTakesTheFunctionTheServerChecks) {
    const std::vector<DocumentConfig> configs = {
        GoodsRequestConfig(),      PurchaseReceiptConfig(), PurchaseRequisitionConfig(), PurchaseReturnConfig(),
        ProductReceiptConfig(),    GoodsRequisitionConfig(), OtherStockChangeConfig(),   GoodsReturnConfig(),
        SalesOrderConfig(),        SalesDeliveryConfig(),   SalesReturnConfig(),         StockTransferConfig(),
        StockCountConfig(),        ExpenseKind().config,    OtherIncomeKind().config,    PurchasePaymentKind().config,
        SalesReceiptKind().config,
    };
    for (const DocumentConfig& c : configs) {
        SCOPED_TRACE(c.headerTable.toStdString());
        EXPECT_EQ(c.RightsKey().toLower().toStdString(),
                  QString::fromStdString(std::string(rights::documentFunction(c.headerTable.toStdString()))).toLower().toStdString());
    }
}

}  // namespace
}  // namespace qz::client
