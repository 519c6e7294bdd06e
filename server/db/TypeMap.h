// Declared column types of the account-set schema and the field kinds they stand for.
// The declared type keeps the kind (and the text size) and gives SQLite the right affinity:
//
//   VARCHAR(n)      String, size n      TEXT affinity, COLLATE JET
//   CHAR(n)         FixedChar, size n   TEXT affinity, COLLATE JET
//   LONGTEXT        Memo                TEXT affinity, COLLATE JET
//   BLOB            Blob
//   SMALLINT        SmallInt            INTEGER affinity
//   INTEGER         Integer             INTEGER affinity
//   BIGINT          LargeInt            INTEGER affinity
//   INTEGER PRIMARY KEY AUTOINCREMENT   AutoInc
//   BOOLEAN         Boolean             NOT NULL DEFAULT 0, holds 0 or 1
//   FLOAT           Float               REAL affinity
//   CURRENCY REAL   Currency            REAL affinity
//   DATE TEXT       Date                canonical text "YYYY-MM-DD[ HH:MM:SS]"
//   DATETIME TEXT   DateTime            canonical text
//   TIME TEXT       Time                "HH:MM:SS"
//
// Anything else maps by SQLite's affinity rules (INT -> Integer, CHAR/CLOB/TEXT -> String,
// REAL/FLOA/DOUB -> Float, BLOB -> Blob, else Float).
#pragma once

#include <string_view>

#include "common/FieldKind.h"

namespace qz::db {

struct DeclaredType {
    FieldKind kind = FieldKind::Unknown;
    int size = 0;
};

DeclaredType kindOfDeclaredType(std::string_view declared, bool autoIncrement = false);

// The collation of text columns: letters ignoring case, Chinese in GBK order.
inline constexpr std::string_view kJetCollation = "JET";

}  // namespace qz::db
