// Conversions of a Value between its types. Null reads as 0, false or ""; text that is not a
// number reads as 0; floats become integers by rounding half to even, as the platform rounds.
#include "common/Value.h"

#include "common/DateTime.h"
#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qz {

namespace {

// Clamps instead of casting out-of-range doubles. 2^63 itself already overflows int64, so v >=
// 2^63 saturates to the maximum, v <= -2^63 to the minimum, and NaN gives 0. Inside the range,
// nearbyint uses the current rounding mode, which by default rounds half to even: 2.5 gives 2 and
// 3.5 gives 4.
std::int64_t roundToInteger(double v) {
    if (std::isnan(v)) return 0;
    constexpr double kLimit = 9.2233720368547748e18;  // 2^63
    if (v >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (v <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::nearbyint(v));
}

// Strips only spaces and tabs at both ends. Newlines and other whitespace stay, and can make the
// text fail to parse as a number.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Tries an exact integer parse first, so values above 2^53 keep every digit. A leading '+' is
// dropped because from_chars rejects it. "+42 " gives 42. "12.5", "1e3" or digits outside int64
// fail here and go through the float parse and rounding instead, so "12.5" gives 12 and "abc"
// gives 0.
std::int64_t textToInteger(std::string_view text) {
    text = trimmed(text);
    std::string_view digits = text.starts_with('+') ? text.substr(1) : text;
    std::int64_t v = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (!digits.empty() && res.ec == std::errc{} && res.ptr == digits.data() + digits.size()) return v;
    return roundToInteger(textToFloat(text).value_or(0));
}

// Folds case for ASCII letters only. Every other byte, including UTF-8 bytes, must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::int64_t Value::asInteger() const {
    switch (type()) {
        case Type::Null: return 0;
        case Type::Integer: return std::get<std::int64_t>(v_);
        case Type::Float: return roundToInteger(std::get<double>(v_));
        case Type::Boolean: return std::get<bool>(v_) ? 1 : 0;
        case Type::Text: return textToInteger(text());
        case Type::Blob: return 0;
        // The date's serial is rounded to a whole day, so an evening time such as 45000.75 gives
        // 45001.
        case Type::DateTime: return roundToInteger(dateTime().serial);
    }
    return 0;
}

double Value::asFloat() const {
    switch (type()) {
        case Type::Null: return 0;
        case Type::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
        case Type::Float: return std::get<double>(v_);
        case Type::Boolean: return std::get<bool>(v_) ? 1 : 0;
        case Type::Text: return textToFloat(text()).value_or(0);
        case Type::Blob: return 0;
        case Type::DateTime: return dateTime().serial;
    }
    return 0;
}

bool Value::asBoolean() const {
    switch (type()) {
        case Type::Null: return false;
        case Type::Integer: return std::get<std::int64_t>(v_) != 0;
        case Type::Float: return std::get<double>(v_) != 0;
        case Type::Boolean: return std::get<bool>(v_);
        case Type::Text: {
            const std::string_view t = trimmed(text());
            // Text is true when it is "true" in any case or parses to a non-zero number. So
            // "TRUE", "1" and "2.5" are true, while "yes" and "" read as 0 and are false.
            return equalsIgnoringCase(t, "true") || textToFloat(t).value_or(0) != 0;
        }
        case Type::Blob: return false;
        case Type::DateTime: return dateTime().serial != 0;
    }
    return false;
}

std::string Value::asText() const {
    switch (type()) {
        case Type::Null: return {};
        case Type::Integer: return std::to_string(std::get<std::int64_t>(v_));
        case Type::Float: return floatToText(std::get<double>(v_));
        case Type::Boolean: return std::get<bool>(v_) ? "True" : "False";
        case Type::Text: return text();
        // The blob's bytes are returned as they are, without any check that they form valid UTF-8.
        case Type::Blob: return blob().bytes;
        case Type::DateTime: return canonicalDateText(dateTime().serial);
    }
    return {};
}

// Only text and date-times are read as dates. Text that does not parse gives serial 0. Numbers,
// booleans and null go through asFloat, so the integer 2 is serial 2.
double Value::asDateSerial() const {
    switch (type()) {
        case Type::Text: return parseDateText(text()).value_or(0);
        case Type::DateTime: return dateTime().serial;
        default: return asFloat();
    }
}

}  // namespace qz
