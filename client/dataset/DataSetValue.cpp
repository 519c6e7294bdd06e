/*
 * Converts values to the types that field kinds store, reads texts typed for a field, and orders
 * values for indexes, locate and filters. parseFieldText and toFieldKind call each other:
 * toFieldKind sends a text bound for a non-text kind through parseFieldText, and parseFieldText
 * sends a parsed date serial back through toFieldKind to cut it to a date or a time. compareValues
 * builds on compareText, and appendTextSortKey writes the same text order as bytes. The helpers in
 * the unnamed namespace are used only here.
 */
#include "client/dataset/DataSetValue.h"

#include <charconv>
#include <cmath>

#include "client/dataset/DataSetError.h"
#include "common/CodePage.h"
#include "common/DateTime.h"
#include "common/NumberText.h"
#include "common/Utf8.h"

namespace qz::client {

namespace {

// Only spaces and tabs are removed, so other white space stays and makes a number or date fail,
// e.g. "12\n" is not an integer.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Drops every comma wherever it stands, not only between digit groups: "1,2,3" reads as 123 and
// ",5" as 5.
std::string withoutGrouping(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ',') out += c;
    return out;
}

// The sizes are checked first, so only texts of equal byte length can match; compareJetText then
// lets "TRUE" match "true", since compareText relies on it treating letters without regard to
// case.
bool equalsAsciiNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && compareJetText(a, b) == 0; }

// Booleans and dates count as numbers, so compareValues orders them with numbers through asFloat.
bool isNumberLike(Value::Type t) {
    return t == Value::Type::Integer || t == Value::Type::Float || t == Value::Type::Boolean ||
           t == Value::Type::DateTime;
}

// Gives compareValues its -1, 0 or 1 from a difference; a NaN difference gives 0.
int sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// trunc rounds toward zero, and timeOnly takes the absolute fraction, so serial -1.25 splits into
// date -1 and time 0.25.
double dateOnly(double serial) { return std::trunc(serial); }
double timeOnly(double serial) { return std::fabs(serial - std::trunc(serial)); }

}  // namespace

// Time is tested before isDateKind, which also covers it (toFieldKind handles Time in its date
// branch), so a time gets its own noun.
std::string conversionError(std::string_view text, FieldKind kind) {
    const char* what = "值";
    if (isIntegerKind(kind)) what = "整数";
    else if (isFloatKind(kind)) what = "数值";
    else if (kind == FieldKind::Boolean) what = "逻辑值";
    else if (kind == FieldKind::Time) what = "时间";
    else if (isDateKind(kind)) what = kind == FieldKind::Date ? "日期" : "日期时间";
    return "“" + std::string(text) + "”不是有效的" + what;
}

// Text, Unknown and Blob kinds keep the text as typed, untrimmed; all other kinds trim spaces and
// tabs first, and a blank text is null.
std::optional<Value> parseFieldText(std::string_view text, FieldKind kind, std::string_view displayValues) {
    if (isTextKind(kind) || kind == FieldKind::Unknown) {
        if (text.empty()) return Value();
        return Value(std::string(text));
    }
    if (kind == FieldKind::Blob) return text.empty() ? Value() : Value(Blob{std::string(text)});
    const std::string_view t = trim(text);
    if (t.empty()) return Value();
    // from_chars takes no "+", so one leading "+" is dropped after the commas: "+1,234" reads as
    // 1234. The whole text must be used, and a value outside int64 fails through res.ec.
    if (isIntegerKind(kind)) {
        const std::string digits = withoutGrouping(t);
        std::string_view d = digits;
        if (d.starts_with('+')) d.remove_prefix(1);
        std::int64_t v = 0;
        const auto res = std::from_chars(d.data(), d.data() + d.size(), v);
        // d.empty() catches texts such as "+" or "," that leave no digits.
        if (d.empty() || res.ec != std::errc{} || res.ptr != d.data() + d.size()) return std::nullopt;
        return Value(v);
    }
    if (isFloatKind(kind)) {
        const auto v = textToFloat(withoutGrouping(t));
        if (!v) return std::nullopt;
        return Value(*v);
    }
    // The display values split at the first ";": "是;否" gives yes "是" and no "否"; without ";" the
    // whole is the yes text and there is no no text. True, False, 1 and 0 are always accepted as
    // well.
    if (kind == FieldKind::Boolean) {
        if (!displayValues.empty()) {
            const auto semi = displayValues.find(';');
            const std::string_view yes = displayValues.substr(0, semi);
            const std::string_view no = semi == std::string_view::npos ? std::string_view() : displayValues.substr(semi + 1);
            if (!yes.empty() && equalsAsciiNoCase(t, yes)) return Value(true);
            if (!no.empty() && equalsAsciiNoCase(t, no)) return Value(false);
        }
        if (equalsAsciiNoCase(t, "true") || t == "1") return Value(true);
        if (equalsAsciiNoCase(t, "false") || t == "0") return Value(false);
        return std::nullopt;
    }
    // The serial goes through toFieldKind so that a Date keeps only its day and a Time only its
    // time of day.
    if (isDateKind(kind)) {
        const auto serial = parseDateText(t);
        if (!serial) return std::nullopt;
        return toFieldKind(Value(DateTime{*serial}), kind);
    }
    // Any remaining kind keeps the original text, untrimmed.
    return Value(std::string(text));
}

