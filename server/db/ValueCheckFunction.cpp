/*
 * Implements the variadic SQL function named by kValueCheckFunction, which triggers call with a
 * table name, a comma-separated list of "NAME:limit" entries and one value per entry (insert) or a
 * NEW, OLD pair per entry (update). checkValues works out from the argument count which form it
 * was given. It walks the entries in place and tests each non-null value against its limit. The
 * first value that breaks a limit ends the call with SQLITE_CONSTRAINT and a message from the
 * message builders below. registerValueCheckFunction installs the function on a connection.
 */
#include "server/db/ValueCheckFunction.h"

// Built into the server against the SQLite library, and into the loadable extension against the
// routines the loading program hands over.
#ifdef QZ_SQLITE_EXTENSION
#include <sqlite3ext.h>
// Declares the extension's routine table as extern, so the sqlite3_ calls in this file go through
// the table that the entry point sets up.
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace qz::db {

namespace {

// A null text pointer (an SQL NULL) gives an empty view; the length is read after the text, so it
// counts the UTF-8 bytes just produced.
std::string_view textOf(sqlite3_value* v) {
    const unsigned char* t = sqlite3_value_text(v);
    return t ? std::string_view(reinterpret_cast<const char*>(t), std::size_t(sqlite3_value_bytes(v))) : std::string_view();
}


// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): for example, one 3-byte
// character followed by "ab" is 5 bytes and counts as 3.
std::size_t characters(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The same value in the same storage class: an update that leaves it so is not checked.
bool unchanged(sqlite3_value* now, sqlite3_value* before) {
    const int type = sqlite3_value_type(now);
    if (type != sqlite3_value_type(before)) return false;
    switch (type) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_value_int64(now) == sqlite3_value_int64(before);
    // A NaN never equals itself, so it always counts as changed.
    case SQLITE_FLOAT: return sqlite3_value_double(now) == sqlite3_value_double(before);
    default: {
        const int bytes = sqlite3_value_bytes(now);
        if (bytes != sqlite3_value_bytes(before)) return false;
        const void* a = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(now)) : sqlite3_value_blob(now);
        const void* b = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(before)) : sqlite3_value_blob(before);
        // Zero-length values are equal without looking at their pointers, which may be null for an
        // empty blob.
        return bytes == 0 || (a && b && std::memcmp(a, b, std::size_t(bytes)) == 0);
    }
    }
}

// sqlite3_result_error sets SQLITE_ERROR, and the second call replaces that code with the one
// given.
void fail(sqlite3_context* ctx, const std::string& message, int code) {
    sqlite3_result_error(ctx, message.c_str(), int(message.size()));
    sqlite3_result_error_code(ctx, code);
}

