// Jet's Format() and Val() for the SQL functions: number formats with the sections
// "pos;neg;zero", "0", "#", ".", "," and literal characters, rounding half away from zero on the
// decimal value; date formats with yyyy, yy, mm, m, dd, d, hh, nn, ss.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz::db {

std::string jetFormatNumber(double value, std::string_view format);
std::string jetFormatDate(double serial, std::string_view format);
// Leading number of a text, blanks ignored, 0 when there is none.
double jetVal(std::string_view text);
// Decimal digits of |value| rounded half away from zero to `decimals` places: integer and fraction.
std::pair<std::string, std::string> roundedDecimal(double value, int decimals);

}  // namespace qz::db