Value toFieldKind(const Value& v, FieldKind kind) {
    using T = Value::Type;
    // Null stays null for every kind, and Unknown keeps any value unchanged.
    if (v.isNull() || kind == FieldKind::Unknown) return v;
    // No display values are passed here, so a boolean text converts only from True, False, 1 or 0;
    // any other text throws.
    if (v.type() == T::Text && !isTextKind(kind)) {
        auto parsed = parseFieldText(v.text(), kind);
        if (!parsed) throw DataSetError(conversionError(v.text(), kind));
        return *parsed;
    }
    if (isTextKind(kind)) {
        // An empty text becomes null in a text field; a date becomes its canonical text rather
        // than asText.
        if (v.type() == T::Text) return v.text().empty() ? Value() : v;
        if (v.type() == T::DateTime) return Value(canonicalDateText(v.dateTime().serial));
        std::string s = v.asText();
        return s.empty() ? Value() : Value(std::move(s));
    }
    if (isIntegerKind(kind)) {
        if (v.type() == T::Integer) return v;
        // A blob never converts to a number or a boolean and throws with "(BLOB)" as the text.
        if (v.type() == T::Blob) throw DataSetError(conversionError("(BLOB)", kind));
        return Value(v.asInteger());
    }
    if (isFloatKind(kind)) {
        if (v.type() == T::Float) return v;
        if (v.type() == T::Blob) throw DataSetError(conversionError("(BLOB)", kind));
        return Value(v.asFloat());
    }
    if (kind == FieldKind::Boolean) {
        if (v.type() == T::Blob) throw DataSetError(conversionError("(BLOB)", kind));
        return Value(v.asBoolean());
    }
    if (isDateKind(kind)) {
        // Blobs and booleans never convert to dates; the message shows the value's text.
        if (v.type() == T::Blob || v.type() == T::Boolean) throw DataSetError(conversionError(v.asText(), kind));
        const double serial = v.asDateSerial();
        if (kind == FieldKind::Date) return Value(DateTime{dateOnly(serial)});
        if (kind == FieldKind::Time) return Value(DateTime{timeOnly(serial)});
        return Value(DateTime{serial});
    }
    if (kind == FieldKind::Blob) {
        if (v.type() == T::Blob) return v;
        // Any other value becomes a blob of its text.
        return Value(Blob{v.asText()});
    }
    return v;
}

// compareJetText decides first; its result is cut to -1, 0 or 1. Only texts it finds equal, when
// case counts, go on to the byte loop below.
int compareText(std::string_view a, std::string_view b, bool caseInsensitive) {
    const int c = compareJetText(a, b);
    if (c != 0 || caseInsensitive) return c < 0 ? -1 : c > 0 ? 1 : 0;
    // Equal but for the case of letters: lower case first, as the platform's sort puts it.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // At the first differing byte a lower-case letter sorts first: "abc" against "aBc" differs
        // at 'b' and 'B', giving -1. Two bytes of the same class sort by unsigned value, and texts
        // equal up to the shorter one sort by length.
        if (a[i] == b[i]) continue;
        const bool lowerA = a[i] >= 'a' && a[i] <= 'z';
        const bool lowerB = b[i] >= 'a' && b[i] <= 'z';
        if (lowerA != lowerB) return lowerA ? -1 : 1;
        return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void appendTextSortKey(std::string& key, std::string_view text, bool caseInsensitive) {
    // The database's order as bytes, each character in a prefix-free form chosen by its first
    // byte: a GBK code below 0x7F as one byte (code + 1), a double-byte code (lead 0x81 to 0xFE) as
    // its two bytes, other GBK codes as 0x80 and two bytes; a character without a GBK code as 0xFF
    // 0x00 and three bytes of its code point; an invalid byte as 0xFF 0x01 and the byte. No
    // character starts with 0, so a shorter text sorts first. Letters count as upper case; unless
    // case-insensitive, a 0 byte and a case byte per byte of the text follow.
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        // A byte that does not start valid UTF-8 is written as 0xFF 0x01 and itself, and the scan
        // moves on one byte.
        if (!utf8::decode(text, i, cp)) {
            key += char(0xFF);
            key += char(0x01);
            key += text[i++];
            continue;
        }
        std::uint16_t code = 0;
        // ASCII lower-case letters take their upper-case code, so the letter part of the key
        // ignores case.
        if (cp < 0x80) code = static_cast<std::uint16_t>(cp >= 'a' && cp <= 'z' ? cp - ('a' - 'A') : cp);
        else code = gbkCodeOf(cp);
        // ASCII always takes this branch, even NUL with code 0; a non-ASCII character with no GBK
        // code (code 0) falls through to the code-point form.
        if (cp < 0x80 || code != 0) {
            if (code < 0x7F) {
                // Adding 1 keeps every character byte above 0, which the 0 byte before the case
                // bytes needs.
                key += char(code + 1);
            } else {
                if (code < 0x8100) key += char(0x80);
                key += char(code >> 8);
                key += char(code & 0xFF);
            }
            continue;
        }
        key += char(0xFF);
        key += char(0x00);
        key += char((cp >> 16) & 0xFF);
        key += char((cp >> 8) & 0xFF);
        key += char(cp & 0xFF);
    }
    if (caseInsensitive) return;
    // Worked example: "Ab" gives 0x42 0x43 0x00 0x01 0x00, "ab" gives 0x42 0x43 0x00 0x00 0x00, so
    // "ab" sorts before "Ab" as in compareText.
    key += '\0';
    // One case byte per byte of the text, so each byte of a multi-byte character adds a 0.
    for (char c : text) key += c >= 'A' && c <= 'Z' ? '\1' : '\0';
}

