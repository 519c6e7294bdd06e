// The first-in-first-out unit cost of an issue from stock, over the receipt layers of one goods in
// one warehouse (oldest first), as the server works it out when it saves a requisition.
#pragma once

#include <span>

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

}  // namespace qz::costing
