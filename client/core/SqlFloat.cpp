/*
 * Writes non-finite values as "0" and every other value through floatToText.
 */
#include "client/core/SqlFloat.h"

#include <cmath>

#include "common/NumberText.h"

namespace qz::client {

QString sqlFloat(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0");
    return QString::fromStdString(floatToText(value));
}

}  // namespace qz::client
