/*
 * Defines the twelve operators of the universal filter and which of them each field kind offers,
 * the text form "link;field;op;value" of one condition line, condition lists that test the current
 * record, and a process-wide store of lines keyed by owner and dataset name. ApplyKingFilter
 * stores lines, compiling them once, and refilters; the handler installed by BindKingFilter looks
 * its key up for every record, so new lines take effect without binding again. A key with no
 * stored lines accepts every record.
 */
#include "client/ui/KingFilterCondition.h"

#include <QHash>

#include <array>
#include <cmath>
#include <memory>

#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetValue.h"
#include "client/dataset/DisplayText.h"
#include "client/dataset/Field.h"

namespace qz::client {

namespace {

// Codes 0 to 5 compare by order and 6 to 11 match text; kLastOrderOperator marks the border
// between them.
constexpr auto kOperators = std::to_array<KingOperator>({
    {0, "等于"},
    {1, "不等于"},
    {2, "大于"},
    {3, "大于或等于"},
    {4, "小于"},
    {5, "小于或等于"},
    {6, "始于"},
    {7, "并非起始于"},
    {8, "止于"},
    {9, "并非结束于"},
    {10, "包含"},
    {11, "不包含"},
});

constexpr int kLastOrderOperator = 5;

// Blob and Unknown fields are handled as text.
bool isTextLike(FieldKind kind) { return isTextKind(kind) || kind == FieldKind::Blob || kind == FieldKind::Unknown; }

// The platform's Trim: blanks and control characters at both ends.
QString trimControl(const QString& text) {
    // Characters up to U+0020 are cut from both ends, so "\t ab \n" becomes "ab".
    int first = 0, last = int(text.size());
    while (first < last && text.at(first).unicode() <= u' ') ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ') --last;
    return text.mid(first, last - first);
}

// A value of the field's kind as a number that orders it: whole days for dates, seconds of the
// day for times, seconds for date-times.
double orderNumber(const Value& v, FieldKind kind) {
    // For a serial of 45000.75 a Date gives 45000, a Time 64800 seconds and a DateTime 3888064800;
    // rounding to whole seconds makes values under half a second apart compare equal.
    if (isIntegerKind(kind)) return double(v.asInteger());
    if (isFloatKind(kind)) return v.asFloat();
    const double serial = v.asDateSerial();
    if (kind == FieldKind::Date) return std::floor(serial);
    if (kind == FieldKind::Time) return std::llround((serial - std::floor(serial)) * 86400.0);
    return double(std::llround(serial * 86400.0));
}

bool byOrder(int op, int c) {
    switch (op) {
        case 0: return c == 0;
        case 1: return c != 0;
        case 2: return c > 0;
        case 3: return c >= 0;
        case 4: return c < 0;
        case 5: return c <= 0;
        // Codes outside 0 to 5 hold for no row.
        default: return false;
    }
}

bool byText(int op, const QString& text, const QString& value) {
    switch (op) {
        // Text matches are case-sensitive and use the untrimmed display text and value.
        case 6: return text.startsWith(value, Qt::CaseSensitive);
        case 7: return !text.startsWith(value, Qt::CaseSensitive);
        case 8: return text.endsWith(value, Qt::CaseSensitive);
        case 9: return !text.endsWith(value, Qt::CaseSensitive);
        case 10: return text.contains(value, Qt::CaseSensitive);
        case 11: return !text.contains(value, Qt::CaseSensitive);
        default: return false;
    }
}

// The operand of a line for a field of `kind`; nullopt when the value does not read as one.
std::optional<Value> readOperand(const QString& value, FieldKind kind, const QString& displayValues) {
    // Text operands are kept verbatim, even empty, so "等于" with an empty value is a valid line;
    // other kinds need a non-blank value that parses to a non-null one.
    if (isTextLike(kind)) return Value(value.toStdString());
    if (value.trimmed().isEmpty()) return std::nullopt;
    auto v = parseFieldText(value.toStdString(), kind, displayValues.toStdString());
    if (!v || v->isNull()) return std::nullopt;
    return v;
}

bool offers(FieldKind kind, int op) {
    for (int code : kingOperatorsFor(kind))
        if (code == op) return true;
    return false;
}

struct StoreEntry {
    QStringList lines;
    // Built together with lines in setConditions, so every stored entry has a compiled list.
    std::shared_ptr<const KingConditionList> compiled;
};

QHash<QString, StoreEntry>& store() {
    static QHash<QString, StoreEntry> entries;
    return entries;
}

bool acceptsByKey(const QString& key, const ClientDataSet& dataSet) {
    const auto it = store().constFind(key);
    return it == store().constEnd() || it->compiled->accepts(dataSet);
}

}  // namespace

std::span<const KingOperator> kingOperators() { return kOperators; }

QString kingOperatorCaption(int code) {
    for (const auto& o : kOperators)
        if (o.code == code) return QString::fromUtf8(o.caption);
    return {};
}

bool kingComparesText(FieldKind kind) { return isTextLike(kind); }

std::vector<int> kingOperatorsFor(FieldKind kind) {
    // Boolean offers only equal and not equal, numbers and dates the six order operators, and any
    // other kind none, which makes every operator refused for it.
    if (isTextLike(kind)) return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    if (kind == FieldKind::Boolean) return {0, 1};
    if (isNumericKind(kind) || isDateKind(kind)) return {0, 1, 2, 3, 4, 5};
    return {};
}

QString KingCondition::line() const {
    // Link 1, field PM, operator 10 and value "A;B" give "1;PM;10;A;B"; parse takes everything
    // after the third semicolon as the value, so a value may hold semicolons.
    return QString::number(link) + u';' + fieldName + u';' + QString::number(op) + u';' + value;
}

std::optional<KingCondition> KingCondition::parse(const QString& line) {
    const int a = int(line.indexOf(u';'));
    const int b = a < 0 ? -1 : int(line.indexOf(u';', a + 1));
    const int c = b < 0 ? -1 : int(line.indexOf(u';', b + 1));
    // Fewer than three semicolons cannot form a line.
    if (c < 0) return std::nullopt;
    bool okLink = false, okOp = false;
    KingCondition out;
    out.link = line.left(a).toInt(&okLink);
    out.fieldName = line.mid(a + 1, b - a - 1);
    out.op = line.mid(b + 1, c - b - 1).toInt(&okOp);
    out.value = line.mid(c + 1);
    // A link or operator that is not an integer, or an empty field name, rejects the line; the
    // link's range is not checked.
    if (!okLink || !okOp || out.fieldName.isEmpty()) return std::nullopt;
    return out;
}

std::optional<QString> kingConditionError(const Field& field, int op, const QString& value, const QString& name) {
    const QString shown = name.isEmpty() ? field.caption() : name;
    if (!offers(field.kind(), op))
        return QStringLiteral("“%1”不能用“%2”比较，请重新选择条件！").arg(shown, kingOperatorCaption(op));
    // The operator is checked before the value, and nullopt means the line is acceptable.
    if (readOperand(value, field.kind(), field.displayValues)) return std::nullopt;
    return QStringLiteral("“%1”的比较值%2，请重新输入！")
        .arg(shown, QString::fromStdString(conversionError(value.toStdString(), field.kind())));
}

QString kingValueText(const Value& value, const Field& field) {
    if (value.isNull()) return {};
    const FieldKind kind = field.kind();
    if (isIntegerKind(kind)) return QString::number(value.asInteger());
    if (kind == FieldKind::Boolean) return value.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    if (kind == FieldKind::Date) return dateText(value.asDateSerial());
    if (kind == FieldKind::Time) return formatDate(value.asDateSerial(), kLongTimeFormat);
    if (kind == FieldKind::DateTime) return defaultDateTimeText(value.asDateSerial());
    return QString::fromStdString(value.asText());
}

KingConditionList::KingConditionList(const QStringList& lines) {
    for (const QString& text : lines) {
        Line line;
        // An unreadable line keeps no field: it is false for every row.
        line.condition = KingCondition::parse(text).value_or(KingCondition{kKingLinkAnd, {}, -1, {}});
        lines_.push_back(std::move(line));
    }
}

bool KingConditionList::lineHolds(const Line& line, const ClientDataSet& dataSet) const {
    const KingCondition& c = line.condition;
    if (c.fieldName.isEmpty()) return false;
    // The cached position is tried first; when the field there no longer has the name, the field
    // is found by name again and the cached operand dropped so it is read anew below.
    const Field* f = line.fieldIndex >= 0 && line.fieldIndex < dataSet.fieldCount() ? dataSet.field(line.fieldIndex) : nullptr;
    if (!f || f->fieldName().compare(c.fieldName, Qt::CaseInsensitive) != 0) {
        f = dataSet.findField(c.fieldName);
        if (!f) return false;
        line.fieldIndex = f->index();
        line.operand.reset();
    }
    if (!line.operand || line.kind != f->kind()) {
        line.kind = f->kind();
        line.operand = readOperand(c.value, line.kind, f->displayValues);
        // A line whose value does not read for the kind, or whose operator the kind does not
        // offer, stays unusable and fails every row until the field's kind changes.
        line.usable = line.operand.has_value() && offers(line.kind, c.op);
    }
    if (!line.usable) return false;

    const FieldKind kind = line.kind;
    if (isTextLike(kind)) {
        const QString text = f->displayText();
        if (c.op > kLastOrderOperator) return byText(c.op, text, c.value);
        // Order comparisons of text use the display text with control characters trimmed; the text
        // matches above use it untrimmed.
        return byOrder(c.op, compareText(trimControl(text).toStdString(), line.operand->text(), false));
    }
    // Equal values map to 0 and others to 1, so only equal and not equal can hold for a Boolean.
    if (kind == FieldKind::Boolean) return byOrder(c.op, f->asBoolean() == line.operand->asBoolean() ? 0 : 1);
    const Value v = f->value();
    if (v.isNull()) return c.op == 1;  // an empty number or date equals nothing
    const double a = orderNumber(v, kind), b = orderNumber(*line.operand, kind);
    return byOrder(c.op, a < b ? -1 : a > b ? 1 : 0);
}

bool KingConditionList::accepts(const ClientDataSet& dataSet) const {
    // Lines are read left to right with no precedence: before each later line an Or stops when the
    // result is already true and an And stops when it is already false; otherwise the result
    // becomes that line alone. For A false, "and B", "or C", the loop stops at B and answers false
    // without testing C. An empty list accepts.
    bool accept = true;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (i > 0) {
            if (line.condition.link == kKingLinkOr ? accept : !accept) break;
        }
        accept = lineHolds(line, dataSet);
    }
    return accept;
}

