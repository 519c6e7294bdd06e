// The texts the data modules show instead of a field's stored value: audit states, the kinds of
// accounts, stock changes and wages, rates, the indented menu captions, and the report modules'
// salesman, rate and amount texts. The rules work on values; `getTextHandler` binds one to a field.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

#include "client/core/DataModuleCatalog.h"
#include "common/Value.h"

namespace qz::client {

class Field;

// The text of `value` under a rule of TData. `level` is the menu level of the same record
// (MenuIndent only); `valueText` the field's own text (Percent only).
QString ruleText(GetTextRule rule, const Value& value, const QString& valueText = {}, std::int64_t level = 0);

// Numeric fields without a display format show "#,0.##"; every numeric field edits with its
// display format less the thousands separators ("#,0.00" edits as "0.00").
struct NumberFormats {
    QString display, edit;
};
NumberFormats numberFormatsFor(const QString& displayFormat);
void applyNumberFormats(Field& field);  // does nothing for other kinds

// TDataBb: an empty salesman reads "其他"; a rate gets "%"; a zero amount shows no text.
QString salesmanText(const QString& name);
QString rateText(const QString& valueText);
QString amountText(double value, const QString& displayFormat);

using GetTextHandler = std::function<void(Field&, QString&, bool)>;
GetTextHandler getTextHandler(GetTextRule rule);

}  // namespace qz::client
