// The conditions of the universal filter: the operator table, condition lines ("0;MC;10;钢":
// link, field, operator code, value), the check of a value against its field when a line is
// added, the evaluation of a dataset's lines row by row, and the store that keeps each dataset's
// lines for the run of the client.
//
// Numbers compare as numbers, dates as dates (whole days), times by the time of day, date-times
// by their value, booleans by truth, and texts by the field's display text in the database's
// order, case-sensitively. A value that does not read as its field's kind is refused when the
// line is added; a stored line that no longer fits its field (the field is gone or changed its
// kind) is false for every row, never an error while the dataset filters.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

#include "client/ui/GridFieldChoices.h"
#include "common/FieldKind.h"
#include "common/Value.h"

namespace qz::client {

class ClientDataSet;
class Field;

struct KingOperator {
    int code;
    const char* caption;
};
// The twelve operators, in code order: 等于 ... 不包含.
std::span<const KingOperator> kingOperators();
QString kingOperatorCaption(int code);  // empty for an unknown code
// The operator codes a field of the kind offers: texts all twelve, numbers and dates 0 to 5,
// booleans 0 and 1.
std::vector<int> kingOperatorsFor(FieldKind kind);
// Whether fields of the kind compare by their display text (texts, memos, BLOBs, untyped).
bool kingComparesText(FieldKind kind);

inline constexpr int kKingLinkAnd = 0;
inline constexpr int kKingLinkOr = 1;

struct KingCondition {
    int link = kKingLinkAnd;  // ignored on the first line
    QString fieldName;
    int op = 0;
    QString value;

    QString line() const;  // "0;MC;10;钢"
    // A stored line; nullopt when it has not the four parts (the value may hold ";").
    static std::optional<KingCondition> parse(const QString& line);
};

// Why the value cannot be compared with the field by the operator (a Chinese message), or
// nothing when it can.
// The field is named by `name` (the title the user reads), its caption when empty.
std::optional<QString> kingConditionError(const Field& field, int op, const QString& value, const QString& name = {});

// A value of the field as the value list offers it, in the form kingConditionError accepts.
QString kingValueText(const Value& value, const Field& field);

// A list of lines read once and evaluated for the row the dataset is testing.
class KingConditionList {
public:
    explicit KingConditionList(const QStringList& lines);
    bool empty() const { return lines_.empty(); }
    // Lines after the first: an "and" line stops at a rejected row, an "or" line at an accepted
    // one; otherwise the row takes the line's result. No lines: every row passes.
    bool accepts(const ClientDataSet& dataSet) const;

private:
    struct Line {
        KingCondition condition;
        mutable int fieldIndex = -1;  // where the field was last found
        mutable FieldKind kind = FieldKind::Unknown;
        mutable std::optional<Value> operand;  // read for `kind`
        mutable bool usable = false;
    };
    bool lineHolds(const Line& line, const ClientDataSet& dataSet) const;
    std::vector<Line> lines_;
};

// Each dataset's lines for the run of the client, under "owner name.dataset name".
namespace FilterConditionStore {
QString key(const ClientDataSet& dataSet);
QStringList conditions(const ClientDataSet& dataSet);
// An empty list removes the entry.
void setConditions(const ClientDataSet& dataSet, const QStringList& lines);
bool hasConditions(const ClientDataSet& dataSet);
void clear();
}  // namespace FilterConditionStore

// The shared record filter: whether the dataset's row under test meets its stored lines.
bool KingFilterRecord(const ClientDataSet& dataSet);
// Binds the dataset's record-filter event to the shared record filter.
void BindKingFilter(ClientDataSet& dataSet);
// Stores the lines and filters the dataset again (every row passes with none).
void ApplyKingFilter(ClientDataSet& dataSet, const QStringList& lines);

// "并且", "或者"
QString kingLinkCaption(int link);
// A stored line as the user reads it: "并且 名称 包含 钢 ;" (no link on the first line), each field
// under the title of its choice (a grid column's) or else its caption; an unreadable line as it
// is stored.
QString kingLineText(const ClientDataSet& dataSet, const QString& line, bool first, const std::vector<FieldChoice>& titles = {});

}  // namespace qz::client
