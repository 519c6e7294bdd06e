// Names of the field kinds, as they appear in logs and test output.
#include "common/FieldKind.h"

namespace qz {

// Each enumerator has its own case returning its spelling, so a name printed in a log maps back to
// exactly one kind.
std::string_view fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Unknown: return "Unknown";
        case FieldKind::String: return "String";
        case FieldKind::FixedChar: return "FixedChar";
        case FieldKind::Memo: return "Memo";
        case FieldKind::Blob: return "Blob";
        case FieldKind::SmallInt: return "SmallInt";
        case FieldKind::Integer: return "Integer";
        case FieldKind::LargeInt: return "LargeInt";
        case FieldKind::AutoInc: return "AutoInc";
        case FieldKind::Boolean: return "Boolean";
        case FieldKind::Float: return "Float";
        case FieldKind::Currency: return "Currency";
        case FieldKind::Date: return "Date";
        case FieldKind::Time: return "Time";
        case FieldKind::DateTime: return "DateTime";
    }
    // This is reached only for a value outside the enumerators, such as one cast from a stray
    // byte, because every named kind returns inside the switch.
    return "Unknown";
}

}  // namespace qz
