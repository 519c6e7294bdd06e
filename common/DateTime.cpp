// Day serial <-> civil date-time, canonical date texts and the parser for the accepted date forms.
// A negative serial keeps the day in its integer part and the time in the absolute fraction
// (-1.25 is 1899-12-29 06:00), as the platform stores it.
#include "common/DateTime.h"

#include <cmath>
#include <cstdint>

namespace qz {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Serial 0 is 1899-12-30, so adding this to daysFromCivil's result gives the serial day.
constexpr std::int64_t kSerialOfUnixEpoch = 25569;  // 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so January and February belong to the previous year and the leap
    // day falls at the year's end.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives (0+2)/5 = 0, and 1 April gives (153+2)/5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, CivilDateTime& c) {
    // Moves the origin to 0000-03-01, so the 400-year era arithmetic works on non-negative day
    // counts.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Adds back the year that January and February were counted in.
    c.year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
    c.month = static_cast<int>(m);
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
}

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// The three-number patterns of this file ("%04d-%02d-%02d" and the like: literal characters and
// zero-padded "%0Nd"), written without printf, because every date a statement binds passes here.
std::string format(const char* fmt, int a, int b, int c) {
    // Arguments are used in order; a fourth % would print 0.
    const long long args[] = {a, b, c};
    std::size_t next = 0;
    std::string out;
    for (const char* p = fmt; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        int width = 0;
        while (*++p >= '0' && *p <= '9') width = width * 10 + (*p - '0');
        long long v = next < 3 ? args[next++] : 0;
        // The sign counts toward the width: -5 with %04d gives "-005".
        if (v < 0) {
            out += '-';
            v = -v;
            --width;
        }
        char digits[24];
        int n = 0;
        // Uses do-while, so a value of 0 still writes the digit "0".
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        for (int i = n; i < width; ++i) out += '0';
        while (n) out += digits[--n];
    }
    return out;
}

// Reads 1 to maxDigits decimal digits at text[pos].
bool readNumber(std::string_view text, std::size_t& pos, std::size_t maxDigits, int& value) {
    std::size_t n = 0;
    value = 0;
    // Stops at maxDigits, so "20245" read with 4 gives 2024 and leaves the "5" for the caller to
    // refuse.
    while (pos < text.size() && n < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos++] - '0');
        ++n;
    }
    return n > 0;
}

// "H:M[:S]" to the end of the text.
bool parseTime(std::string_view text, std::size_t pos, CivilDateTime& c) {
    if (!readNumber(text, pos, 2, c.hour) || pos >= text.size() || text[pos++] != ':') return false;
    if (!readNumber(text, pos, 2, c.minute)) return false;
    c.second = 0;
    // Seconds are optional, but anything after the minutes must be ':' and one or two digits.
    if (pos < text.size() && (text[pos++] != ':' || !readNumber(text, pos, 2, c.second))) return false;
    // "9:05" gives 09:05:00; "24:00" and "9:60" are refused.
    return pos == text.size() && c.hour < 24 && c.minute < 60 && c.second < 60;
}

// "YYYY-M-D" or "YYYY/M/D", then the end of the text or blanks and a time.
bool parseDate(std::string_view text, CivilDateTime& c) {
    std::size_t pos = 0;
    const std::size_t yearStart = pos;
    // The year must have exactly four digits, so "99-1-1" is refused.
    if (!readNumber(text, pos, 4, c.year) || pos - yearStart != 4 || pos >= text.size()) return false;
    const char sep = text[pos++];
    if (sep != '-' && sep != '/') return false;
    // Both separators must match: "2024-1/5" is refused.
    if (!readNumber(text, pos, 2, c.month) || pos >= text.size() || text[pos++] != sep) return false;
    if (!readNumber(text, pos, 2, c.day)) return false;
    // "2023-2-29" is refused and "2024-2-29" is accepted.
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month)) return false;
    if (pos == text.size()) return true;
    // Only spaces, not tabs, may separate the date from the time.
    if (text[pos] != ' ') return false;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return parseTime(text, pos, c);
}

}  // namespace

double serialFromCivil(const CivilDateTime& c) {
    const auto day = static_cast<double>(daysFromCivil(c.year, static_cast<unsigned>(c.month), static_cast<unsigned>(c.day)) +
                                         kSerialOfUnixEpoch);
    const double time = (c.hour * 3600 + c.minute * 60 + c.second) / static_cast<double>(kSecondsPerDay);
    // For 1899-12-28 18:00 the day is -2, so the serial is -2 - 0.75 = -2.75.
    return day < 0 ? day - time : day + time;
}

CivilDateTime civilFromSerial(double serial) {
    CivilDateTime c;
    if (!std::isfinite(serial) || std::fabs(serial) > 1e9) return c;  // far outside any calendar in use
    double dayPart;
    // modf gives both parts the serial's sign: -2.75 gives day -2 and fraction 0.75 once fabs is
    // applied.
    const double fraction = std::fabs(std::modf(serial, &dayPart));
    auto day = static_cast<std::int64_t>(dayPart);
    auto seconds = static_cast<std::int64_t>(std::llround(fraction * kSecondsPerDay));
    if (seconds >= kSecondsPerDay) {  // 23:59:59.5 and later round into the next day
        seconds -= kSecondsPerDay;
        ++day;
    }
    // The serial day minus 25569 gives the days since 1970-01-01 that civilFromDays expects.
    civilFromDays(day - kSerialOfUnixEpoch, c);
    c.hour = static_cast<int>(seconds / 3600);
    c.minute = static_cast<int>(seconds / 60 % 60);
    c.second = static_cast<int>(seconds % 60);
    return c;
}

std::string canonicalDateText(double serial) {
    const CivilDateTime c = civilFromSerial(serial);
    std::string text = format("%04d-%02d-%02d", c.year, c.month, c.day);
    // The time is appended only when it is not midnight, so a date-only serial prints as
    // "YYYY-MM-DD".
    if (c.hour != 0 || c.minute != 0 || c.second != 0) text += format(" %02d:%02d:%02d", c.hour, c.minute, c.second);
    return text;
}

// Uses only the time of day: 45000.5 gives "12:00:00".
std::string canonicalTimeText(double serial) {
    const CivilDateTime c = civilFromSerial(serial);
    return format("%02d:%02d:%02d", c.hour, c.minute, c.second);
}

std::string dateOnlyText(double serial) {
    const CivilDateTime c = civilFromSerial(serial);
    return format("%04d-%02d-%02d", c.year, c.month, c.day);
}

// Leading and trailing spaces and tabs are trimmed first; a date form is tried before a time-only
// form.
std::optional<double> parseDateText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    CivilDateTime c;
    if (parseDate(text, c)) return serialFromCivil(c);
    // The reset matters because a failed parseDate may already have written the year, month or
    // day.
    c = CivilDateTime{};
    if (parseTime(text, 0, c)) return serialFromCivil(c);
    return std::nullopt;
}

// Gives the normalized text, for example "2024/3/5 9:05" becomes "2024-03-05 09:05:00". Text that
// does not parse gives nullopt.
std::optional<std::string> canonicalizeDateText(std::string_view text) {
    const std::optional<double> serial = parseDateText(text);
    if (!serial) return std::nullopt;
    return canonicalDateText(*serial);
}

}  // namespace qz

