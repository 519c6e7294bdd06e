// The upper stock limit warned of by the documents that bring goods in (the product receipt and
// the sales return), against a server in process: the stock they compare is the ledger's.
#include "DocumentServerFixture.h"

#include "client/business/documents/Cpjc.h"
#include "client/business/documents/SalesDocuments.h"

namespace qz::client::testing {
namespace {

class StockLimitServerTest : public DocumentServerFixture {
protected:
    void SetUp() override {
        DocumentServerFixture::SetUp();
        run("insert into HP(ID,BH,PM,DW,JJ,JJJ,SX) values (11,'A001','螺丝','个',2.5,4,10)");
        // The ledger holds 8 (in 2 warehouses, less an issue); the unused stock table says 0.
        for (const char* row : {"'QC',1,'QC1',11,1,6,1", "'CS',1,'CS1',11,1,4,2", "'XS',-1,'XS1',11,1,2,1"})
            run(std::string("insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,CKID) values (#2026-12-01#,") + row + ")");
        run("insert into HPKC(CKID,HPID,JCS) values (1,11,0)");
    }
};

// Caught: the sales return compared the limit with a stock table nothing writes (always 0), so
// a return that takes the goods past their limit was never warned of. With the ledger's 8 and a
// limit of 10, returning 2 stays within it and 3 goes past it.
TEST_F(StockLimitServerTest, TheSalesReturnWarnsWithTheLedgersStock) {
    const SalesLookups& lookups = salesLookups();
    ASSERT_TRUE(lookups.stockLimit && lookups.stockTotal);
    const double limit = lookups.stockLimit(11), stock = lookups.stockTotal(11);
    EXPECT_DOUBLE_EQ(limit, 10);
    EXPECT_DOUBLE_EQ(stock, 8);
    EXPECT_DOUBLE_EQ(ServerStockLimits()(11).stock, stock) << "the product receipt reads the same stock";
    struct Case {
        double quantity;
        bool warned;
    };
    for (const Case& c : {Case{2, false}, Case{3, true}}) EXPECT_EQ(ExceedsStockLimit(limit, stock, c.quantity), c.warned) << c.quantity;
}

}  // namespace
}  // namespace qz::client::testing