// The columns are walked in place, row after row, without building anything.
void checkValues(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3) return fail(ctx, std::string(kValueCheckFunction) + ": table, columns and values expected", SQLITE_ERROR);
    const std::string_view columns = textOf(argv[1]);
    // One entry more than there are commas, so an empty list still yields one entry, which then
    // fails for lacking a colon.
    const int columnCount = int(std::count(columns.begin(), columns.end(), ',')) + 1;
    const int values = argc - 2;
    // With 3 entries, 3 values give stride 1 (insert), 6 give stride 2 (update), and 4 give 0,
    // which is refused.
    const int stride = values == columnCount ? 1 : values == 2 * columnCount ? 2 : 0;
    if (stride == 0) return fail(ctx, std::string(kValueCheckFunction) + ": the values do not match the columns", SQLITE_ERROR);
    std::size_t pos = 0;
    for (int i = 0; i < columnCount; ++i) {
        // The last entry has no comma after it, so npos is clamped to the end of the text.
        const std::size_t end = std::min(columns.find(',', pos), columns.size());
        const std::string_view entry = columns.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t colon = entry.find(':');
        if (colon == std::string_view::npos)
            return fail(ctx, std::string(kValueCheckFunction) + ": bad column " + std::string(entry), SQLITE_ERROR);
        sqlite3_value* value = argv[2 + i * stride];
        // For stride 2 and i = 1, NEW is argv[4] and OLD is argv[5]; an unchanged value is skipped
        // before its limit is even parsed.
        if (stride == 2 && unchanged(value, argv[3 + i * stride])) continue;
        const std::string_view limit = entry.substr(colon + 1);
        const int type = sqlite3_value_type(value);
        // NULL passes every limit.
        if (type == SQLITE_NULL) continue;
        // The names are built only when a message needs them.
        auto name = [&] { return std::string(entry.substr(0, colon)); };
        auto table = [&] { return std::string(textOf(argv[0])); };
        // Integers always pass here; the negated <= also rejects NaN and infinities, because any
        // comparison with NaN is false.
        if (limit == "f" || limit == "i") {
            // A number column holds numbers: a text or blob there is no number, whatever it holds.
            if (type == SQLITE_TEXT || type == SQLITE_BLOB ||
                (type == SQLITE_FLOAT && !(std::fabs(sqlite3_value_double(value)) <= kLargestFloat)))
                return fail(ctx, numberOutOfRangeMessage(table(), name()), SQLITE_CONSTRAINT);
            continue;
        }
        // A date accepts integers, floats and texts; only a blob is refused.
        if (limit == "d") {
            if (type == SQLITE_BLOB) return fail(ctx, invalidDateMessage(table(), name()), SQLITE_CONSTRAINT);
            continue;
        }
        // A text column holds texts: the bytes of a blob are no text, whatever they hold.
        if (type == SQLITE_BLOB) return fail(ctx, blobInTextMessage(table(), name()), SQLITE_CONSTRAINT);
        // Reached only for non-blob values, so "t" accepts any text or number.
        if (limit == "t") continue;
        int size = 0;
        // A limit that is not a positive integer is a malformed trigger argument, so it fails with
        // SQLITE_ERROR rather than a constraint error.
        if (std::from_chars(limit.data(), limit.data() + limit.size(), size).ec != std::errc{} || size <= 0)
            return fail(ctx, std::string(kValueCheckFunction) + ": bad column " + std::string(entry), SQLITE_ERROR);
        // Integers and floats are measured as empty text, so they never exceed a size limit.
        const std::string_view text = type == SQLITE_TEXT ? textOf(value) : std::string_view();
        // With limit 3, "abcd" counts 4 characters and fails.
        if (characters(text) > std::size_t(size)) return fail(ctx, textTooLongMessage(table(), name(), size), SQLITE_CONSTRAINT);
    }
    // Success returns NULL, which the trigger's SELECT discards.
    sqlite3_result_null(ctx);
}

}  // namespace

std::string textTooLongMessage(const std::string& table, const std::string& column, int size) {
    return "数据表 " + table + " 的字段 " + column + " 最多 " + std::to_string(size) + " 个字符，内容过长，不能保存！";
}

std::string numberOutOfRangeMessage(const std::string& table, const std::string& column) {
    return "数据表 " + table + " 的字段 " + column + " 的数值无效或超出范围，不能保存！";
}

std::string blobInTextMessage(const std::string& table, const std::string& column) {
    // With no table known, the message names neither table nor column.
    if (table.empty()) return "文字字段不能保存二进制数据，不能保存！";
    return "数据表 " + table + " 的字段 " + column + " 是文字字段，不能保存二进制数据，不能保存！";
}

std::string invalidDateMessage(const std::string& table, const std::string& column) {
    return "数据表 " + table + " 的字段 " + column + " 的日期无效，不能保存！";
}

void registerValueCheckFunction(sqlite3* db) {
    // An argument count of -1 accepts any number of arguments; no user data, aggregate callbacks
    // or destructor are passed.
    sqlite3_create_function_v2(db, kValueCheckFunction, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, checkValues,
                               nullptr, nullptr, nullptr);
}

}  // namespace qz::db
