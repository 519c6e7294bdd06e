// The duplicate test of a master-data name for TfrmComEdit::FDuplicateValue: "【label】|select"
// of the rows of the table with the same name, the record itself left out.
#pragma once

#include <QString>
#include <cstdint>

#include "client/core/SqlQuote.h"

namespace qz::client {

inline QString NameDuplicateValue(const QString& label, const QString& table, const QString& name, std::int64_t id) {
    return QStringLiteral("【") + label + QStringLiteral("】|select MC from ") + table + QStringLiteral(" where MC = ")
           + sqlQuote(name) + QStringLiteral(" and ID <> ") + sqlNumber(id);
}

}  // namespace qz::client
