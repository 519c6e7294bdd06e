// The platform's day serial (days since 1899-12-30, fraction = time of day) and the canonical
// date texts: "YYYY-MM-DD" at midnight, else "YYYY-MM-DD HH:MM:SS"; times alone as "HH:MM:SS".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qz {

struct CivilDateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

double serialFromCivil(const CivilDateTime& c);
CivilDateTime civilFromSerial(double serial);  // rounded to the nearest second

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (time omitted at midnight).
std::string canonicalDateText(double serial);
// "HH:MM:SS" of the fraction.
std::string canonicalTimeText(double serial);
// Date only, always "YYYY-MM-DD".
std::string dateOnlyText(double serial);

// Accepts "YYYY-MM-DD", "YYYY-M-D", "YYYY/MM/DD", each optionally followed by " H:M[:S]",
// and a time alone "H:M[:S]" (serial 0 + time). Surrounding blanks are ignored.
std::optional<double> parseDateText(std::string_view text);
// Canonical text of any accepted date text; nullopt when it is not a date.
std::optional<std::string> canonicalizeDateText(std::string_view text);

}  // namespace qz
