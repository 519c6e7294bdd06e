// Result sets as TAB-separated text; each value is written by its column's kind where the kind
// decides (booleans stored as 0/1, dates stored as text), else by the value's own type.
#include "server/db/ResultText.h"

#include "common/DateTime.h"
#include "common/NumberText.h"

#include <optional>

namespace qz::db {
namespace {

std::string hexText(const std::string& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out = "0x";
    out.reserve(2 + bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 0x0F];
    }
    return out;
}

std::string plainText(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null: return "NULL";
    case Value::Type::Integer: return std::to_string(v.asInteger());
    case Value::Type::Float: return floatToText(v.asFloat());
    case Value::Type::Boolean: return v.asBoolean() ? "True" : "False";
    case Value::Type::Text: return v.text();
    case Value::Type::Blob: return hexText(v.blob().bytes);
    case Value::Type::DateTime: return canonicalDateText(v.dateTime().serial);
    }
    return {};
}

// A date kind's value: a date-time or number is a day serial, a text is canonicalised when it
// reads as a date and shown as it stands otherwise.
std::string dateText(const Value& v, FieldKind kind) {
    std::optional<double> serial;
    if (v.type() == Value::Type::DateTime || v.type() == Value::Type::Float || v.type() == Value::Type::Integer)
        serial = v.asDateSerial();
    else if (v.type() == Value::Type::Text)
        serial = parseDateText(v.text());
    if (!serial) return plainText(v);
    return kind == FieldKind::Time ? canonicalTimeText(*serial) : canonicalDateText(*serial);
}

std::string fieldText(const Value& v, FieldKind kind) {
    if (v.isNull()) return "NULL";
    if (kind == FieldKind::Boolean) return v.asBoolean() ? "True" : "False";
    if (isDateKind(kind)) return dateText(v, kind);
    return plainText(v);
}

}  // namespace

std::string formatResultHeader(const std::vector<ResultColumn>& columns) {
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) out += '\t';
        out += columns[i].name;
    }
    out += '\n';
    return out;
}

std::string formatResultRows(const std::vector<ResultColumn>& columns, const std::vector<Row>& rows) {
    std::string out;
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i) out += '\t';
            FieldKind kind = i < columns.size() ? columns[i].kind : FieldKind::Unknown;
            out += fieldText(row[i], kind);
        }
        out += '\n';
    }
    return out;
}

std::string formatResultSet(const ResultSet& result) {
    return formatResultHeader(result.columns) + formatResultRows(result.columns, result.rows);
}

std::string formatChangeCount(std::int64_t n) {
    return "OK " + std::to_string(n) + "\n";
}

}  // namespace qz::db
