/*
 * Works out first-in-first-out issue costs over receipt layers taken oldest first. fifoUnitCost
 * and fifoDraws skip the same way past what earlier issues consumed and then walk the remaining
 * layers. One averages the price; the other lists what each layer gives. roundCost rounds through
 * decimal text so that halves go away from zero on the written digits. fifoIssueCost uses the
 * purchase price only when there are no layers at all.
 */
#include "common/FifoCost.h"

#include <cmath>
#include <string>

#include "common/NumberFormat.h"
#include "common/NumberText.h"

namespace qz::costing {

double roundCost(double value) {
    if (!std::isfinite(value)) return 0;
    const auto [ip, fp] = roundedDecimal(value, 2);
    // An empty integer part is read as 0, so the text parsed is always a full number such as
    // "0.45"; the sign is put back afterwards.
    const double r = textToFloat((ip.empty() ? "0" : ip) + "." + fp).value_or(0);
    return value < 0 ? -r : r;
}

double fifoUnitCost(std::span<const Layer> layers, double issuedBefore, double quantity) {
    const double q0 = quantity;
    double total = 0;
    double price = 0;
    std::size_t i = 0;
    // Pass over what earlier issues used; the first layer with something left starts this issue.
    for (; i < layers.size(); ++i) {
        const Layer& l = layers[i];
        if (l.sl <= issuedBefore) {
            issuedBefore -= l.sl;
            continue;
        }
        const double left = l.sl - issuedBefore;
        // The whole issue fits in this first layer, so the cost is its price. For example, with
        // layers {10@2, 5@3}, issuedBefore 4 and quantity 3, 6 are left and the cost is 2.00.
        if (quantity <= left) return roundCost(l.dj);
        total = l.dj * left;
        price = l.dj;
        quantity -= left;
        ++i;
        break;
    }
    for (; i < layers.size(); ++i) {
        const Layer& l = layers[i];
        // This layer covers the rest, so the cost is the average over the whole issue. For
        // example, with layers {10@2, 5@3}, issuedBefore 4 and quantity 8: 6×2 + 2×3 = 18, and
        // 18/8 = 2.25.
        if (l.sl > quantity) {
            total += l.dj * quantity;
            return roundCost(total / q0);
        }
        total += l.dj * l.sl;
        quantity -= l.sl;
        // When the layers run out, the price is averaged over the part they covered, not over q0.
        price = q0 - quantity == 0 ? 0 : total / (q0 - quantity);
    }
    // This is also reached with price 0 when earlier issues used up every layer.
    return roundCost(price);
}

std::vector<Draw> fifoDraws(std::span<const Layer> layers, double issuedBefore, double quantity) {
    std::vector<Draw> draws;
    auto take = [&](std::size_t i, double left) {
        // Each draw is capped at the quantity still wanted, and draws of zero are left out.
        const double taken = left < quantity ? left : quantity;
        if (taken > 0) draws.push_back({i, taken});
        quantity -= taken;
    };
    std::size_t i = 0;
    // Past what earlier issues used; the first layer with something left starts this issue.
    for (; i < layers.size(); ++i) {
        if (layers[i].sl <= issuedBefore) {
            issuedBefore -= layers[i].sl;
            continue;
        }
        take(i, layers[i].sl - issuedBefore);
        ++i;
        break;
    }
    for (; i < layers.size() && quantity > 0; ++i) take(i, layers[i].sl);
    return draws;
}

double fifoIssueCost(std::span<const Layer> layers, double issuedBefore, double quantity, double purchasePrice) {
    if (layers.empty()) return purchasePrice;
    return fifoUnitCost(layers, issuedBefore, quantity);
}

}  // namespace qz::costing
