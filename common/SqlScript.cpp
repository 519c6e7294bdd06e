// Writing table rows as Jet SQL statements. Each value is written by its column's kind:
//   text, fixed-length text, date, date-time, time  quoted, trimmed of blanks and control characters,
//                                                   dates in canonical text
//   memo                                            quoted as it stands
//   blob                                            X'hex'
//   boolean                                         True/False (1/0 for SQL Server)
//   numbers                                         plain text, "." as separator
//   NULL                                            Null
#include "common/SqlScript.h"

#include <optional>

#include "common/AnsiTextFile.h"
#include "common/DateTime.h"
#include "common/NumberText.h"

namespace qz {
namespace {

// Removes every character with a code below 33 at both ends (UTF-8 lead and continuation bytes
// are all above 127, so bytes can be looked at one by one).
std::string_view trimControl(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) < 33) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) < 33) --e;
    return s.substr(b, e - b);
}

// A text literal. Line breaks are written as Chr(13) and Chr(10) joined with "+", so that every
// statement of a script stays on one line.
std::string sqlQuoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '\'';
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\r' || c == '\n') {
            out += '\'';
            for (; i < s.size() && (s[i] == '\r' || s[i] == '\n'); ++i) out += s[i] == '\r' ? " + Chr(13)" : " + Chr(10)";
            --i;
            out += " + '";
            continue;
        }
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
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
    return sqlQuoted(trimControl(v.asText()));
}

// A number's plain text; a text that does not read as a number is quoted rather than written bare.
std::string numberLiteral(const Value& v) {
    switch (v.type()) {
    case Value::Type::Integer: return std::to_string(v.asInteger());
    case Value::Type::Float: return floatToText(v.asFloat());
    case Value::Type::Boolean: return v.asBoolean() ? "1" : "0";
    case Value::Type::Text: {
        std::string_view t = trimControl(v.text());
        if (textToFloat(t)) return std::string(t);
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
    case Value::Type::Text: return sqlQuoted(trimControl(v.text()));
    case Value::Type::Blob: return blobLiteral(v.blob().bytes);
    case Value::Type::DateTime: return sqlQuoted(canonicalDateText(v.dateTime().serial));
    }
    return "Null";
}

std::string valueLiteral(const Value& v, FieldKind kind, int databaseType) {
    if (v.isNull()) return "Null";
    switch (kind) {
    case FieldKind::String:
    case FieldKind::FixedChar: return sqlQuoted(trimControl(v.asText()));
    case FieldKind::Memo: return sqlQuoted(v.asText());
    case FieldKind::Blob:
        return v.type() == Value::Type::Blob ? blobLiteral(v.blob().bytes) : blobLiteral(v.asText());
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

void SaveScript(const std::vector<std::string>& list, const std::string& path) {
    writeAnsiTextLines(path, list);
}

}  // namespace qz
