/*
 * Holds the state behind the reconcile-error dialog, without any widget. fromDataSet turns each
 * data field of the failed record into an entry with its new, old and server values. The
 * constructor works out whether any entry conflicts, and that decides the grid's columns, the
 * offered actions and whether the conflicts-only filter starts on. setAction and the two filters
 * change how rows() renders the same entries. Under Correct, setCellText records typed text, and
 * corrections() converts it to typed values when the user confirms.
 */
#include "client/ui/ReconcileModel.h"

#include <limits>
#include <stdexcept>

#include "client/dataset/DataSetValue.h"
#include "client/dataset/Field.h"

namespace qz::client {

namespace {

bool inRange(std::int64_t n, FieldKind kind) {
    switch (kind) {
        // Integer kinds are range-checked, so a correction of "40000" is refused for a SmallInt
        // (at most 32767) instead of wrapping; other kinds pass.
        case FieldKind::SmallInt: return n >= std::numeric_limits<std::int16_t>::min() && n <= std::numeric_limits<std::int16_t>::max();
        case FieldKind::Integer:
        case FieldKind::AutoInc: return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
        default: return true;
    }
}

// A corrected text as a value of the entry's kind, as the field reads typed text; nullopt when it
// does not convert (or an integer does not fit the field).
std::optional<Value> correctedValue(const ReconcileEntry& e) {
    // The field's display values are passed along so a Boolean text is read as the field itself
    // would read it.
    auto v = parseFieldText(e.editedText.toStdString(), e.kind, e.displayValues.toStdString());
    // A null result passes the range check untouched.
    if (v && isIntegerKind(e.kind) && !v->isNull() && !inRange(v->asInteger(), e.kind)) return std::nullopt;
    return v;
}

}  // namespace

ReconcileValue ReconcileValue::of(const std::optional<Value>& value, FieldKind kind) {
    // Three cases: no value gives unassigned; a null gives an empty but assigned text; a BLOB,
    // judged by field kind or value type, shows a fixed label instead of its bytes.
    if (!value) return unassignedValue();
    if (value->isNull()) return {};
    if (kind == FieldKind::Blob || value->type() == Value::Type::Blob) return {QStringLiteral("(二进制)"), false};
    return {QString::fromStdString(value->asText()), false};
}

QString ReconcileValue::shown() const { return unassigned ? QStringLiteral("<忽略改变>") : text; }

ReconcileModel::ReconcileModel(QString dataSetName, wire::UpdateKind kind, QString message, QString context,
                               std::vector<ReconcileEntry> entries)
    : dataSetName_(std::move(dataSetName)), kind_(kind), message_(std::move(message)), context_(std::move(context)),
      entries_(std::move(entries)) {
    // A conflict is any entry with an assigned server value. The conflicts-only filter starts on
    // exactly then, which setConflictsOnly also requires.
    for (const ReconcileEntry& e : entries_)
        if (!e.curValue.unassigned) hasConflict_ = true;
    conflictsOnly_ = hasConflict_;
}

ReconcileModel ReconcileModel::fromDataSet(ClientDataSet& dataSet, wire::UpdateKind kind, const QString& message,
                                           const QString& context) {
    std::vector<ReconcileEntry> entries;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field& f = *dataSet.field(i);
        if (f.fieldClass() != FieldClass::Data) continue;
        ReconcileEntry e;
        e.fieldName = f.fieldName();
        e.kind = f.kind();
        e.displayValues = f.displayValues;
        // Deletes get no new value and inserts no old value, so the optionals stay empty. curValue
        // is always filled.
        if (kind != wire::UpdateKind::Delete) e.newValue = ReconcileValue::of(f.newValue(), f.kind());
        if (kind != wire::UpdateKind::Insert) e.oldValue = ReconcileValue::of(f.oldValue(), f.kind());
        e.curValue = ReconcileValue::of(f.curValue(), f.kind());
        entries.push_back(std::move(e));
    }
    return ReconcileModel(dataSet.name(), kind, message, context, std::move(entries));
}

QString ReconcileModel::actionText(ReconcileAction action) {
    switch (action) {
        case ReconcileAction::Skip: return QStringLiteral("跳过");
        case ReconcileAction::Abort: return QStringLiteral("放弃");
        case ReconcileAction::Merge: return QStringLiteral("合并");
        case ReconcileAction::Correct: return QStringLiteral("纠正");
        case ReconcileAction::Cancel: return QStringLiteral("取消");
        case ReconcileAction::Refresh: return QStringLiteral("刷新");
    }
    return {};
}

QString ReconcileModel::updateKindText(wire::UpdateKind kind) {
    switch (kind) {
        case wire::UpdateKind::Modify: return QStringLiteral("修改");
        case wire::UpdateKind::Insert: return QStringLiteral("插入");
        case wire::UpdateKind::Delete: return QStringLiteral("删除");
    }
    return {};
}

QString ReconcileModel::noRecordText() { return QStringLiteral("记录不存在"); }

QString ReconcileModel::caption() const { return QStringLiteral("更新错误 - %1").arg(dataSetName_); }

QString ReconcileModel::errorText() const {
    return context_.isEmpty() ? message_ : message_ + QLatin1Char('\n') + context_;
}

std::vector<ReconcileModel::Column> ReconcileModel::columns() const {
    // Layouts: Modify with a conflict gives FieldName, New, Conflict, Old; Insert without one
    // gives FieldName, New; Delete with a conflict gives FieldName, Old, Conflict. Old is never
    // added twice, because only Delete puts it second.
    std::vector<Column> c{Column::FieldName};
    c.push_back(kind_ == wire::UpdateKind::Delete ? Column::Old : Column::New);
    if (hasConflict_) c.push_back(Column::Conflict);
    if (kind_ == wire::UpdateKind::Modify) c.push_back(Column::Old);
    return c;
}

