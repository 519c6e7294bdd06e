// The client dataset: the rows of one provider of the server, fetched in packets on demand, with
// fields, browse/edit/insert states, a change log applied through the server, reconcile of failed
// rows, indexes, filters, bookmarks, aggregates and a local file. Every window reads and writes
// data through it.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/dataset/DataSetError.h"
#include "client/dataset/DataSetFilter.h"
#include "client/dataset/Field.h"
#include "common/Protocol.h"
#include "common/Value.h"

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class ClientDataSet;

// Abort (thrown by a before-event to stop the action silently) and DataSetError are declared in
// DataSetError.h.

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
// Skip and Abort keep the change (Abort also stops reconciling the rest); Merge takes the server's
// row as the values the change starts from; Correct keeps the new values the handler set; Cancel
// reverts the row; Refresh replaces it by the server's row (a row gone on the server goes).
enum class ReconcileAction { Skip, Abort, Merge, Correct, Cancel, Refresh };
// The answer of an error event (onPostError, onEditError, onDeleteError).
enum class DataAction { Fail, Abort, Retry };

// One failed row of an apply, as the reconcile handler sees it. While the handler runs, the fields
// read that row whatever the cursor's position (value() new or current, oldValue(), newValue(),
// curValue()); with Correct it sets the new values it wants through Field::setValue before
// returning. A handler that throws Abort answers Abort.
struct ReconcileError {
    QString message;
    wire::UpdateKind kind = wire::UpdateKind::Modify;
};

// The event slots of a dataset form one copyable set: a window saves it, installs its own and
// restores it when it closes. Copy it with saveEvents() (which also takes the handlers set
// directly on the fields) and put it back with restoreEvents(). Every before-event (and
// onNewRecord) may throw Abort: the action does not happen and Abort travels on to the caller.
struct DataSetEvents {
    using Notify = std::function<void(ClientDataSet&)>;
    Notify beforeOpen, afterOpen, beforeClose, afterClose;
    Notify beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost, afterPost;
    Notify beforeCancel, afterCancel, beforeDelete, afterDelete, beforeScroll, afterScroll;
    Notify onNewRecord, onCalcFields;
    Notify beforeRefresh, afterRefresh, beforeApplyUpdates, afterApplyUpdates;
    Notify beforeGetRecords, afterGetRecords, beforeExecute, afterExecute;
    // A post, edit or delete that failed with a DataSetError: Fail raises it, Abort stops
    // silently, Retry runs the action again.
    std::function<DataAction(ClientDataSet&, const DataSetError&)> onPostError, onEditError, onDeleteError;
    std::function<void(ClientDataSet&, bool& accept)> onFilterRecord;
    std::function<ReconcileAction(ClientDataSet&, const ReconcileError&)> onReconcileError;
    // The field events, by field name (fields that exist carry them themselves).
    struct FieldEvents {
        QString field;
        std::function<void(Field&, QString&, bool)> onGetText;
        std::function<void(Field&, const QString&)> onSetText;
        std::function<void(Field&)> onChange, onValidate;
    };
    std::vector<FieldEvents> fields;
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;
};

class ClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit ClientDataSet(QString name = {}, QObject* parent = nullptr);
    ~ClientDataSet() override;

    const QString& name() const { return name_; }
    void setName(const QString& name) {
        name_ = name;
        setObjectName(name);
    }

    // Where the rows come from.
    void setConnection(wire::RemoteConnection* connection) { connection_ = connection; }
    wire::RemoteConnection* connection() const { return connection_; }
    QString providerName;
    QString commandText;  // empty: the provider's own SQL
    std::vector<Value> params;
    int packetRecords = -1;  // -1: all rows at once; 0: the columns only
    bool readOnly = false;   // refuses edit, insert and delete

    // Fields: created from the packet's typed columns at open; fields added while closed are kept
    // (calculated, lookup, or data fields that fix the order and properties).
    int fieldCount() const;
    Field* field(int index) const;
    Field* findField(const QString& name) const;  // ignoring case; null when absent
    Field& fieldByName(const QString& name) const; // raises "Field 'X' not found"
    Field& addField(const QString& name, FieldKind kind, int size = 0, FieldClass fieldClass = FieldClass::Data);
    void clearFields();  // closed only
    // Persistent data fields that the packet lacks fail the open ("Field 'X' not found"); without
    // persistent data fields every column becomes a field. Provider columns without a field stay
    // in the rows and in the change log.

    // Opening and running statements. Closing drops unapplied changes.
    void open();
    void close();
    void createDataSet();  // opens empty, without a provider, with the persistent fields as columns
    void emptyDataSet();   // removes every row and the change log
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    std::int64_t execute();  // runs commandText on the provider; answers the rows changed
    // Reads the rows again (the fields stay), keeping the position by the key fields when it can;
    // refused while changes are unapplied.
    void refresh();
    bool allFetched() const;
    void fetchAll();
    bool fetchMore();  // the next packet; false when everything was fetched

    // Navigation (moving posts a pending edit first).
    DataSetState state() const { return state_; }
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const;
    int recordCount();  // fetches the rest first; with a filter, the rows that pass
    int recNo() const;  // 1-based; 0 when there is no current row
    void setRecNo(int recNo);

    // Editing.
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode();  // posts a pending edit or insert (cancels it when nothing was typed)
    bool modified() const;   // the edit or insert has changed values
    bool canModify() const;  // active and not read-only

    // Bookmarks: stable while the row exists.
    using Bookmark = std::uint64_t;
    Bookmark bookmark() const;
    void gotoBookmark(Bookmark b);
    bool bookmarkValid(Bookmark b) const;

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // The change log.
    int changeCount() const;
    UpdateStatus updateStatus() const;
    // Applies the change log through the server; answers the number of rows that failed. Failed
    // rows go to onReconcileError; without a handler the call raises with the failures listed
    // and the change log stays.
    int applyUpdates(int maxErrors);
    // Several datasets' change logs in one request and one server transaction, in this order.
    // All datasets must share the connection; each reconciles its own failed rows. Rows that
    // succeeded are merged only when the server committed.
    static int applyUpdates(const std::vector<ClientDataSet*>& dataSets, int maxErrors);
    void cancelUpdates();
    void revertRecord();
    void mergeChangeLog();
    wire::ChangeLog changeLog() const;  // what applyUpdates sends
    // Writes values into the stored row at `row` (visible order) as if they had been read: no
    // edit state, change log, validation or events; browse state only. For columns worked out
    // once the rows are in and used by no index or filter (a report's running balances); a pass
    // over many rows goes between disableControls and enableControls.
    void storeAsRead(int row, std::initializer_list<std::pair<const Field*, Value>> values);

    // Indexes and sorting.
    void setIndexFieldNames(const QString& names);  // "A;B", ascending
    QString indexFieldNames() const { return indexFieldNames_; }
    void addIndex(const QString& name, const QString& fields, const QString& descFields = {},
                  bool caseInsensitive = false);
    void setIndexName(const QString& name);
    QString indexName() const { return indexName_; }
    bool hasIndex(const QString& name) const;
    QStringList indexNames() const;
    void deleteIndex(const QString& name);

    // Filters: an expression in the platform's filter syntax and/or onFilterRecord.
    void setFilter(const QString& expression);
    QString filter() const { return filter_; }
    void setFiltered(bool on);
    bool filtered() const { return filtered_; }
    void setFilterOptions(FilterOptions options);
    FilterOptions filterOptions() const;
    // Sets events.onFilterRecord and filters again when the dataset is filtered.
    void setOnFilterRecord(std::function<void(ClientDataSet&, bool& accept)> handler);

    // Locate and lookup search the rows that pass the filter, in index order, after fetching the
    // rest; partialKey applies to text fields.
    bool locate(const QString& keyFields, const std::vector<Value>& values, LocateOptions options = {});
    Value lookup(const QString& keyFields, const std::vector<Value>& values, const QString& resultField);

    // Aggregates over the rows that pass the filter (for grid footers).
    double sum(const QString& fieldName);
    int count(const QString& fieldName);  // non-null values

    // A local file with the rows and the change log, in our own format. Loading checks the whole
    // file before it replaces anything, and keeps the provider and connection for applying.
    void saveToFile(const QString& path) const;
    void loadFromFile(const QString& path);

    // BLOB and memo contents of the current row when the server sent them on demand.
    void fetchBlobs();

    DataSetEvents events;
    DataSetEvents saveEvents() const;               // with the handlers that the fields carry
    void restoreEvents(const DataSetEvents& saved);  // also onto the fields; filters again
    void clearEvents();

signals:
    void stateChanged();
    void dataChanged(int row);  // a row's values changed (row index in the visible order)
    void layoutChanged();       // rows added, removed, re-sorted or re-filtered; fields changed
    void currentChanged(int row);
    void fieldChanged(qz::client::Field* field);  // a value set in the edit buffer
    void rowInserted(int row);                 // after a row came in at this position
    void rowRemoved(int row);                  // after the row at this position went
    void rowsAppended(int first, int last);    // a packet fetched on demand
    void updateRecord();  // before a post: controls write their pending text into the fields

public:
    // For the grid model: rows in their visible order (after index and filter), fetched so far.
    // Values of the current row in edit or insert state come from the edit buffer; BLOB and memo
    // contents not yet fetched read as null here.
    int visibleRowCount() const;
    Value valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;  // Field::displayText of that row
    QString textAt(int row, int fieldIndex) const;         // Field::text of that row
    UpdateStatus updateStatusAt(int row) const;
    int currentRow() const;  // -1 when none

    struct Impl;

private:
    void changeIndex(const QString& names, const QString& index);
    QString rowText(int row, int fieldIndex, bool display) const;

    QString name_;
    wire::RemoteConnection* connection_ = nullptr;
    DataSetState state_ = DataSetState::Inactive;
    bool bof_ = true, eof_ = true;
    int controlsDisabled_ = 0;
    QString indexFieldNames_, indexName_, filter_;
    bool filtered_ = false;
    std::unique_ptr<Impl> d_;
    friend class Field;
};

}  // namespace qz::client
