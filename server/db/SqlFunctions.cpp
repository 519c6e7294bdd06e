/*
 * Implements Jet-style scalar functions and the JET collation as SQLite callbacks and registers
 * them on a connection. Arguments are read through shared helpers: textOf for raw UTF-8, serialOf
 * for a date given as a number or as text, and jetText for a value turned into text the way Jet
 * converts it. Dates come back as canonical date text, numbers as SQLite integers or doubles, and
 * a null argument gives null in most functions, while Val and division by zero raise errors.
 * registerJetFunctions adds every function from one table, then the collation, then the
 * value-check function.
 */
#include "server/db/SqlFunctions.h"

// Built into the server against the SQLite library, and into the loadable extension against the
// routines the loading program hands over.
#ifdef QZ_SQLITE_EXTENSION
#include <sqlite3ext.h>
// Declares the extension's routine table, so each sqlite3_ call below goes through the pointers
// the loading program hands over.
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <cmath>
#include <ctime>
#include <optional>
#include <string>

#include "common/CodePage.h"
#include "common/DateTime.h"
#include "common/NumberText.h"
#include "common/NumberFormat.h"
#include "server/db/ValueCheckFunction.h"

namespace qz::db {

namespace {

std::string_view textOf(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    // The byte count is read after the text, so it measures the UTF-8 that SQLite produced; a null
    // value gives an empty view.
    return t ? std::string_view(reinterpret_cast<const char*>(t), std::size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// A date argument: canonical or other date text, or a day serial (also written as a text).
std::optional<double> serialOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: {
        // Date text is tried first; a text that is no date is then read as a number, so a digit
        // string serves as a day serial.
        if (auto d = parseDateText(textOf(v))) return d;
        return textToFloat(textOf(v));
    }
    // NULL and blobs have no serial; every caller turns that into a null result.
    default: return std::nullopt;
    }
}

void resultText(sqlite3_context* ctx, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since `s` is gone when the callback returns.
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

// Text of a value as Jet converts it: numbers by the platform's float text.
std::string jetText(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return floatToText(sqlite3_value_double(v));
    default: return std::string(textOf(v));
    }
}

template <int Part>
void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // Part is fixed per registration (0 year through 6 weekday), so one template serves seven
    // functions.
    auto s = serialOf(argv[0]);
    if (!s) { sqlite3_result_null(ctx); return; }
    CivilDateTime c = civilFromSerial(*s);
    int v = 0;
    switch (Part) {
    case 0: v = c.year; break;
    case 1: v = c.month; break;
    case 2: v = c.day; break;
    case 3: v = c.hour; break;
    case 4: v = c.minute; break;
    case 5: v = c.second; break;
    case 6: {  // Sunday = 1
        long long days = static_cast<long long>(std::floor(*s));
        // floor keeps a time of day from moving the day, and +7 lifts a negative remainder: days 0
        // gives 7, days 1 gives 1 (Sunday), days -1 gives 6.
        v = int(((days % 7) + 7 + 6) % 7) + 1;
        break;
    }
    }
    sqlite3_result_int(ctx, v);
}

// Byte offset of the n-th character of UTF-8 text.
std::size_t utf8Offset(std::string_view s, long long n) {
    // Each step passes one lead byte and its continuation bytes (10xxxxxx); for "中a", n = 1 gives
    // offset 3, and an n past the end stops at the text's size.
    std::size_t i = 0;
    for (; i < s.size() && n > 0; --n) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

long long utf8Length(std::string_view s) {
    long long n = 0;
    // Counts characters as the bytes that are not continuation bytes.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

template <bool Left>
void leftRight(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The text may arrive as a number; it is cut after converting it as Jet does, e.g. 123.5 as
    // its float text.
    std::string s = jetText(argv[0]);
    long long n = sqlite3_value_int64(argv[1]);
    if (n < 0) { sqlite3_result_error(ctx, "Left/Right: negative length", -1); return; }
    long long len = utf8Length(s);
    // A count at or past the length returns the whole text unchanged.
    if (n >= len) { resultText(ctx, s); return; }
    // Cuts at a character boundary: Right("中文abc", 2) has length 5, takes the offset of character
    // 3, which is byte 7, and answers "bc".
    if (Left) resultText(ctx, s.substr(0, utf8Offset(s, n)));
    else resultText(ctx, s.substr(utf8Offset(s, len - n)));
}

void format(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::string_view f = textOf(argv[1]);
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER:
    // A stored number is formatted as a number whatever the pattern is.
    case SQLITE_FLOAT: resultText(ctx, formatFloat(sqlite3_value_double(argv[0]), f)); return;
    default: {
        std::string_view t = textOf(argv[0]);
        // A text that reads as a number is formatted as that number before any date reading is
        // tried.
        if (auto v = textToFloat(t)) { resultText(ctx, formatFloat(*v, f)); return; }
        if (auto d = parseDateText(t)) {
            // Without a pattern a date comes back in canonical form.
            resultText(ctx, f.empty() ? canonicalDateText(*d) : formatDateTime(*d, f));
            return;
        }
        // Text that is neither a number nor a date is returned as it stands, the pattern ignored.
        resultText(ctx, std::string(t));
    }
    }
}

void val(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        // Null is an error here, unlike the other functions, which pass it on.
        sqlite3_result_error(ctx, "Val: invalid use of Null", -1);
        return;
    }
    // A number or blob goes out through SQLite's own double conversion; only text is parsed the
    // Jet way by jetVal.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) { sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return; }
    sqlite3_result_double(ctx, jetVal(textOf(argv[0])));
}

void cstr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, jetText(argv[0]));
}

