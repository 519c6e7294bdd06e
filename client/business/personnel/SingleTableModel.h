// The rules of the single-table windows without their widgets: which toolbar actions are enabled
// in each state, the command text with its optional date condition, and the record actions on the
// edited dataset (a new row numbered by the server, save with apply, cancel, delete, moves that
// ask to save a pending edit, and the check before the window closes).
#pragma once

#include <QDate>
#include <QPointer>
#include <QString>

namespace qz::client {

class ClientDataSet;

// The enabled state of the toolbar actions.
struct SingleActionStates {
    bool prior = true, next = true;
    bool insert = false, modify = false, remove = false, save = false, cancel = false;
    bool search = false, filter = false, print = false, exportData = false;
    bool operator==(const SingleActionStates&) const = default;

    // Browse: the seven record actions enabled, save and cancel disabled.
    void Browse();
    // After 新增: the reverse of browse.
    void Inserting();
    // After 编辑: modify, insert and delete disabled, save and cancel enabled, the rest kept.
    void Editing();
    // A data change: while editing or inserting as after 新增, otherwise as browse.
    void DataChanged(bool editing);
};

// " 1=1", or " <field> between #yyyy-mm-dd# and #yyyy-mm-dd#" when ticked with a date field.
QString SingleTableDateCondition(bool ticked, const QString& dateField, const QDate& from, const QDate& to);

// " select * from <table> where <cond>" without a base SQL; the base SQL with the condition when a
// date field is set (" and " when the base SQL already has a where clause); empty when a base SQL
// has no date field, so that the server runs the provider's own query.
QString SingleTableCommandText(const QString& table, const QString& baseSql, const QString& dateField,
                               bool ticked, const QDate& from, const QDate& to);

// The record actions on the dataset of a single-table window.
class SingleTableRecords {
public:
    void SetDataSet(ClientDataSet* dataSet) { dataSet_ = dataSet; }
    ClientDataSet* DataSet() const { return dataSet_; }
    QString TableName;

    bool Editing() const;
    // An edit or insert in progress, or changes not yet applied.
    bool Pending() const;

    // Appends a row; with a table name and a field ID the ID is the table's largest + 1 (1 for an
    // empty table), drawn by the server.
    void Insert();
    // ID 0 becomes 1; posts; applies the changes letting every row try, and drops those that
    // failed. False when a row failed.
    bool Save();
    // Applies the changes as Save does (after a post by a control).
    bool Apply();
    // Cancels the edit or insert and drops the changes not applied.
    void Cancel();
    // Deletes the current row and saves; false without rows.
    bool Remove();
    // Moves back or on. While editing, saveFirst says whether the edit is saved (else cancelled).
    // Answers whether the move found the cursor already at its end (first row back, last row on).
    bool Move(bool forward, bool saveFirst);
    // Closes the dataset, dropping whatever is pending.
    void Discard();

private:
    QPointer<ClientDataSet> dataSet_;
};

}  // namespace qz::client
