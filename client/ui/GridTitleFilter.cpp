/*
 * Turns the text typed into a grid's title filter cell into an operator and operand, and tests a
 * field's current value against it. ParseTitleFilter peels off a leading comparison sign, else
 * Contains; TitleFilterAccepts settles Contains and nulls itself and hands every other operator to
 * compareValue, which yields a sign by the field's kind.
 */
#include "client/ui/GridTitleFilter.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <optional>
#include <utility>

#include "client/dataset/Field.h"

namespace qz::client {

namespace {

using Op = TitleFilterCondition::Op;

// The sign of a comparison: -1, 0 or 1; nothing when the operand does not parse for the kind.
std::optional<int> compareValue(const Field& field, const QString& operand) {
    const FieldKind kind = field.kind();
    if (isNumericKind(kind)) {
        bool ok = false;
        // Thousands separators are dropped first, so "1,234.5" reads as 1234.5; an operand that
        // still fails to parse yields nullopt.
        const double wanted = QString(operand).remove(u',').toDouble(&ok);
        if (!ok) return std::nullopt;
        const double value = field.asFloat();
        return value < wanted ? -1 : value > wanted ? 1 : 0;
    }
    if (isDateKind(kind)) {
        const QDate wanted = QDate::fromString(operand, Qt::ISODate);
        if (!wanted.isValid()) return std::nullopt;
        const QDate value = field.asDateTime().date();
        return value < wanted ? -1 : value > wanted ? 1 : 0;
    }
    // Any other kind compares as text ignoring case and never yields nullopt.
    const int c = QString::compare(field.asString(), operand, Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

TitleFilterCondition ParseTitleFilter(const QString& text) {
    // Two-character signs come before their one-character prefixes; otherwise ">=5" would match
    // ">" and keep "=5" as the operand.
    static const std::array<std::pair<const char*, Op>, 6> kOperators{{
        {"<>", Op::NotEqual}, {">=", Op::GreaterEqual}, {"<=", Op::LessEqual},
        {"=", Op::Equal},     {">", Op::Greater},       {"<", Op::Less},
    }};
    const QString t = text.trimmed();
    for (const auto& [sign, op] : kOperators)
        if (t.startsWith(QLatin1String(sign))) return {op, t.mid(int(qstrlen(sign))).trimmed()};
    return {Op::Contains, t};
}

bool TitleFilterAccepts(const TitleFilterCondition& c, const Field& field) {
    if (c.op == Op::Contains) return c.operand.isEmpty() || (!field.isNull() && field.asString().contains(c.operand, Qt::CaseInsensitive));
    if (field.isNull()) return c.op == Op::NotEqual ? !c.operand.isEmpty() : c.op == Op::Equal && c.operand.isEmpty();
    const std::optional<int> sign = compareValue(field, c.operand);
    // An operand that does not parse for the kind, such as ">abc" on a number column, rejects
    // every row except under "<>".
    if (!sign) return c.op == Op::NotEqual;
    switch (c.op) {
        case Op::Equal: return *sign == 0;
        case Op::NotEqual: return *sign != 0;
        case Op::Greater: return *sign > 0;
        case Op::GreaterEqual: return *sign >= 0;
        case Op::Less: return *sign < 0;
        case Op::LessEqual: return *sign <= 0;
        case Op::Contains: break;
    }
    return true;
}

}  // namespace qz::client
