// The platform's format strings, for display texts and for the SQL functions Format() and
// Val(): number formats with the sections
// "pos;neg;zero", "0", "#", ".", "," and literal characters, rounding half away from zero on the
// decimal value; date formats with yyyy, yy, mm, m, dd, d, hh, nn, ss.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz {

std::string formatFloat(double value, std::string_view format);
std::string formatDateTime(double serial, std::string_view format);
// Leading number of a text, blanks ignored, 0 when there is none.
double jetVal(std::string_view text);
// Decimal digits of |value| rounded half away from zero to `decimals` places: integer and fraction.
std::pair<std::string, std::string> roundedDecimal(double value, int decimals);

}  // namespace qz
