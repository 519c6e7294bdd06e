// Writing table rows as Jet SQL statements. Each value is written by its column's kind, exactly as
// it is stored (no blanks or control characters dropped):
//   text, fixed-length text, memo                   quoted
//   date, date-time, time                           quoted, dates in canonical text
//   blob (and a blob value in any column)           X'hex'
//   boolean                                         True/False (1/0 for SQL Server)
//   numbers                                         plain text, "." as separator, floats with
//                                                   every digit they need to read back the same
//   NULL                                            Null
// Inside a quoted text, control characters (line breaks among them) and the few characters
// GB18030 has no code for are written as Chr(n) joined with "+", so that every statement stays
// on one line of a file in GB18030.
#include "common/SqlScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "common/CodePage.h"
#include "common/DateTime.h"
#include "common/NumberText.h"
#include "common/Utf8.h"

namespace qz {
namespace {

// Characters a quoted text cannot carry on one line of the script, or not at all.
bool writtenAsChr(char32_t cp) { return cp < 0x20 || cp == 0x7F || !hasGb18030Code(cp); }

// At most this many terms are joined side by side; more are grouped in parentheses, level by
// level, so that a text of many parts nests a few levels deep, not one level a part (SQLite
// refuses an expression deeper than 1,000, and the parser's depth is bounded too).
constexpr std::size_t kJoinWidth = 8;

std::string joinTerms(const std::vector<std::string>& terms, std::size_t begin, std::size_t end) {
    std::size_t group = 1;
    while (group * kJoinWidth < end - begin) group *= kJoinWidth;
    std::string out;
    for (std::size_t b = begin; b < end; b += group) {
        const std::size_t e = std::min(end, b + group);
        if (b != begin) out += " + ";
        out += e - b == 1 ? terms[b] : "(" + joinTerms(terms, b, e) + ")";
    }
    return out;
}

// A text literal; characters written as Chr(n) are joined to the quoted parts with "+".
std::string sqlQuoted(std::string_view s) {
    std::vector<std::string> terms{"'"};
    bool quoting = true;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = i;
        char32_t cp = 0;
        if (!utf8::decode(s, i, cp)) {
            ++i;  // not UTF-8: kept as it is (GB18030 has no code for it either)
        } else if (writtenAsChr(cp)) {
            if (quoting) terms.back() += '\'';
            terms.push_back("Chr(" + std::to_string(static_cast<std::uint32_t>(cp)) + ")");
            quoting = false;
            continue;
        }
        if (!quoting) terms.emplace_back("'");
        quoting = true;
        if (cp == '\'') terms.back() += '\'';
        terms.back().append(s.substr(start, i - start));
    }
    if (!quoting) terms.emplace_back("'");
    terms.back() += '\'';
    return joinTerms(terms, 0, terms.size());
}

std::string blobLiteral(const std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "X'";
    out.reserve(bytes.size() * 2 + 3);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    out += '\'';
    return out;
}

std::optional<double> dateSerialOf(const Value& v) {
    switch (v.type()) {
    case Value::Type::DateTime:
    case Value::Type::Integer:
    case Value::Type::Float: return v.asDateSerial();
    case Value::Type::Text: return parseDateText(v.text());
    default: return std::nullopt;
    }
}

std::string dateLiteral(const Value& v, FieldKind kind) {
    if (auto serial = dateSerialOf(v))
        return sqlQuoted(kind == FieldKind::Time ? canonicalTimeText(*serial) : canonicalDateText(*serial));
    return sqlQuoted(v.asText());
}

// The number's usual text when it reads back as the same number, else the shortest text that does.
std::string exactFloatText(double value) {
    if (std::isinf(value)) return value < 0 ? "-1E999" : "1E999";
    std::string text = floatToText(value);
    if (const auto back = textToFloat(text); back && *back == value) return text;
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// A number's plain text; a text that does not read as a number is quoted rather than written bare.
std::string numberLiteral(const Value& v) {
    switch (v.type()) {
    case Value::Type::Integer: return std::to_string(v.asInteger());
    case Value::Type::Float: return exactFloatText(v.asFloat());
    case Value::Type::Boolean: return v.asBoolean() ? "1" : "0";
    case Value::Type::Text: {
        const std::string& t = v.text();
        if (!t.empty() && t.front() != ' ' && t.back() != ' ' && textToFloat(t)) return t;
        return sqlQuoted(t);
    }
    default: return sqlQuoted(v.asText());
    }
}

// A value of a column without a known kind, by the value's own type.
std::string untypedLiteral(const Value& v, int databaseType) {
    switch (v.type()) {
    case Value::Type::Null: return "Null";
    case Value::Type::Integer:
    case Value::Type::Float: return numberLiteral(v);
    case Value::Type::Boolean: return databaseType == 1 ? (v.asBoolean() ? "1" : "0") : (v.asBoolean() ? "True" : "False");
    case Value::Type::Text: return sqlQuoted(v.text());
    case Value::Type::Blob: return blobLiteral(v.blob().bytes);
    case Value::Type::DateTime: return sqlQuoted(canonicalDateText(v.dateTime().serial));
    }
    return "Null";
}

std::string valueLiteral(const Value& v, FieldKind kind, int databaseType) {
    if (v.isNull()) return "Null";
    if (v.type() == Value::Type::Blob) return blobLiteral(v.blob().bytes);
    switch (kind) {
    case FieldKind::String:
    case FieldKind::FixedChar:
    case FieldKind::Memo: return sqlQuoted(v.asText());
    case FieldKind::Blob: return blobLiteral(v.asText());
    case FieldKind::Boolean:
        if (databaseType == 1) return v.asBoolean() ? "1" : "0";
        return v.asBoolean() ? "True" : "False";
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::DateTime: return dateLiteral(v, kind);
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::AutoInc:
    case FieldKind::Float:
    case FieldKind::Currency: return numberLiteral(v);
    case FieldKind::Unknown: break;
    }
    return untypedLiteral(v, databaseType);
}

constexpr int kMaxNewFileTries = 1000;

// Writes all bytes to fd and flushes them to the disk; the error's text, empty on success.
std::string writeAllAndSync(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? std::strerror(errno) : "nothing written";
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fsync(fd) != 0) return std::strerror(errno);
    return {};
}

}  // namespace

