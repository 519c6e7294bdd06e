// What the reconcile-error dialog shows and lets the user choose, without the window: the failed
// record's entries (new, old and conflicting value of each data field), the grid's columns, the
// offered actions, the two filters, the shown rows, and the corrections typed under "纠正".
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

#include "client/dataset/ClientDataSet.h"
#include "common/FieldKind.h"
#include "common/Protocol.h"
#include "common/Value.h"

namespace qz::client {

// One value of the failed record as the dialog shows it. An unassigned value (a field the change
// did not touch, or the server did not report) is a flag, shown as "<忽略改变>".
struct ReconcileValue {
    QString text;
    bool unassigned = false;

    static ReconcileValue of(const std::optional<Value>& value, FieldKind kind);
    static ReconcileValue unassignedValue() { return {{}, true}; }
    QString shown() const;
    bool operator==(const ReconcileValue&) const = default;
};

struct ReconcileEntry {
    QString fieldName;
    FieldKind kind = FieldKind::String;
    QString displayValues;                   // of a Boolean field, to read a corrected text
    std::optional<ReconcileValue> newValue;  // none for a delete
    std::optional<ReconcileValue> oldValue;  // none for an insert
    ReconcileValue curValue;                 // the row on the server; unassigned: no conflict
    QString editedText;
    bool edited = false;
};

class ReconcileModel {
public:
    enum class Column { FieldName, New, Conflict, Old };

    struct Cell {
        QString text;
        bool unassigned = false;
    };
    // A shown row: an entry (by index), or entry -1 for the row "记录不存在".
    struct Row {
        int entry = -1;
        std::vector<Cell> cells;  // one per column
    };

    struct Correction {
        QString fieldName;
        Value value;
    };

    ReconcileModel(QString dataSetName, wire::UpdateKind kind, QString message, QString context,
                   std::vector<ReconcileEntry> entries);
    // The data fields (not calculated, not looked up) of the dataset's current, failed record.
    static ReconcileModel fromDataSet(ClientDataSet& dataSet, wire::UpdateKind kind, const QString& message,
                                      const QString& context = {});

    static QString actionText(ReconcileAction action);
    static QString updateKindText(wire::UpdateKind kind);
    static QString noRecordText();

    QString caption() const;       // "更新错误 - " + the dataset's name
    QString kindText() const { return updateKindText(kind_); }
    QString errorText() const;     // the message, and the context on a second line
    wire::UpdateKind kind() const { return kind_; }
    const std::vector<ReconcileEntry>& entries() const { return entries_; }
    bool hasConflict() const { return hasConflict_; }

    std::vector<Column> columns() const;
    QStringList columnTitles() const;
    int columnOf(Column c) const;  // -1 when the grid has no such column

    std::vector<ReconcileAction> offeredActions() const;
    ReconcileAction action() const { return action_; }
    void setAction(ReconcileAction action);  // one of the offered ones

    bool conflictsOnlyEnabled() const { return hasConflict_; }
    bool conflictsOnly() const { return conflictsOnly_; }
    void setConflictsOnly(bool on);
    bool changedOnlyEnabled() const { return kind_ != wire::UpdateKind::Delete; }
    bool changedOnly() const { return changedOnly_; }
    void setChangedOnly(bool on);

    std::vector<Row> rows() const;
    // Only the new-value cells of entries while the action is "纠正"; BLOB values stay as they are.
    bool isEditable(const Row& row, int column) const;
    // Stores the text as the entry's corrected value; false when the cell is not editable.
    bool setCellText(const Row& row, int column, const QString& text);

    // The corrected values, each converted to its field's kind as the field reads typed text; the
    // conversion message for the first one that does not convert.
    std::variant<std::vector<Correction>, QString> corrections() const;

    // The value columns share the grid: each gets (client width - width of column 0) / their
    // number, less 1.
    static int valueColumnWidth(int clientWidth, int firstColumnWidth, int columnCount);

private:
    QString dataSetName_;
    wire::UpdateKind kind_;
    QString message_, context_;
    std::vector<ReconcileEntry> entries_;
    bool hasConflict_ = false;
    ReconcileAction action_ = ReconcileAction::Skip;
    bool conflictsOnly_ = false;
    bool changedOnly_ = false;
};

}  // namespace qz::client