void toDate(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto s = serialOf(argv[0]);
    if (!s) { sqlite3_result_null(ctx); return; }
    resultText(ctx, canonicalDateText(*s));
}

void dateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto s = serialOf(argv[0]);
    if (!s || sqlite3_value_type(argv[1]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // The second argument is a count of days; its fraction moves the time, and the sum comes back
    // as canonical text.
    resultText(ctx, canonicalDateText(*s + sqlite3_value_double(argv[1])));
}

void dateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto a = serialOf(argv[0]), b = serialOf(argv[1]);
    if (!a || !b) { sqlite3_result_null(ctx); return; }
    // The difference a minus b in days, with time fractions kept, as a double.
    sqlite3_result_double(ctx, *a - *b);
}

template <int Kind>
void numeric(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A null in any argument makes the result null, before any argument is read as a number.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    double x = sqlite3_value_double(argv[0]);
    switch (Kind) {
    case 0: sqlite3_result_double(ctx, std::pow(x, sqlite3_value_double(argv[1]))); return;
    // Int floors and Fix truncates: -2.5 gives -3 and -2.
    case 1: sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(std::floor(x))); return;
    case 2: sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(std::trunc(x))); return;
    case 3: {  // banker's rounding, as Jet's Round
        int places = sqlite3_value_int(argv[1]);
        double scale = std::pow(10.0, places);
        // nearbyint under the default rounding mode rounds halves to even: Round(2.5, 0) gives 2,
        // Round(3.5, 0) gives 4, Round(1.25, 1) gives 12.5 to 12 and so 1.2.
        double r = std::nearbyint(x * scale) / scale;
        // With no places the result is an integer, so CInt and CLng, which call this with 0,
        // answer whole numbers.
        if (places == 0) sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
        else sqlite3_result_double(ctx, r);
        return;
    }
    }
}

// "/" of Jet: always in floating point; a zero divisor is an error, null gives null.
void divide(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double d = sqlite3_value_double(argv[1]);
    // The test also catches -0.0, which compares equal to 0.
    if (d == 0) {
        sqlite3_result_error(ctx, "Division by zero", -1);
        return;
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) / d);
}

double nowSerial() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r gives the local wall-clock time to the second, so the serial carries no fraction
    // of a second.
    localtime_r(&t, &tm);
    CivilDateTime c{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return serialFromCivil(c);
}

void now(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, canonicalDateText(nowSerial())); }
// floor drops the time of day, leaving midnight of the current day.
void today(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, canonicalDateText(std::floor(nowSerial()))); }

// StrComp(a, b, compare): -1, 0 or 1; Null when either is Null. Compare 0 orders by bytes (case
// counts), any other the way the collation JET orders text.
void strComp(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto text = [](sqlite3_value* v) {
        const unsigned char* t = sqlite3_value_text(v);
        return std::string_view(t ? reinterpret_cast<const char*>(t) : "", std::size_t(sqlite3_value_bytes(v)));
    };
    const std::string_view a = text(argv[0]), b = text(argv[1]);
    int c;
    if (sqlite3_value_int(argv[2]) == 0) {
        // Byte order makes case count: "B" sorts before "a".
        c = a.compare(b);
    } else {
        c = compareJetText(a, b);
    }
    // compare and compareJetText may answer any negative or positive value; it is reduced to -1, 0
    // or 1.
    sqlite3_result_int(ctx, c < 0 ? -1 : c > 0 ? 1 : 0);
}

// SQLite hands over lengths and unterminated bytes; both texts are wrapped without copying.
int collateJet(void*, int la, const void* a, int lb, const void* b) {
    return compareJetText(std::string_view(static_cast<const char*>(a), std::size_t(la)),
                          std::string_view(static_cast<const char*>(b), std::size_t(lb)));
}

}  // namespace

void registerJetFunctions(sqlite3* db) {
    struct Fn {
        const char* name;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool deterministic;
    };
    // SQLite picks a function by name and argument count, so each name exists only with the count
    // given here; the emitter supplies defaults (",0", ",''", ",1") to reach it.
    static const Fn kFunctions[] = {
        {"jet_year", 1, datePart<0>, true},     {"jet_month", 1, datePart<1>, true},
        {"jet_day", 1, datePart<2>, true},      {"jet_hour", 1, datePart<3>, true},
        {"jet_minute", 1, datePart<4>, true},   {"jet_second", 1, datePart<5>, true},
        {"jet_weekday", 1, datePart<6>, true},  {"jet_left", 2, leftRight<true>, true},
        {"jet_right", 2, leftRight<false>, true}, {"jet_format", 2, format, true},
        {"jet_val", 1, val, true},              {"jet_cstr", 1, cstr, true},
        {"jet_date", 1, toDate, true},          {"jet_dateadd", 2, dateAdd, true},
        {"jet_datediff", 2, dateDiff, true},    {"jet_pow", 2, numeric<0>, true},
        {"jet_int", 1, numeric<1>, true},       {"jet_fix", 1, numeric<2>, true},
        {"jet_round", 2, numeric<3>, true},     {"jet_now", 0, now, false},
        {"jet_today", 0, today, false},        {"jet_div", 2, divide, true},
        {"jet_strcomp", 3, strComp, true},
    };
    for (const Fn& f : kFunctions) {
        // Deterministic functions may be used in indexes and evaluated once per statement; jet_now
        // and jet_today are left out so each call reads the clock.
        int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr, nullptr);
    }
    // The name "JET" is what the declared column types and the emitter's COLLATE JET refer to.
    sqlite3_create_collation_v2(db, "JET", SQLITE_UTF8, nullptr, collateJet, nullptr);
    registerValueCheckFunction(db);
}

}  // namespace qz::db
