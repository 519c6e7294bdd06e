/*
 * Turns numbers and date serials into text by the platform's format strings, and reads a number
 * from text. formatFloat chooses one ";" section by the value's sign, formatSection reads that
 * section's placeholders and literals and asks roundedDecimal for the digits, then pads, trims and
 * groups them. formatDateTime converts the serial to a civil date and walks the pattern in runs of
 * one letter. jetVal collects the digits of a leading number and parses them.
 */
#include "common/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/DateTime.h"

namespace qz {

std::pair<std::string, std::string> roundedDecimal(double value, int decimals) {
    // Shortest round-trip text, then decimal rounding: 2.675 rounds to 2.68 as its text says.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    std::string text(buf, res.ptr);
    std::string ip = text, fp;
    if (auto dot = text.find('.'); dot != std::string::npos) {
        ip = text.substr(0, dot);
        fp = text.substr(dot + 1);
    }
    if (int(fp.size()) > decimals) {
        bool up = fp[std::size_t(decimals)] >= '5';
        fp.resize(std::size_t(decimals));
        // Rounding up carries through the integer and fraction digits as one string: 9.96 to one
        // place gives "99", then "100" after the inserted 1, split into "10" and "0".
        if (up) {
            std::string digits = ip + fp;
            int i = int(digits.size()) - 1;
            for (; i >= 0; --i) {
                if (digits[std::size_t(i)] == '9') digits[std::size_t(i)] = '0';
                else { ++digits[std::size_t(i)]; break; }
            }
            if (i < 0) digits.insert(digits.begin(), '1');
            ip = digits.substr(0, digits.size() - std::size_t(decimals));
            fp = digits.substr(digits.size() - std::size_t(decimals));
        }
    }
    while (int(fp.size()) < decimals) fp += '0';
    // Leading zeros are removed, so an integer part of zero comes back empty: 0.5 to two places
    // gives {"", "50"}, and the caller adds any zeros its format asks for.
    std::size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "" : ip.substr(nz);
    return {ip, fp};
}

namespace {

// Splits on ";" outside double quotes and keeps the quotes in each piece; there is always at least
// one section, and "a;b;" gives three, the last empty.
std::vector<std::string> sections(std::string_view f) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : f) {
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

std::string formatSection(double value, const std::string& f) {
    // Layout of the digit placeholders.
    int intZeros = 0, fracZeros = 0, fracAll = 0;
    bool seenDot = false, grouping = false, seenDigit = false;
    std::string prefix, suffix;
    bool quoted = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        char c = f[i];
        if (c == '"') { quoted = !quoted; continue; }
        bool placeholder = !quoted && (c == '0' || c == '#');
        if (placeholder) {
            seenDigit = true;
            // fracZeros becomes the position of the last "0" after the point, so "0.0#" gives
            // fracAll 2 and fracZeros 1: 1.5 is rounded to "50" and trimmed to "1.5".
            if (seenDot) { ++fracAll; if (c == '0') fracZeros = fracAll; }
            else if (c == '0') ++intZeros;
        } else if (!quoted && c == '.' ) {
            seenDot = true;
            seenDigit = true;
        } else if (!quoted && c == ',') {
            if (!seenDot) grouping = true;
        } else {
            (seenDigit ? suffix : prefix) += c;
        }
    }
    // A section with neither a placeholder nor a point prints only its literal text, whatever the
    // value.
    if (!seenDigit) return prefix + suffix;
    auto [ip, fp] = roundedDecimal(value, fracAll);
    while (!fp.empty() && int(fp.size()) > fracZeros && fp.back() == '0') fp.pop_back();
    while (int(ip.size()) < intZeros) ip.insert(ip.begin(), '0');
    if (grouping && ip.size() > 3) {
        std::string g;
        int n = int(ip.size());
        for (int i = 0; i < n; ++i) {
            g += ip[std::size_t(i)];
            // A comma goes after each digit whose number of digits to its right is a multiple of
            // three: "1234567" gives "1,234,567".
            if ((n - i - 1) % 3 == 0 && i != n - 1) g += ',';
        }
        ip = g;
    }
    // An empty integer part stays empty unless "0" placeholders pad it, so "#.##" formats 0.5 as
    // ".5".
    std::string out = prefix + ip;
    if (!fp.empty()) out += "." + fp;
    return out + suffix;
}

}  // namespace