namespace FilterConditionStore {

QString key(const ClientDataSet& dataSet) {
    QString owner;
    // The owner is the parent's object name, else "Data" when the global data module holds this
    // very dataset under its name, else empty; parent W and name ds give "W.ds". Datasets with the
    // same owner and name share one entry.
    if (const QObject* parent = dataSet.parent()) owner = parent->objectName();
    else if (Data && Data->findDataSet(dataSet.name()) == &dataSet) owner = QStringLiteral("Data");
    return owner + u'.' + dataSet.name();
}

QStringList conditions(const ClientDataSet& dataSet) {
    const auto it = store().constFind(key(dataSet));
    return it == store().constEnd() ? QStringList() : it->lines;
}

void setConditions(const ClientDataSet& dataSet, const QStringList& lines) {
    // An empty list removes the entry, so the dataset then accepts every row.
    if (lines.isEmpty()) {
        store().remove(key(dataSet));
        return;
    }
    // Insert replaces any earlier entry, compiling the new lines once here.
    store().insert(key(dataSet), {lines, std::make_shared<const KingConditionList>(lines)});
}

bool hasConditions(const ClientDataSet& dataSet) { return store().contains(key(dataSet)); }

void clear() { store().clear(); }

}  // namespace FilterConditionStore

bool KingFilterRecord(const ClientDataSet& dataSet) {
    return acceptsByKey(FilterConditionStore::key(dataSet), dataSet);
}

