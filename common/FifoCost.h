// The first-in-first-out unit cost of an issue from stock, over the receipt layers of one goods in
// one warehouse (oldest first), as the server works it out when it saves a requisition.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace qz::costing {

// Two decimals, half away from zero on the decimal value ("0.00" and read back); 0 when not finite.
double roundCost(double value);

struct Layer {
    double sl = 0;  // quantity received
    double dj = 0;  // unit price
};

// The cost of an issue of `quantity` when earlier issues have taken `issuedBefore` from the
// layers: the average over the layers it consumes, over the part they cover when they run short,
// 0 when earlier issues used them all; rounded.
double fifoUnitCost(std::span<const Layer> layers, double issuedBefore, double quantity);
// The same, except that goods without any layer cost their purchase price, unrounded.
double fifoIssueCost(std::span<const Layer> layers, double issuedBefore, double quantity, double purchasePrice);

// What an issue of `quantity` takes from the layers when earlier issues have taken
// `issuedBefore`, walked as fifoUnitCost walks them: the index of each layer it takes from and the
// quantity taken (more than 0); less than `quantity` in all when the layers run short.
struct Draw {
    std::size_t layer = 0;
    double sl = 0;
};
std::vector<Draw> fifoDraws(std::span<const Layer> layers, double issuedBefore, double quantity);

}  // namespace qz::costing
