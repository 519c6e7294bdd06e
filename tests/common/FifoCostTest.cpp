// The first-in-first-out cost of an issue over the receipt layers, as the server prices
// requisitions when it saves them: layers consumed in order, an empty layer, a layer without a
// price, a stock-count loss, and goods without any layer.
#include <gtest/gtest.h>

#include <vector>

#include "common/FifoCost.h"

namespace qz::costing {
namespace {

struct FifoCase {
    const char* what;
    std::vector<Layer> layers;
    double issuedBefore;
    double quantity;
    double expected;
};

const std::vector<Layer> kTwoReceipts{{10, 5}, {10, 6}};

TEST(FifoUnitCost, PricesAnIssueOverTheLayersItConsumes) {
    const FifoCase cases[] = {
        {"two layers, nothing issued before: (10x5 + 5x6) / 15", kTwoReceipts, 0, 15, 5.33},
        {"8 issued before leaves 2 of the first layer: (2x5 + 3x6) / 5", kTwoReceipts, 8, 5, 5.60},
        {"the rest of the first layer covers the issue", kTwoReceipts, 8, 2, 5.00},
        {"earlier issues used every layer", kTwoReceipts, 25, 5, 0},
        {"the layers cover 20 of 30: (50 + 60) / 20", kTwoReceipts, 0, 30, 5.50},
        {"exactly the first layer", kTwoReceipts, 0, 10, 5.00},
        {"an empty layer between two is passed over", {{10, 5}, {0, 9}, {10, 6}}, 10, 5, 6.00},
        {"an empty layer inside the issue adds nothing", {{10, 5}, {0, 9}, {10, 6}}, 0, 15, 5.33},
        {"a layer without a price costs 0", {{10, 0}, {10, 6}}, 0, 20, 3.00},
        {"a stock-count loss (negative layer) counts as taken", {{10, 5}, {-2, 5}, {10, 6}}, 10, 4, 6.00},
        {"the layer before a loss still serves the issue", {{10, 5}, {-2, 5}, {10, 6}}, 6, 4, 5.00},
    };
    for (const FifoCase& c : cases) EXPECT_DOUBLE_EQ(fifoUnitCost(c.layers, c.issuedBefore, c.quantity), c.expected) << c.what;
}

TEST(FifoUnitCost, GoodsWithoutLayersCostTheirPurchasePriceUnrounded) {
    EXPECT_DOUBLE_EQ(fifoIssueCost({}, 0, 3, 7.125), 7.125);
    EXPECT_DOUBLE_EQ(fifoIssueCost({}, 0, 3, 0), 0) << "a missing purchase price is 0";
    EXPECT_DOUBLE_EQ(fifoIssueCost(kTwoReceipts, 25, 5, 7.125), 0) << "layers used up are not the same as no layers";
}

}  // namespace
}  // namespace qz::costing
