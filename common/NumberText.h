// The platform's float-to-text: at most 15 significant digits, "." as separator, no locale,
// no trailing zeros, exponent form for very large or small magnitudes ("1E20", "1E-5").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz {

std::string floatToText(double value);
// Parses a number written with "." (and optional exponent); nullopt when the text is not one.
std::optional<double> textToFloat(std::string_view text);

}  // namespace qz
