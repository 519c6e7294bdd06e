// Field kinds shared by the server's result columns, the data packets and the client's fields.
#pragma once

#include <cstdint>
#include <string_view>

namespace qz {

enum class FieldKind : std::uint8_t {
    Unknown,
    String,     // variable-length text with a size
    FixedChar,  // fixed-length text
    Memo,       // long text
    Blob,
    SmallInt,
    Integer,
    LargeInt,
    AutoInc,    // integer assigned by the database, read-only
    Boolean,
    Float,
    Currency,
    Date,
    Time,
    DateTime,
};

std::string_view fieldKindName(FieldKind kind);

inline bool isTextKind(FieldKind k) { return k == FieldKind::String || k == FieldKind::FixedChar || k == FieldKind::Memo; }
inline bool isIntegerKind(FieldKind k) {
    return k == FieldKind::SmallInt || k == FieldKind::Integer || k == FieldKind::LargeInt || k == FieldKind::AutoInc;
}
inline bool isFloatKind(FieldKind k) { return k == FieldKind::Float || k == FieldKind::Currency; }
inline bool isNumericKind(FieldKind k) { return isIntegerKind(k) || isFloatKind(k); }
inline bool isDateKind(FieldKind k) { return k == FieldKind::Date || k == FieldKind::Time || k == FieldKind::DateTime; }

}  // namespace qz