std::string textSortKey(std::string_view text, bool caseInsensitive) {
    std::string key;
    // Reserves two bytes per text byte, plus the case part when case counts.
    key.reserve(text.size() * 2 + (caseInsensitive ? 0 : text.size() + 1));
    appendTextSortKey(key, text, caseInsensitive);
    return key;
}

bool textStartsWith(std::string_view text, std::string_view prefix, bool caseInsensitive) {
    // Lengths are in bytes; a prefix longer than the text never matches.
    if (text.size() < prefix.size()) return false;
    if (!caseInsensitive) return text.substr(0, prefix.size()) == prefix;
    return compareJetText(text.substr(0, prefix.size()), prefix) == 0;
}

int compareValues(const Value& a, const Value& b, bool caseInsensitive) {
    using T = Value::Type;
    // Two nulls are equal, and a null sorts before any other value.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    const T ta = a.type(), tb = b.type();
    // Two integers compare exactly, without the rounding asFloat would bring beyond 2^53.
    if (ta == T::Integer && tb == T::Integer) {
        const auto x = a.asInteger(), y = b.asInteger();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (isNumberLike(ta) && isNumberLike(tb)) return sign(a.asFloat() - b.asFloat());
    if (ta == T::Text && tb == T::Text) return compareText(a.text(), b.text(), caseInsensitive);
    // Blobs compare byte by byte.
    if (ta == T::Blob && tb == T::Blob) {
        const int c = a.blob().bytes.compare(b.blob().bytes);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // A text against a number, date or boolean: the text read as one when it can be.
    if (ta == T::Text || tb == T::Text) {
        const bool textFirst = ta == T::Text;
        const Value& text = textFirst ? a : b;
        const Value& other = textFirst ? b : a;
        std::optional<Value> read;
        switch (other.type()) {
        case T::DateTime: read = parseFieldText(text.text(), FieldKind::DateTime); break;
        case T::Boolean: read = parseFieldText(text.text(), FieldKind::Boolean); break;
        case T::Integer:
        // An integer or float is matched by the text read as a float: "10" against integer 9 reads
        // 10 and gives 1.
        case T::Float: read = parseFieldText(text.text(), FieldKind::Float); break;
        default: break;
        }
        // A text that does not read, or reads as null because it is blank, falls through to the
        // text comparison below.
        if (read && !read->isNull()) {
            const int c = sign(read->asFloat() - other.asFloat());
            return textFirst ? c : -c;
        }
    }
    // All remaining pairs compare by their texts, e.g. a blob against a text, or a date against a
    // boolean.
    return compareText(a.asText(), b.asText(), caseInsensitive);
}

bool sameValue(const Value& a, const Value& b, bool caseInsensitive) { return compareValues(a, b, caseInsensitive) == 0; }

std::size_t rawValueSize(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return 0;
    case Value::Type::Boolean: return 1;
    case Value::Type::Text: return v.text().size();
    case Value::Type::Blob: return v.blob().bytes.size();
    // Integer, Float and DateTime all count 8 bytes.
    default: return 8;
    }
}

}  // namespace qz::client