bool isSkippedScriptTable(std::string_view tableName) {
    return tableName.find("MSys") != std::string_view::npos || tableName.find("vi_") != std::string_view::npos ||
           tableName == "QY3" || tableName == "QY1";
}

void DumpTableAsSql(ScriptDataset& dataset, const std::string& tableName, std::vector<std::string>& list,
                    int databaseType) {
    if (isSkippedScriptTable(tableName)) return;
    dataset.reopen("select * from " + tableName);

    const std::vector<ScriptColumn>& columns = dataset.columns();
    std::string head = "insert into " + tableName + "(";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) head += ',';
        head += columns[i].name;
    }
    head += ") Values(";

    std::vector<Value> row;
    bool first = true;
    while (dataset.next(row)) {
        if (first) {
            list.push_back("delete from " + tableName);
            first = false;
        }
        std::string line = head;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) line += ',';
            line += i < row.size() ? valueLiteral(row[i], columns[i].kind, databaseType) : "Null";
        }
        line += ") \r\n";
        list.push_back(std::move(line));
    }
}

std::string EncodeScript(const std::vector<std::string>& list) {
    std::string bytes;
    for (const std::string& line : list) {
        bytes += utf8ToGb18030(line);
        bytes += "\r\n";
    }
    return bytes;
}

void SaveScript(const std::vector<std::string>& list, const std::string& path) {
    const std::string bytes = EncodeScript(list);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) throw std::runtime_error("Unable to write to " + path);
}

std::filesystem::path SaveScriptAsNewFile(const std::vector<std::string>& list, const std::filesystem::path& stem,
                                          std::string_view ending, unsigned mode) {
    const std::string bytes = EncodeScript(list);
    for (int n = 1; n <= kMaxNewFileTries; ++n) {
        std::filesystem::path path = stem;
        if (n > 1) path += "_" + std::to_string(n);
        path += std::string(ending);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) throw std::runtime_error("Unable to create " + path.string() + ": " + std::strerror(errno));
        const std::string failure = writeAllAndSync(fd, bytes);
        if (::close(fd) != 0 && failure.empty()) {
            ::unlink(path.c_str());
            throw std::runtime_error("Unable to write to " + path.string() + ": " + std::strerror(errno));
        }
        if (!failure.empty()) {
            ::unlink(path.c_str());
            throw std::runtime_error("Unable to write to " + path.string() + ": " + failure);
        }
        return path;
    }
    throw std::runtime_error("Unable to create " + stem.string() + std::string(ending) + ": too many files of that name");
}

}  // namespace qz
