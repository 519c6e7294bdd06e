/*
 * Holds the logic behind the single-table windows that needs no widgets: the sets of action flags,
 * the building of command text, and SingleTableRecords' work on the dataset. Edits are posted into
 * the dataset's cached updates and then sent with applyUpdates. If any row fails, or the apply
 * throws, all cached changes are dropped.
 */
#include "client/business/personnel/SingleTableModel.h"

#include "client/core/Common.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

namespace {

// Written as yyyy-MM-dd and placed between # marks in the condition.
QString accessDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Whether the SQL text has a where clause of its own (outside quotes).
bool hasWhere(const QString& sql) {
    bool quoted = false;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Each single quote flips the quoted state, so a word inside a string literal is skipped.
        if (c == u'\'') quoted = !quoted;
        if (quoted || i + 5 > sql.size()) continue;
        const bool startsWord = i == 0 || !sql.at(i - 1).isLetterOrNumber();
        // Whole words only: "nowhere" fails the start test and "wherever" fails the end test;
        // "from T where A='x'" matches.
        const bool endsWord = i + 5 == sql.size() || !sql.at(i + 5).isLetterOrNumber();
        if (startsWord && endsWord && sql.mid(i, 5).compare(QLatin1String("where"), Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

void SingleActionStates::Browse() {
    insert = modify = remove = print = search = filter = exportData = true;
    save = cancel = false;
}

void SingleActionStates::Inserting() {
    insert = modify = remove = print = search = filter = exportData = false;
    save = cancel = true;
}

void SingleActionStates::Editing() {
    // Print, find, filter and export keep whatever values they had.
    modify = insert = remove = false;
    save = cancel = true;
}

void SingleActionStates::DataChanged(bool editing) {
    if (editing) Inserting();
    else Browse();
}

QString SingleTableDateCondition(bool ticked, const QString& dateField, const QDate& from, const QDate& to) {
    // Unticked, or with no date field, the condition " 1=1" keeps the where clause valid without
    // filtering.
    if (!ticked || dateField.isEmpty()) return QStringLiteral(" 1=1");
    // For a field RQ this gives " RQ between #from# and #to#", with both dates formatted by
    // accessDate.
    return QStringLiteral(" %1 between #%2# and #%3#").arg(dateField, accessDate(from), accessDate(to));
}

QString SingleTableCommandText(const QString& table, const QString& baseSql, const QString& dateField,
                               bool ticked, const QDate& from, const QDate& to) {
    const QString condition = SingleTableDateCondition(ticked, dateField, from, to);
    // With no base SQL, the whole table is selected under the condition.
    if (baseSql.trimmed().isEmpty()) return QStringLiteral(" select * from ") + table + QStringLiteral(" where ") + condition;
    // A base SQL with no date field gives an empty command text.
    if (dateField.isEmpty()) return {};
    // The condition is joined with " and " when the SQL has its own where clause, otherwise with "
    // where ".
    return baseSql + (hasWhere(baseSql) ? QStringLiteral(" and ") : QStringLiteral(" where ")) + condition;
}

bool SingleTableRecords::Editing() const {
    return dataSet_ && (dataSet_->state() == DataSetState::Edit || dataSet_->state() == DataSetState::Insert);
}

// Pending also counts changes posted but not yet applied.
bool SingleTableRecords::Pending() const { return dataSet_ && (Editing() || dataSet_->changeCount() > 0); }

void SingleTableRecords::Insert() {
    if (!dataSet_) return;
    dataSet_->append();
    Field* id = dataSet_->findField(QStringLiteral("ID"));
    // The ID is numbered only when a table name, an ID field and a connection are all present.
    if (TableName.isEmpty() || !id || !dataSet_->connection()) return;
    id->setAsInteger(GetNextID(TableName, *dataSet_->connection()));
}

bool SingleTableRecords::Apply() {
    if (!dataSet_ || dataSet_->changeCount() == 0) return true;
    int failed = 0;
    try {
        failed = dataSet_->applyUpdates(-1);
    } catch (...) {
        dataSet_->cancelUpdates();  // nothing half-kept: the rows not applied go
        throw;
    }
    // One failed row drops every pending change, not only the failed ones.
    if (failed > 0) dataSet_->cancelUpdates();
    return failed == 0;
}

bool SingleTableRecords::Save() {
    if (!dataSet_) return false;
    // A row still in edit with ID 0, for example one appended without numbering, is saved with ID
    // 1.
    if (Field* id = dataSet_->findField(QStringLiteral("ID")); id && Editing() && id->asInteger() == 0) id->setAsInteger(1);
    if (Editing()) dataSet_->post();
    return Apply();
}

void SingleTableRecords::Cancel() {
    if (!dataSet_) return;
    if (Editing()) dataSet_->cancel();
    if (dataSet_->changeCount() > 0) dataSet_->cancelUpdates();
}

bool SingleTableRecords::Remove() {
    if (!dataSet_ || !dataSet_->active() || dataSet_->isEmpty()) return false;
    dataSet_->deleteRecord();
    // The delete is applied at once; the result is Save's.
    return Save();
}

bool SingleTableRecords::Move(bool forward, bool saveFirst) {
    if (!dataSet_ || !dataSet_->active()) return true;
    if (Editing()) {
        if (saveFirst) Save();
        else Cancel();
    }
    const int recNo = dataSet_->recNo();
    // Measured before moving: forward at recNo == recordCount, or backward at recNo <= 1, counts
    // as the end.
    const bool atEnd = forward ? recNo >= dataSet_->recordCount() : recNo <= 1;
    if (forward) dataSet_->next();
    else dataSet_->prior();
    return atEnd;
}

void SingleTableRecords::Discard() {
    if (!dataSet_) return;
    if (Editing()) dataSet_->cancel();
    if (dataSet_->changeCount() > 0) dataSet_->cancelUpdates();
    // Leaves no edit and no cached change behind, then closes the dataset.
    dataSet_->close();
}

}  // namespace qz::client