QStringList ReconcileModel::columnTitles() const {
    QStringList titles;
    for (Column c : columns()) {
        switch (c) {
            case Column::FieldName: titles << QStringLiteral("字段名称"); break;
            case Column::New: titles << kindText() + QStringLiteral("值"); break;
            case Column::Conflict: titles << QStringLiteral("冲突的值"); break;
            case Column::Old: titles << QStringLiteral("最初的值"); break;
        }
    }
    return titles;
}

int ReconcileModel::columnOf(Column c) const {
    // Columns depend only on the kind and the conflict flag, both fixed after construction, so
    // recomputing them here gives stable indexes.
    const auto cols = columns();
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (cols[i] == c) return int(i);
    return -1;
}

std::vector<ReconcileAction> ReconcileModel::offeredActions() const {
    std::vector<ReconcileAction> a{ReconcileAction::Skip, ReconcileAction::Cancel, ReconcileAction::Correct};
    // Refresh and Merge are offered only when there is a server value to take.
    if (hasConflict_) {
        a.push_back(ReconcileAction::Refresh);
        a.push_back(ReconcileAction::Merge);
    }
    return a;
}

void ReconcileModel::setAction(ReconcileAction action) {
    for (ReconcileAction a : offeredActions())
        if (a == action) {
            action_ = action;
            return;
        }
    // Throws, so the model never holds an action the dialog does not show.
    throw std::invalid_argument("reconcile action not offered: " + actionText(action).toStdString());
}

// Both setters AND the request with the enabled state, so a disabled filter always reads off.
void ReconcileModel::setConflictsOnly(bool on) { conflictsOnly_ = on && conflictsOnlyEnabled(); }

void ReconcileModel::setChangedOnly(bool on) { changedOnly_ = on && changedOnlyEnabled(); }

std::vector<ReconcileModel::Row> ReconcileModel::rows() const {
    const auto cols = columns();
    // Cancel and Refresh show every new value as unassigned. Merge and Refresh show the server
    // value in the Old column wherever one exists.
    const bool revert = action_ == ReconcileAction::Cancel || action_ == ReconcileAction::Refresh;
    const bool serverOriginals = action_ == ReconcileAction::Merge || action_ == ReconcileAction::Refresh;
    auto cell = [](const std::optional<ReconcileValue>& v) {
        return v ? Cell{v->shown(), v->unassigned} : Cell{};
    };
    std::vector<Row> out;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const ReconcileEntry& e = entries_[i];
        // Delete entries have no newValue, so the changed-only test never hides them; that filter
        // is disabled for Delete anyway.
        if (conflictsOnly_ && e.curValue.unassigned) continue;
        if (changedOnly_ && e.newValue && e.newValue->unassigned) continue;
        Row r;
        r.entry = int(i);
        for (Column c : cols) {
            switch (c) {
                case Column::FieldName: r.cells.push_back({e.fieldName, false}); break;
                case Column::New:
                    // Under Correct, only edited entries show their typed text; unedited ones fall
                    // through to the new value, since revert is false.
                    if (action_ == ReconcileAction::Correct && e.edited)
                        r.cells.push_back({e.editedText, false});
                    else if (revert)
                        r.cells.push_back(cell(ReconcileValue::unassignedValue()));
                    else
                        r.cells.push_back(cell(e.newValue));
                    break;
                case Column::Conflict: r.cells.push_back(cell(e.curValue)); break;
                case Column::Old:
                    r.cells.push_back(serverOriginals && !e.curValue.unassigned ? cell(e.curValue) : cell(e.oldValue));
                    break;
            }
        }
        out.push_back(std::move(r));
    }
    // When the filters hide every entry, a single placeholder row with entry -1 shows noRecordText
    // in column 0, and isEditable refuses it.
    if (out.empty()) {
        Row none;
        none.cells.assign(cols.size(), Cell{});
        none.cells[0].text = noRecordText();
        out.push_back(std::move(none));
    }
    return out;
}

bool ReconcileModel::isEditable(const Row& row, int column) const {
    // This bounds check is what rejects the placeholder row.
    if (row.entry < 0 || std::size_t(row.entry) >= entries_.size()) return false;
    if (action_ != ReconcileAction::Correct || column != columnOf(Column::New)) return false;
    return entries_[std::size_t(row.entry)].kind != FieldKind::Blob;
}

bool ReconcileModel::setCellText(const Row& row, int column, const QString& text) {
    if (!isEditable(row, column)) return false;
    ReconcileEntry& e = entries_[std::size_t(row.entry)];
    e.editedText = text;
    // Nothing here clears edited, so an entry once touched is converted by corrections() even if
    // its text is set back.
    e.edited = true;
    return true;
}

// Only edited entries are converted; an empty vector means nothing was corrected. The loop stops
// at the first entry that fails, so the message names only that one.
std::variant<std::vector<ReconcileModel::Correction>, QString> ReconcileModel::corrections() const {
    std::vector<Correction> out;
    for (const ReconcileEntry& e : entries_) {
        if (!e.edited) continue;
        auto v = correctedValue(e);
        if (!v) return QString::fromStdString(conversionError(e.editedText.toStdString(), e.kind));
        out.push_back({e.fieldName, std::move(*v)});
    }
    return out;
}

int ReconcileModel::valueColumnWidth(int clientWidth, int firstColumnWidth, int columnCount) {
    // Fewer than two columns yields 0, which avoids dividing by zero. Example: client width 600,
    // first column 120, 4 columns gives 480 / 3 - 1 = 159.
    if (columnCount < 2) return 0;
    return (clientWidth - firstColumnWidth) / (columnCount - 1) - 1;
}

}  // namespace qz::client
