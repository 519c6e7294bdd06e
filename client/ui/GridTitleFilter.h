// The conditions typed into the title filter row of a data grid, one per column. Without an
// operator a row passes when the field's text contains the typed text (ignoring case). A leading
// "=", "<>", ">", ">=", "<" or "<=" compares: numbers as numbers, dates as dates (yyyy-MM-dd),
// other texts ignoring case. A null value passes only "<>" of a non-empty operand and "=" of an
// empty one.
#pragma once

#include <QString>

namespace qz::client {

class Field;

struct TitleFilterCondition {
    enum class Op { Contains, Equal, NotEqual, Greater, GreaterEqual, Less, LessEqual };
    Op op = Op::Contains;
    QString operand;
};

TitleFilterCondition ParseTitleFilter(const QString& text);
// Whether the field's value in the current record passes the condition.
bool TitleFilterAccepts(const TitleFilterCondition& condition, const Field& field);

}  // namespace qz::client
