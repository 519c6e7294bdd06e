/*
 * Maps a declared column type to a field kind and size. Known type names are first matched as
 * upper-cased prefixes in a fixed order, and then SQLite-style substring rules handle any other
 * name.
 */
#include "server/db/TypeMap.h"

#include <cstdlib>
#include <string>

namespace qz::db {

namespace {

// Upper-cases ASCII letters only; all other bytes pass through unchanged.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return u;
}

// Reads the number after the first parenthesis: VARCHAR(40) gives 40, and a name without a
// parenthesis gives 0.
int sizeIn(const std::string& t) {
    auto open = t.find('(');
    return open == std::string::npos ? 0 : std::atoi(t.c_str() + open + 1);
}

bool startsWith(const std::string& s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

}  // namespace

DeclaredType kindOfDeclaredType(std::string_view declared, bool autoIncrement) {
    const std::string t = upper(declared);
    // Auto-increment takes precedence over whatever type is declared.
    if (autoIncrement) return {FieldKind::AutoInc, 0};
    if (startsWith(t, "VARCHAR")) return {FieldKind::String, sizeIn(t)};
    if (startsWith(t, "CHAR")) return {FieldKind::FixedChar, sizeIn(t)};
    if (startsWith(t, "LONGTEXT")) return {FieldKind::Memo, 0};
    if (startsWith(t, "BLOB")) return {FieldKind::Blob, 0};
    if (startsWith(t, "SMALLINT")) return {FieldKind::SmallInt, 0};
    if (startsWith(t, "BIGINT")) return {FieldKind::LargeInt, 0};
    if (startsWith(t, "BOOLEAN")) return {FieldKind::Boolean, 0};
    if (startsWith(t, "CURRENCY")) return {FieldKind::Currency, 0};
    // DATETIME is tried before DATE, because every DATETIME name also starts with DATE.
    if (startsWith(t, "DATETIME")) return {FieldKind::DateTime, 0};
    if (startsWith(t, "DATE")) return {FieldKind::Date, 0};
    if (startsWith(t, "TIME")) return {FieldKind::Time, 0};
    if (startsWith(t, "INTEGER")) return {FieldKind::Integer, 0};
    if (startsWith(t, "FLOAT")) return {FieldKind::Float, 0};
    // SQLite's affinity rules for anything else.
    if (t.find("INT") != std::string::npos) return {FieldKind::Integer, 0};
    if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos || t.find("TEXT") != std::string::npos)
        return {FieldKind::String, sizeIn(t) ? sizeIn(t) : 255};
    // An empty declaration is Unknown; any other name still unmatched, such as DOUBLE, is Float.
    if (t.empty()) return {FieldKind::Unknown, 0};
    if (t.find("BLOB") != std::string::npos) return {FieldKind::Blob, 0};
    return {FieldKind::Float, 0};
}

}  // namespace qz::db
