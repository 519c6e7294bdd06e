// Floats written into SQL text: at most 15 significant digits, "." as separator, no grouping,
// whatever the locale ("12.35", "0.333333333333333", "1E20"). A value that is not finite is
// written as 0, so that a statement never carries "nan" or "inf".
#pragma once

#include <QString>

namespace qz::client {

QString sqlFloat(double value);

}  // namespace qz::client