void BindKingFilter(ClientDataSet& dataSet) {
    const QString key = FilterConditionStore::key(dataSet);
    // The key is fixed when binding: the handler keeps reading the entry of the owner and name the
    // dataset had at that moment.
    dataSet.setOnFilterRecord([key](ClientDataSet& ds, bool& accept) { accept = acceptsByKey(key, ds); });
}

void ApplyKingFilter(ClientDataSet& dataSet, const QStringList& lines) {
    FilterConditionStore::setConditions(dataSet, lines);
    // With no lines and no filtering nothing is toggled; with lines, filtering is switched on even
    // when it was off.
    if (!lines.isEmpty() || dataSet.filtered()) {
        // Unfiltered, then filtered again: every row is tested anew (all pass without lines).
        dataSet.setFiltered(false);
        dataSet.setFiltered(true);
    }
}

QString kingLinkCaption(int link) {
    // Any link other than the Or code reads as and.
    return link == kKingLinkOr ? QStringLiteral("或者") : QStringLiteral("并且");
}

QString kingLineText(const ClientDataSet& dataSet, const QString& line, bool first, const std::vector<FieldChoice>& titles) {
    const auto c = KingCondition::parse(line);
    // A line that does not parse is shown as stored.
    if (!c) return line;
    const Field* f = dataSet.findField(c->fieldName);
    QString text;
    if (!first) text = kingLinkCaption(c->link) + u' ';
    // The grid's title is used when the field exists, otherwise the stored field name.
    const QString name = f ? fieldTitle(titles, *f) : c->fieldName;
    return text + name + u' ' + kingOperatorCaption(c->op) + u' ' + c->value + QStringLiteral(" ;");
}

}  // namespace qz::client