std::string formatFloat(double value, std::string_view format) {
    if (format.empty()) {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
        return std::string(buf, r.ptr);
    }
    auto secs = sections(format);
    // Zero uses the third section only when there are three; a negative value uses the second with
    // its magnitude, and no minus is added because that section supplies its own signs.
    if (value == 0 && secs.size() >= 3) return formatSection(0, secs[2]);
    if (value < 0 && secs.size() >= 2) return formatSection(-value, secs[1]);
    std::string s = formatSection(value, secs[0]);
    if (value < 0) {
        bool allZero = s.find_first_of("123456789") == std::string::npos;
        // The minus is added only when a nonzero digit shows, so -0.001 with "0.00" prints "0.00".
        if (!allZero) s = "-" + s;
    }
    return s;
}

std::string formatDateTime(double serial, std::string_view f) {
    CivilDateTime c = civilFromSerial(serial);
    std::string out;
    char buf[8];
    auto two = [&](int v) { std::snprintf(buf, sizeof buf, "%02d", v); return std::string(buf); };
    bool afterHour = false;
    for (std::size_t i = 0; i < f.size();) {
        auto run = [&](char ch) {
            std::size_t j = i;
            while (j < f.size() && (f[j] == ch || f[j] == char(ch - 32))) ++j;
            return j - i;
        };
        char ch = f[i];
        char lc = (ch >= 'A' && ch <= 'Z') ? char(ch + 32) : ch;
        // Letters are taken in runs of the same letter in either case; any other character is
        // taken alone and copied unchanged.
        std::size_t n = (lc >= 'a' && lc <= 'z') ? run(lc) : 1;
        // Three or more "y" give the full year; one or two give its last two digits.
        if (lc == 'y') out += n >= 3 ? std::to_string(c.year) : two(c.year % 100);
        else if (lc == 'm' && afterHour) out += n >= 2 ? two(c.minute) : std::to_string(c.minute);
        else if (lc == 'm') out += n >= 2 ? two(c.month) : std::to_string(c.month);
        else if (lc == 'd') out += n >= 2 ? two(c.day) : std::to_string(c.day);
        else if (lc == 'h') out += n >= 2 ? two(c.hour) : std::to_string(c.hour);
        else if (lc == 'n') out += n >= 2 ? two(c.minute) : std::to_string(c.minute);
        else if (lc == 's') out += n >= 2 ? two(c.second) : std::to_string(c.second);
        else out.append(f.substr(i, n));
        // "m" right after an hour (past any separators) means minutes, as the platform reads it.
        if (lc == 'h') afterHour = true;
        else if (lc >= 'a' && lc <= 'z') afterHour = false;
        i += n;
    }
    return out;
}

// Blanks before the sign and between digits are skipped, one point is allowed, and any other
// character ends the number: "  -1 2.5x" gives -12.5.
double jetVal(std::string_view text) {
    std::string digits;
    std::size_t i = 0;
    auto skip = [&] { while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i; };
    skip();
    if (i < text.size() && text[i] == '+') ++i;
    else if (i < text.size() && text[i] == '-') digits += text[i++];
    bool dot = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ' || c == '\t') continue;
        if (c >= '0' && c <= '9') digits += c;
        else if (c == '.' && !dot) { dot = true; digits += c; }
        else break;
    }
    double v = 0;
    // When the collected text holds no number, as "" or "-", from_chars fails and v stays 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return v;
}

}  // namespace qz
