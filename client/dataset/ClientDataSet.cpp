// The client dataset. Rows are kept packed (DataSetRow.h) in `records`, in the order they came
// ("natural order", `order`); `view` lists the rows shown, after filter and index; the cursor is a
// position in `view`. A changed row keeps its values as read beside its current ones until the
// change is applied, merged or undone. Field reads and writes go through a context when the
// dataset computes calculated fields, filters a row, shows another row or reconciles a failed one.
#include "client/dataset/ClientDataSet.h"

#include <optional>
#include <QHash>

#include <algorithm>
#include <numeric>
#include <set>

#include "client/dataset/DataSetFile.h"
#include "client/dataset/DataSetRow.h"
#include "client/dataset/DataSetValue.h"
#include "common/RemoteConnection.h"

namespace qz::client {

namespace {

// Bits of Record::flags, combined with OR. forget() sets kGone alone, which clears the other bits,
// so a gone row never keeps kPending or kBlobsPending.
constexpr std::uint8_t kGone = 1;          // no longer a row: a cancelled insert, a merged delete
constexpr std::uint8_t kPending = 2;       // being inserted, not posted yet
constexpr std::uint8_t kBlobsPending = 4;  // BLOB and memo contents not fetched yet

std::string str(const QString& s) { return s.toStdString(); }
QString qstr(const std::string& s) { return QString::fromStdString(s); }

// Splits a semicolon-separated list of names, trims each one and drops the empty ones. For
// example, " a; ;b " gives ["a", "b"].
QStringList splitNames(const QString& names) {
    QStringList out;
    for (const QString& part : names.split(';')) {
        const QString t = part.trimmed();
        if (!t.isEmpty()) out << t;
    }
    return out;
}

// Long kinds are the ones whose contents a packet may leave out, so that each row fetches them
// later through fetchBlobsFor.
bool isLong(FieldKind k) { return k == FieldKind::Blob || k == FieldKind::Memo; }

// Kinds a persistent field and its packet column may differ within.
int kindFamily(FieldKind k) {
    if (isTextKind(k)) return 1;
    if (isNumericKind(k)) return 2;
    if (isDateKind(k)) return 3;
    if (k == FieldKind::Boolean) return 4;
    if (k == FieldKind::Blob) return 5;
    // Every kind outside the five families maps to 0. Two such kinds therefore never count as a
    // mismatch against each other in setupColumns.
    return 0;
}

// Text for an update kind, used in the message that applyUpdates throws for rows no reconcile
// handler took. The empty string is returned only for a value outside the three listed.
const char* updateKindText(wire::UpdateKind k) {
    switch (k) {
    case wire::UpdateKind::Insert: return "插入";
    case wire::UpdateKind::Modify: return "修改";
    case wire::UpdateKind::Delete: return "删除";
    }
    return "";
}

// Runs a remote call and rethrows a wire::RemoteError as a DataSetError with the same message, so
// callers handle only DataSetError. The return type is whatever f returns, including void.
template <class F>
auto remote(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const wire::RemoteError& e) {
        throw DataSetError(e.what());
    }
}

}  // namespace

// Per-row data that most rows never need, allocated on demand through Record::ext(). An unchanged
// row without calculated values is just its packed values, a null pointer, a status and flags.
struct RecordExtra {
    std::unique_ptr<PackedRow> original;  // values as read, while the row is changed or deleted
    std::vector<Value> calc;               // calculated fields, valid for calcGeneration
    // Compared with Impl::calcGeneration in calcOf. One bump of the dataset's counter makes every
    // row's cached calc vector stale at once, without visiting the rows.
    std::uint32_t calcGeneration = 0;
    // Zero means the row was never changed. buildChangeLog sorts by this, so changes reach the
    // server in the order they were first made.
    std::uint64_t changeOrder = 0;  // order of the row's first change, for the change log
};

// One entry of records. For a deleted row, values is emptied, and the as-read values survive only
// in extra->original.
struct Record {
    PackedRow values;
    std::unique_ptr<RecordExtra> extra;
    UpdateStatus status = UpdateStatus::Unmodified;
    std::uint8_t flags = 0;

    // Allocates the extra part on first use. The read-only helpers original() and asRead() never
    // allocate.
    RecordExtra& ext() {
        if (!extra) extra = std::make_unique<RecordExtra>();
        return *extra;
    }
    const PackedRow* original() const { return extra ? extra->original.get() : nullptr; }
    // The values as first read: the saved original while the row is changed or deleted, else the
    // current values themselves.
    const PackedRow& asRead() const { return original() ? *original() : values; }
    // A row is live when it is neither gone nor an unposted insert. changeCount, buildChangeLog,
    // saveToFile, cancelUpdates and mergeChangeLog look only at live rows.
    bool live() const { return !(flags & (kGone | kPending)); }
};

// Where field reads and writes go while the dataset works on a row other than through the cursor.
struct Context {
    // Row reads a stored record. Calc also allows writes to calculated slots and internal
    // calculated columns. Reconcile allows writes to data fields of the failed row's copy.
    // writeInContext refuses every other write.
    enum Kind { Row, Calc, Reconcile } kind = Row;
    int record = -1;
    std::vector<Value>* values = nullptr;  // stored values when not those of `record`
    std::vector<Value>* calc = nullptr;    // calculated values being computed
    // Reconcile: the failed row's values as read and on the server.
    const PackedRow* original = nullptr;
    const std::vector<wire::FieldValue>* server = nullptr;
    wire::UpdateKind updateKind = wire::UpdateKind::Modify;
};

// A named index made by addIndex: the sort fields in order, the subset of them that sorts
// descending, and one case flag for all of its keys.
struct IndexDef {
    QString name;
    QStringList fields, descFields;
    bool caseInsensitive = false;
};

// A resolved sort key. resolveIndex rebuilds the whole list at each open, refresh and index
// change, so the field pointers follow the current fields.
struct SortKey {
    Field* field;
    bool descending;
    bool caseInsensitive;
};

// The state behind the public ClientDataSet. q is the owner: the methods here read and change its
// public and private members (state_, events, filter and index settings, connection_, bof_ and
// eof_).
struct ClientDataSet::Impl {
    explicit Impl(ClientDataSet& owner) : q(owner) {}

    ClientDataSet& q;

    // Columns: the provider's, then one per internal calculated field.
    std::vector<wire::ColumnMeta> columns;
    // Columns [0, providerColumns) come from the packet and are the only ones sent to the server.
    // Those after them are internal calculated columns, stored in every row but never sent.
    std::size_t providerColumns = 0;
    std::vector<std::unique_ptr<Field>> fields;
    QHash<QString, int> byName;  // lower-case name -> index in fields
    // The count of calculated and lookup fields. Each has a slot_ in [0, calcSlots) of a row's
    // calc vector and of calcBuffer.
    int calcSlots = 0;

    std::vector<Record> records;
    std::vector<Record> streamed;  // rows of an all-rows stream after its first piece, until taken
    // order holds record indexes in natural order, including gone and deleted records. view is the
    // filtered and sorted subset that is shown, and cur is a position in view, -1 when it is
    // empty.
    std::vector<std::int32_t> order, view;
    int cur = -1;
    // The server cursor of a partly fetched result, or 0 when there is none. fetchMoreRows reads
    // from it until a packet reports eof.
    std::uint32_t cursorId = 0;
    bool allFetched = true;
    bool blobsDeferred = false;
    // Bumped at each open and refresh. Bookmarks carry it, so a bookmark from an earlier opening
    // never matches a record index that has been reused since.
    std::uint32_t generation = 0;
    // Source of changeOrder values. loadFromFile raises it to the largest order found in the file,
    // so new changes sort after the loaded ones.
    std::uint64_t changeCounter = 0;
    // Starts at 1, so a newly made RecordExtra, whose calcGeneration is 0, is never taken as up to
    // date.
    std::uint32_t calcGeneration = 1;
    // The provider and command of the last successful fetch. The change log and BLOB fetches use
    // these rather than the current properties, which may have been changed since the data was
    // read.
    std::string openedProvider, openedCommandText;

    // The edit buffer of the current row in edit or insert state.
    std::vector<Value> buffer, calcBuffer;
    // The record being edited or inserted, -1 in browse state. buffer is indexed by column over
    // all columns; calcBuffer is indexed by slot.
    int editRecord = -1;
    // The cursor before an insert. A cancelled insert returns the cursor there when that position
    // still exists.
    int positionBeforeInsert = -1;
    // Set by each successful write of a stored column in edit or insert state. checkBrowseMode
    // posts when it is set and cancels otherwise. beginInsert clears it after onNewRecord, so
    // defaults written by the handler alone do not count.
    bool modified = false;

    // Changed only through ContextGuard, which restores the previous value on exit. Contexts
    // therefore nest (a lookup or a filter inside a calculation) and unwind when an exception
    // passes.
    Context* ctx = nullptr;

    std::vector<IndexDef> indexes;
    std::vector<SortKey> sortKeys;
    // The compiled filter expression; filterFields maps the expression's field indexes to the
    // fields they name.
    std::optional<FilterExpression> filterExpr;
    std::vector<Field*> filterFields;
    FilterOptions filterOptions;

    // RAII switch of ctx: construction installs c, and destruction, including during unwinding,
    // puts back whatever was there before.
    struct ContextGuard {
        Impl& d;
        Context* saved;
        ContextGuard(Impl& impl, Context& c) : d(impl), saved(impl.ctx) { d.ctx = &c; }
        ~ContextGuard() { d.ctx = saved; }
    };

    // ---- basics ---------------------------------------------------------------------------

    std::string name() const { return str(q.name_); }
    bool editing() const { return q.state_ == DataSetState::Edit || q.state_ == DataSetState::Insert; }
    // disableControls counts up. While the count is above zero no Qt signals are emitted, and
    // enableControls sends one full refresh when the count returns to zero.
    bool quiet() const { return q.controlsDisabled_ > 0; }

    void fire(const DataSetEvents::Notify& n) {
        const auto handler = n;  // a handler may replace the events while it runs
        if (handler) handler(q);
    }

    // Inactive datasets throw; every editing and navigation path starts with this check.
    void checkActive() const {
        if (!q.active()) throw DataSetError("数据集 " + name() + " 没有打开，无法进行此操作。");
    }
    void checkCanModify() const {
        checkActive();
        if (q.readOnly) throw DataSetError("数据集 " + name() + " 是只读的，不能修改。");
    }

    void emitLayout() {
        if (!quiet()) emit q.layoutChanged();
    }
    void emitCurrent() {
        if (!quiet()) emit q.currentChanged(cur);
    }
    void emitState() {
        if (!quiet()) emit q.stateChanged();
    }
    void emitRow(int row) {
        if (!quiet() && row >= 0) emit q.dataChanged(row);
    }
    void emitInserted(int row) {
        if (!quiet()) emit q.rowInserted(row);
    }
    void emitRemoved(int row) {
        if (!quiet()) emit q.rowRemoved(row);
    }

    // Runs action, and on a DataSetError asks the handler what to do: Fail rethrows the same
    // error, Abort throws Abort, Retry runs the whole action again. With no handler the error
    // passes through. A handler that keeps returning Retry loops for as long as the action fails.
    template <class F>
    void withErrorEvent(const std::function<DataAction(ClientDataSet&, const DataSetError&)>& handler, F&& action) {
        for (;;) {
            try {
                action();
                return;
            } catch (const DataSetError& e) {
                // Copied so that a handler replacing the events while it runs cannot destroy the
                // function being called.
                const auto h = handler;
                if (!h) throw;
                switch (h(q, e)) {
                case DataAction::Fail: throw;
                case DataAction::Abort: throw Abort();
                case DataAction::Retry: continue;
                }
            }
        }
    }

    // ---- fields ---------------------------------------------------------------------------

    void reindex() {
        // Gives each field its position and rebuilds the lower-case name map. It is called after
        // every change to fields, so index_ and byName always match the vector.
        byName.clear();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            fields[i]->index_ = int(i);
            byName.insert(fields[i]->fieldName().toLower(), int(i));
        }
    }

    Field* find(const QString& n) const {
        // The name is trimmed and lower-cased, so " Name " finds the field "name". Unknown names
        // give -1 and then nullptr.
        const int i = byName.value(n.trimmed().toLower(), -1);
        return i < 0 ? nullptr : fields[std::size_t(i)].get();
    }

    Field& byNameOrThrow(const QString& n) const {
        Field* f = find(n);
        if (!f) throw DataSetError(name() + ": Field '" + str(n) + "' not found");
        return *f;
    }

    // Searches only the provider columns, so internal calculated columns are never found here. A
    // match also needs the same byte length as the name.
    int columnIndex(const QString& n) const {
        const std::string s = str(n);
        for (std::size_t i = 0; i < providerColumns; ++i)
            if (compareText(columns[i].name, s, true) == 0 && columns[i].name.size() == s.size()) return int(i);
        return -1;
    }

    // Copies the four handlers from e onto the field, or clears all four when e is null.
    static void setFieldEvents(Field& f, const DataSetEvents::FieldEvents* e) {
        f.onGetText = e ? e->onGetText : nullptr;
        f.onSetText = e ? e->onSetText : nullptr;
        f.onChange = e ? e->onChange : nullptr;
        f.onValidate = e ? e->onValidate : nullptr;
    }

    // The first entry whose field name matches, ignoring case, or null when there is none.
    const DataSetEvents::FieldEvents* fieldEventsOf(const DataSetEvents& e, const QString& field) const {
        for (const auto& fe : e.fields)
            if (fe.field.compare(field, Qt::CaseInsensitive) == 0) return &fe;
        return nullptr;
    }

    static bool hasFieldEvents(const Field& f) { return f.onGetText || f.onSetText || f.onChange || f.onValidate; }

    // Keeps the handlers of a field that is about to go, so that they come back with it.
    void keepFieldEvents(const Field& f) {
        auto& list = q.events.fields;
        // Any older entry for the name is removed first, so the list holds at most one entry per
        // field. A field with no handlers leaves no entry, which also removes a stale one.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const auto& e) { return e.field.compare(f.fieldName(), Qt::CaseInsensitive) == 0; }),
                   list.end());
        if (hasFieldEvents(f)) list.push_back({f.fieldName(), f.onGetText, f.onSetText, f.onChange, f.onValidate});
    }

    // Removes the fields made from the packet's columns at open. Their handlers are kept in
    // events.fields, so the fields made at the next open get them back by name. Persistent fields
    // from addField stay.
    void dropDefaultFields() {
        for (const auto& f : fields)
            if (!f->persistent_) keepFieldEvents(*f);
        fields.erase(std::remove_if(fields.begin(), fields.end(), [](const auto& f) { return !f->persistent_; }),
                     fields.end());
        reindex();
    }

    // Maps the fields onto the provider's columns; creates a field per column when there are no
    // persistent data fields. With `keepDefaults`, fields made earlier for the same columns stay.
    void setupColumns(const std::vector<wire::ColumnMeta>& packetColumns, bool keepDefaults) {
        // columns is rebuilt from the packet. The internal calculated columns are appended after
        // the provider ones in the loop below.
        columns = packetColumns;
        providerColumns = columns.size();
        calcSlots = 0;
        // When there is one persistent data field or more, only persistent fields exist. When
        // there are none, one default field is made for every provider column.
        bool persistentData = false;
        for (const auto& f : fields)
            if (f->persistent_ && f->class_ == FieldClass::Data) persistentData = true;

        for (const auto& f : fields) {
            if (!f->persistent_) continue;
            // Cleared first, so a field that maps onto nothing keeps -1 in both.
            f->column_ = f->slot_ = -1;
            switch (f->class_) {
            case FieldClass::Data: {
                const int c = columnIndex(f->fieldName());
                // A persistent data field whose name the packet lacks fails the open. The callers'
                // catch blocks then call failOpen.
                if (c < 0) throw DataSetError(name() + ": Field '" + str(f->fieldName()) + "' not found");
                const FieldKind actual = columns[std::size_t(c)].kind;
                // The check is skipped when either kind is Unknown. Two kinds in the same family
                // pass; for example, a persistent field of a text kind over a numeric column
                // throws.
                if (actual != FieldKind::Unknown && f->kind_ != FieldKind::Unknown &&
                    kindFamily(actual) != kindFamily(f->kind_))
                    throw DataSetError("Type mismatch for field '" + str(f->fieldName()) + "', expecting: " +
                                       std::string(fieldKindName(f->kind_)) + " actual: " +
                                       std::string(fieldKindName(actual)));
                f->column_ = c;
                f->providerFlags = columns[std::size_t(c)].flags;
                break;
            }
            case FieldClass::InternalCalc:
                // An internal calculated field gets a stored column after the provider columns.
                // Its value lives in each row like data but is never sent to the server.
                columns.push_back(wire::ColumnMeta{str(f->fieldName()), f->kind_, f->size_, 0, false, false});
                f->column_ = int(columns.size() - 1);
                break;
            case FieldClass::Calculated:
            // Calculated and lookup fields take the next free slot in the per-row calc vector and
            // are never stored.
            case FieldClass::Lookup: f->slot_ = calcSlots++; break;
            }
        }

        if (!persistentData) {
            std::vector<std::unique_ptr<Field>> defaults, persistent;
            // Separates the default fields of an earlier opening, kept in their order, from the
            // persistent ones.
            for (auto& f : fields) (f->persistent_ ? persistent : defaults).push_back(std::move(f));
            // Reuse needs the same count and, position by position, identical names and kinds. For
            // example, a refresh that returns the same three columns keeps the same three Field
            // objects, so pointers to them stay valid.
            bool reuse = keepDefaults && defaults.size() == providerColumns;
            for (std::size_t i = 0; reuse && i < providerColumns; ++i)
                reuse = defaults[i]->fieldName() == qstr(columns[i].name) && defaults[i]->kind_ == columns[i].kind;
            if (!reuse) {
                // Replaced fields leave their handlers in events.fields. The new fields then take
                // handlers from there by name.
                for (const auto& f : defaults) keepFieldEvents(*f);
                defaults.clear();
                for (std::size_t i = 0; i < providerColumns; ++i) {
                    const auto& c = columns[i];
                    auto f = std::make_unique<Field>(q, qstr(c.name), c.kind, c.size, FieldClass::Data);
                    f->required = c.required;
                    // AutoInc columns are read-only; columns the provider flags hidden are not
                    // visible.
                    f->readOnly = c.kind == FieldKind::AutoInc;
                    f->visible = !(c.flags & wire::pfHidden);
                    setFieldEvents(*f, fieldEventsOf(q.events, f->fieldName()));
                    defaults.push_back(std::move(f));
                }
            }
            // Default fields map one to one onto the provider columns by position.
            for (std::size_t i = 0; i < providerColumns; ++i) {
                defaults[i]->column_ = int(i);
                defaults[i]->slot_ = -1;
                defaults[i]->providerFlags = columns[i].flags;
            }
            // Default fields come first, in column order, followed by the persistent ones.
            fields = std::move(defaults);
            for (auto& f : persistent) fields.push_back(std::move(f));
        }
        reindex();
    }

    // ---- storage --------------------------------------------------------------------------

    void resetStorage() {
        // Drops every row, column and piece of view state. Fields, events, index definitions, the
        // filter text and generation stay, which is why the callers also call dropDefaultFields.
        records.clear();
        streamed.clear();
        order.clear();
        view.clear();
        buffer.clear();
        calcBuffer.clear();
        cur = editRecord = positionBeforeInsert = -1;
        cursorId = 0;
        allFetched = true;
        blobsDeferred = false;
        modified = false;
        columns.clear();
        providerColumns = 0;
        sortKeys.clear();
        filterFields.clear();
        ++calcGeneration;
    }

    void closeServerCursor() {
        // cursorId is zeroed before the call, so the cursor is forgotten even when the close
        // fails. The call is skipped when there is no connection or the connection is lost.
        const std::uint32_t id = cursorId;
        cursorId = 0;
        allFetched = true;
        if (id && q.connection_ && q.connection_->connected()) {
            try {
                q.connection_->closeCursor(id);
            } catch (const std::exception&) {
                // the server drops the cursor with the connection anyway
            }
        }
    }

    // Packs a row and then frees the unpacked vector's memory at once: swapping with an empty
    // vector releases its capacity, which clear() would keep.
    static Record packRecord(std::vector<Value>& row, bool deferred) {
        Record rec;
        rec.values = PackedRow::pack(row);
        // Rows from a packet with deferred long contents start flagged; fetchBlobsFor clears the
        // flag.
        if (deferred) rec.flags = kBlobsPending;
        std::vector<Value>().swap(row);
        return rec;
    }

    void appendRecord(Record&& rec) {
        // The new record goes at the end of natural order. The view is not touched; the callers
        // update it.
        order.push_back(std::int32_t(records.size()));
        records.push_back(std::move(rec));
    }

    // Room for more rows with geometric growth: reserving the exact size for every packet would
    // copy all rows fetched so far once per packet.
    template <class T>
    static void reserveMore(std::vector<T>& v, std::size_t extra) {
        // For example, with a capacity of 1000, 1000 rows held and 100 more arriving, the capacity
        // becomes 2000, so the next nine packets of 100 rows copy nothing.
        const std::size_t need = v.size() + extra;
        if (need > v.capacity()) v.reserve(std::max(need, v.capacity() * 2));
    }

    // Appends to records and order only. The view and the calculation of kept values are left to
    // the caller.
    void appendRows(std::vector<std::vector<Value>>& rows) {
        reserveMore(records, rows.size());
        reserveMore(order, rows.size());
        for (auto& row : rows) appendRecord(packRecord(row, blobsDeferred));
    }

    // Asks the provider for rows. getRecords calls the callback once for each piece: the first
    // piece becomes the returned packet (columns, first rows, cursor). Later pieces are packed
    // into streamed as they come, so only one piece is unpacked at a time, and their cursor and
    // eof replace the first piece's. takePacket must follow to move streamed into records.
    wire::DataPacket requestRows() {
        if (q.providerName.isEmpty()) throw DataSetError(name() + ": Missing data provider or data packet");
        if (!q.connection_) throw DataSetError(name() + ": Missing connection");
        fire(q.events.beforeGetRecords);
        wire::GetRecordsRequest r;
        r.provider = str(q.providerName);
        r.commandText = str(q.commandText);
        r.params = q.params;
        r.packetRecords = q.packetRecords;
        // All rows come in pieces: the first is the packet, the others are packed as they arrive.
        wire::DataPacket packet;
        bool first = true;
        streamed.clear();
        remote([&] {
            q.connection_->getRecords(r, [&](wire::DataPacket& piece) {
                if (first) {
                    packet = std::move(piece);
                    first = false;
                    return;
                }
                for (auto& row : piece.rows) streamed.push_back(packRecord(row, piece.blobsDeferred));
                packet.cursorId = piece.cursorId;
                packet.eof = piece.eof;
            });
        });
        // Recorded only after the request succeeded, so a failed request keeps the provider and
        // command of the last good fetch.
        openedProvider = r.provider;
        openedCommandText = r.commandText;
        fire(q.events.afterGetRecords);
        return packet;
    }

    void takePacket(wire::DataPacket& packet) {
        // The cursor is kept only while the packet did not reach eof.
        cursorId = packet.eof ? 0 : packet.cursorId;
        allFetched = packet.eof;
        blobsDeferred = packet.blobsDeferred;
        const std::size_t first = records.size();
        appendRows(packet.rows);
        reserveMore(records, streamed.size());
        // Streamed rows go after the packet's own rows, in the order they arrived.
        for (auto& rec : streamed) appendRecord(std::move(rec));
        std::vector<Record>().swap(streamed);
        // Every row added by this packet gets its internal calculated values.
        calcKept(first);
        // With packetRecords 0 no cursor is kept for later fetches: closeServerCursor also sets
        // allFetched.
        if (q.packetRecords == 0) closeServerCursor();
    }

    // Fetches the next packet from the open cursor. It returns false when everything was already
    // fetched or the dataset is closed. When packetRecords is not positive, -1 is sent as the
    // count.
    bool fetchMoreRows() {
        if (allFetched || !q.active()) return false;
        const std::int32_t count = q.packetRecords > 0 ? q.packetRecords : -1;
        wire::DataPacket packet = remote([&] { return q.connection_->fetchNext(cursorId, count); });
        const std::size_t first = records.size();
        appendRows(packet.rows);
        calcKept(first);
        if (packet.eof) {
            cursorId = 0;
            allFetched = true;
        }
        // With an index, new rows may belong anywhere, so the whole view is rebuilt and a layout
        // change is sent. Without one, they go at the end, filtered, and only an append signal is
        // sent.
        if (!sortKeys.empty()) {
            rebuildKeepCurrent();
            emitLayout();
            return true;
        }
        const int firstRow = int(view.size());
        const bool filter = filterActive();
        for (std::size_t r = first; r < records.size(); ++r)
            if (!filter || passes(int(r))) view.push_back(std::int32_t(r));
        // For example, a view of 50 rows that gains 20 passing rows emits rowsAppended(50, 69). No
        // signal is sent when the filter passed none of them.
        if (int(view.size()) > firstRow && !quiet()) emit q.rowsAppended(firstRow, int(view.size()) - 1);
        return true;
    }

    void fetchAllRows() {
        // Fetches until fetchMoreRows reports nothing left; returns at once on a closed or fully
        // fetched dataset.
        while (fetchMoreRows()) {
        }
    }

    int positionOf(int record) const {
        // A posted or refreshed row is nearly always the current one: no search through the view.
        if (cur >= 0 && std::size_t(cur) < view.size() && view[std::size_t(cur)] == record) return cur;
        // Linear search through view; -1 when the record is not shown (filtered out, deleted or
        // gone).
        const auto it = std::find(view.begin(), view.end(), record);
        return it == view.end() ? -1 : int(it - view.begin());
    }

    // Turns a record into an empty placeholder without removing it, so the record indexes held in
    // order, view and bookmarks keep their meaning. Callers remove it from view themselves.
    void forget(Record& rec) {
        rec.flags = kGone;
        rec.values = PackedRow();
        rec.extra.reset();
        rec.status = UpdateStatus::Unmodified;
    }

    // ---- reading and writing fields -------------------------------------------------------

    bool deferredPending(int record, int column) const {
        // True only for a provider column of a long kind in a record whose long contents have not
        // been fetched yet. Internal calculated columns are never pending.
        return record >= 0 && (records[std::size_t(record)].flags & kBlobsPending) && std::size_t(column) < providerColumns &&
               isLong(columns[std::size_t(column)].kind);
    }

    // Reads a field of a stored record. Slot fields come through calcOf, which computes them or
    // returns the cache; stored columns come from the packed values. fetch decides whether a
    // pending long column is fetched first. Sorting, filtering, locating and the grid pass false
    // and get the value as stored.
    Value readRecord(const Field& f, int r, bool fetch) {
        if (f.slot_ >= 0) return calcOf(r)[std::size_t(f.slot_)];
        if (f.column_ < 0 || r < 0) return {};
        if (fetch && deferredPending(r, f.column_)) fetchBlobsFor(r);
        return records[std::size_t(r)].values.get(std::size_t(f.column_));
    }

    Value readInContext(const Field& f) {
        if (f.slot_ >= 0) {
            // While a calculation runs, calculated slots come from the context's vector; otherwise
            // they come from the record's cached values.
            if (ctx->calc) return (*ctx->calc)[std::size_t(f.slot_)];
            return ctx->record >= 0 ? calcOf(ctx->record)[std::size_t(f.slot_)] : Value();
        }
        if (f.column_ < 0) return {};
        // Stored columns come from the context's values when it has them (the edit buffer or a
        // reconcile copy), else from the record; out-of-range columns read as null.
        if (ctx->values) return std::size_t(f.column_) < ctx->values->size() ? (*ctx->values)[std::size_t(f.column_)] : Value();
        return ctx->record >= 0 ? records[std::size_t(ctx->record)].values.get(std::size_t(f.column_)) : Value();
    }

    Value read(const Field& f) {
        // Order of sources: an active context first, then the edit buffer, then the cursor's row
        // in view.
        if (ctx) return readInContext(f);
        if (editing()) {
            if (f.slot_ >= 0) return calcBuffer[std::size_t(f.slot_)];
            if (f.column_ < 0) return {};
            // A null in the buffer may be an unfetched long value. fetchBlobsFor also fills the
            // buffer, keeping any long value assigned there meanwhile.
            if (buffer[std::size_t(f.column_)].isNull() && deferredPending(editRecord, f.column_)) fetchBlobsFor(editRecord);
            return buffer[std::size_t(f.column_)];
        }
        if (cur < 0) return {};
        // Reads through the view position of the cursor, fetching pending long contents for this
        // one row.
        return readRecord(f, view[std::size_t(cur)], true);
    }

    void write(Field& f, const Value& raw) {
        if (ctx) {
            writeInContext(f, raw);
            return;
        }
        // Outside a context, writes need edit or insert state and a field that is not read-only.
        if (!editing()) throw DataSetError("数据集 " + name() + " 不在编辑或新增状态。");
        if (f.readOnly) throw DataSetError("“" + str(f.caption()) + "”不能修改。");
        // Converted to the field's kind before storing, so the buffer always holds the field's
        // kind.
        Value v = toFieldKind(raw, f.kind_);
        if (f.slot_ >= 0) {
            calcBuffer[std::size_t(f.slot_)] = std::move(v);
        } else {
            if (f.column_ < 0) return;
            // The old value is kept so that a throwing onValidate puts it back; the handler sees
            // the new value through the field.
            Value old = std::move(buffer[std::size_t(f.column_)]);
            buffer[std::size_t(f.column_)] = std::move(v);
            if (const auto validate = f.onValidate) {
                try {
                    validate(f);
                } catch (...) {
                    buffer[std::size_t(f.column_)] = std::move(old);
                    throw;
                }
            }
            // modified, onChange and recalculation follow only after validation passed. Writes to
            // calculated slots skip all three.
            modified = true;
            if (const auto change = f.onChange) change(f);
            // Recomputes the calculated values, so they reflect the value just written.
            recalcBuffer();
        }
        if (!quiet()) emit q.fieldChanged(&f);
        // Signals the current row; in a quiet dataset neither signal is sent.
        emitRow(cur);
    }

    void writeInContext(Field& f, const Value& raw) {
        switch (ctx->kind) {
        case Context::Calc:
            if (f.slot_ >= 0 && ctx->calc) {
                (*ctx->calc)[std::size_t(f.slot_)] = toFieldKind(raw, f.kind_);
                return;
            }
            if (f.class_ == FieldClass::InternalCalc && f.column_ >= 0) {
                const Value v = toFieldKind(raw, f.kind_);
                if (ctx->values) (*ctx->values)[std::size_t(f.column_)] = v;
                else if (ctx->record >= 0) {
                    Record& rec = records[std::size_t(ctx->record)];
                    // Writes straight into the stored row. calcKept relies on this to give rows
                    // from the server their internal calculated values.
                    rec.values = rec.values.with(std::size_t(f.column_), v);
                }
                return;
            }
            break;
        case Context::Reconcile:
            if (f.class_ == FieldClass::Data && f.column_ >= 0 && ctx->values) {
                (*ctx->values)[std::size_t(f.column_)] = toFieldKind(raw, f.kind_);
                return;
            }
            break;
        case Context::Row: break;
        }
        // Every other write in a context, for example any write while a filter runs, throws the
        // same error as a read-only field.
        throw DataSetError("“" + str(f.caption()) + "”不能修改。");
    }

    // The change-log values of a field: in the reconcile handler those of the failed row, else
    // those of the current row.
    std::optional<Value> oldValueOf(const Field& f) {
        if (f.column_ < 0) return std::nullopt;
        const std::size_t c = std::size_t(f.column_);
        if (ctx && ctx->kind == Context::Reconcile) {
            // An insert has no old values, and neither does a failed row without a saved original.
            if (ctx->updateKind == wire::UpdateKind::Insert || !ctx->original) return std::nullopt;
            return ctx->original->get(c);
        }
        // The row is the context's record, else the record being edited, else the cursor's row.
        const int r = ctx ? ctx->record : editing() ? editRecord : cur >= 0 ? view[std::size_t(cur)] : -1;
        if (r < 0) return std::nullopt;
        const Record& rec = records[std::size_t(r)];
        // A pending or inserted row has no old values.
        if ((rec.flags & kPending) || rec.status == UpdateStatus::Inserted) return std::nullopt;
        return rec.asRead().get(c);
    }

    // Gives a value only where it differs from the old one. For example, a modified row read as 5
    // and now 7 gives 7; back at 5 it gives none. Without old values, any non-null value counts as
    // new.
    std::optional<Value> newValueOf(const Field& f) {
        if (f.column_ < 0) return std::nullopt;
        const std::size_t c = std::size_t(f.column_);
        if (ctx && ctx->kind == Context::Reconcile) {
            // A failed delete has no new values.
            if (ctx->updateKind == wire::UpdateKind::Delete) return std::nullopt;
            const Value& v = (*ctx->values)[c];
            if (ctx->updateKind == wire::UpdateKind::Insert || !ctx->original)
                return v.isNull() ? std::nullopt : std::optional<Value>(v);
            return sameValue(v, ctx->original->get(c)) ? std::nullopt : std::optional<Value>(v);
        }
        Value v = read(f);
        const auto old = oldValueOf(f);
        if (!old) return v.isNull() ? std::nullopt : std::optional<Value>(std::move(v));
        return sameValue(v, *old) ? std::nullopt : std::optional<Value>(std::move(v));
    }

    // Only in a reconcile handler: the server's value when the server reported one that differs
    // from the row's starting point. The starting point is the old values, or the new ones for an
    // insert or a row without an original.
    std::optional<Value> curValueOf(const Field& f) {
        if (!ctx || ctx->kind != Context::Reconcile || !ctx->server || f.column_ < 0) return std::nullopt;
        const std::size_t c = std::size_t(f.column_);
        if (c >= ctx->server->size() || !(*ctx->server)[c]) return std::nullopt;
        const Value& server = *(*ctx->server)[c];
        const Value from = ctx->updateKind == wire::UpdateKind::Insert || !ctx->original ? (*ctx->values)[c]
                                                                                         : ctx->original->get(c);
        if (sameValue(server, from)) return std::nullopt;
        return server;
    }

    // ---- calculated fields ----------------------------------------------------------------

    bool hasCalcWork() const {
        // There is work when onCalcFields is set or any lookup field exists. Without it, calcOf
        // can skip computing.
        if (q.events.onCalcFields) return true;
        for (const auto& f : fields)
            if (f->class_ == FieldClass::Lookup) return true;
        return false;
    }

    // Runs in the given context, so the lookups' key reads and onCalcFields' reads and writes all
    // go to that row. Lookups run first, so onCalcFields can use their results.
    void computeCalc(Context& c) {
        ContextGuard guard(*this, c);
        for (const auto& f : fields) {
            if (f->class_ != FieldClass::Lookup || !f->lookupDataSet || !f->lookupDataSet->active()) continue;
            std::vector<Value> keys;
            // Key values are read through the context. A key name that is not a field throws out
            // of the calculation.
            for (const QString& k : splitNames(f->keyFields)) keys.push_back(byNameOrThrow(k).value());
            if (c.calc) (*c.calc)[std::size_t(f->slot_)] = f->lookupDataSet->lookup(f->lookupKeyFields, keys, f->lookupResultField);
        }
        fire(q.events.onCalcFields);
    }

    // Returns the row's calculated values: the cache when it comes from the current calcGeneration
    // and has the right width; otherwise it computes them and stores them as the new cache.
    const std::vector<Value>& calcOf(int r) {
        // A shared all-null vector, returned when nothing can compute anything; its size bounds
        // the slot counts it can serve.
        static const std::vector<Value> none(64);
        Record& rec = records[std::size_t(r)];
        if (rec.extra && rec.extra->calcGeneration == calcGeneration && rec.extra->calc.size() == std::size_t(calcSlots))
            return rec.extra->calc;
        // Skipping keeps RecordExtra unallocated for ordinary rows when there is no lookup and no
        // onCalcFields. A row with an older non-empty cache is still recomputed, so its stale
        // values are replaced.
        if (!hasCalcWork() && std::size_t(calcSlots) <= none.size() && !(rec.extra && !rec.extra->calc.empty()))
            return none;
        std::vector<Value> calc(static_cast<std::size_t>(calcSlots));
        Context c;
        c.kind = Context::Calc;
        c.record = r;
        c.calc = &calc;
        computeCalc(c);
        // The record is indexed again rather than through rec: the computation may have appended
        // to records (for instance, a lookup that fetches rows), which can move the vector.
        RecordExtra& x = records[std::size_t(r)].ext();
        x.calc = std::move(calc);
        x.calcGeneration = calcGeneration;
        return x.calc;
    }

    // Rows from the server carry no values for the fields the client keeps (internal calculated):
    // the calculation gives them to every fetched row, as it does to a posted one.
    void calcKept(std::size_t first) {
        // Without onCalcFields nothing can set internal calculated values, so the pass is skipped.
        // The slot values computed here are thrown away; only writes into stored columns remain.
        if (!q.events.onCalcFields) return;
        if (std::none_of(fields.begin(), fields.end(),
                         [](const auto& f) { return f->class_ == FieldClass::InternalCalc && f->column_ >= 0; }))
            return;
        std::vector<Value> calc;
        for (std::size_t r = first; r < records.size(); ++r) {
            // Each row starts from null slots, so one row's values never leak into the next.
            calc.assign(std::size_t(calcSlots), Value());
            Context c;
            c.kind = Context::Calc;
            c.record = int(r);
            c.calc = &calc;
            computeCalc(c);
        }
    }

    // Computes over the edit buffer. Writes to internal calculated columns go into buffer and are
    // stored at post; calculated slots go into calcBuffer, which is reset first.
    void recalcBuffer() {
        if (!hasCalcWork()) return;
        calcBuffer.assign(std::size_t(calcSlots), Value());
        Context c;
        c.kind = Context::Calc;
        c.record = editRecord;
        c.values = &buffer;
        c.calc = &calcBuffer;
        computeCalc(c);
    }

    // ---- view: filter and index -----------------------------------------------------------

    bool filterActive() const { return q.filtered_ && (filterExpr || q.events.onFilterRecord); }

    // Parses the text and resolves every field it names before the current filter changes. A parse
    // error or an unknown field therefore leaves the old filter in place. Blank text means no
    // expression.
    void compileFilter(const QString& text) {
        std::optional<FilterExpression> expr;
        std::vector<Field*> used;
        if (!text.trimmed().isEmpty()) {
            expr.emplace(str(text));
            for (const auto& n : expr->fieldNames()) used.push_back(&byNameOrThrow(qstr(n)));
        }
        filterExpr = std::move(expr);
        filterFields = std::move(used);
    }

    // The expression is tested first, and its reads skip long-value fetching. onFilterRecord runs
    // only for rows the expression accepted; it reads fields through the row context and may set
    // accept to false.
    bool passes(int r) {
        Context c;
        c.kind = Context::Row;
        c.record = r;
        ContextGuard guard(*this, c);
        if (filterExpr && !filterExpr->matches([&](std::size_t i) { return readRecord(*filterFields[i], r, false); },
                                               filterOptions))
            return false;
        if (const auto handler = q.events.onFilterRecord) {
            bool accept = true;
            handler(q, accept);
            return accept;
        }
        return true;
    }

    // Turns indexName_ or indexFieldNames_ into sort keys; a named index wins. Plain field names
    // sort ascending and case-sensitive. An unknown index or field throws before sortKeys changes.
    void resolveIndex() {
        std::vector<SortKey> keys;
        if (!q.indexName_.isEmpty()) {
            const IndexDef* def = nullptr;
            for (const auto& i : indexes)
                if (i.name.compare(q.indexName_, Qt::CaseInsensitive) == 0) def = &i;
            if (!def) throw DataSetError(name() + ": Index '" + str(q.indexName_) + "' not found");
            for (const QString& n : def->fields) {
                bool desc = false;
                // A field sorts descending when descFields names it, ignoring case.
                for (const QString& dn : def->descFields) desc = desc || dn.compare(n, Qt::CaseInsensitive) == 0;
                keys.push_back({&byNameOrThrow(n), desc, def->caseInsensitive});
            }
        } else {
            for (const QString& n : splitNames(q.indexFieldNames_)) keys.push_back({&byNameOrThrow(n), false, false});
        }
        sortKeys = std::move(keys);
    }

    // The first differing key decides, negated for a descending key; 0 when all keys tie. Used by
    // placePosted for a single insertion, while full sorts use SortColumn.
    int compareRecords(int a, int b) {
        for (const SortKey& k : sortKeys) {
            const int c = compareValues(readRecord(*k.field, a, false), readRecord(*k.field, b, false), k.caseInsensitive);
            if (c) return k.descending ? -c : c;
        }
        return 0;
    }

    // One sort key column read out of the rows: text columns as their sort-key bytes, kept in one
    // block, with eight bytes after the prefix all keys share as an integer (most comparisons end
    // there); other columns as values.
    struct SortColumn {
        // Starts true. readSortColumn clears it when it meets a non-null value that is not text,
        // or when the bytes grow past the offset limit.
        bool text = true;
        bool descending = false;
        bool caseInsensitive = false;
        std::vector<Value> values;
        std::string bytes;                  // the keys one after another
        std::vector<std::uint32_t> offset;  // key i is bytes[offset[i], offset[i + 1]); null: empty and flagged
        std::vector<std::uint64_t> prefix;
        // One flag per row; the key of a null row is empty.
        std::vector<char> null;

        std::string_view key(std::size_t i) const {
            return std::string_view(bytes).substr(offset[i], offset[i + 1] - offset[i]);
        }
        // Nulls sort before all text and equal each other. Then the eight-byte prefixes are
        // compared, and only equal prefixes fall through to the full byte compare. Descending is
        // applied by the caller, not here.
        int compare(std::size_t a, std::size_t b) const {
            if (!text) return compareValues(values[a], values[b], caseInsensitive);
            if (null[a] || null[b]) return null[a] == null[b] ? 0 : null[a] ? -1 : 1;
            if (prefix[a] != prefix[b]) return prefix[a] < prefix[b] ? -1 : 1;
            return key(a).compare(key(b));
        }
    };

    // Reads one key column for the rows, in their order. Text keys are built while every value so
    // far is text or null; at the first other value the loop stops, and the whole column is read
    // again as values.
    SortColumn readSortColumn(const SortKey& key, const std::vector<std::int32_t>& rows) {
        const std::size_t n = rows.size();
        SortColumn c;
        c.descending = key.descending;
        c.caseInsensitive = key.caseInsensitive;
        c.offset.reserve(n + 1);
        c.null.assign(n, 0);
        for (std::size_t i = 0; i < n && c.text; ++i) {
            c.offset.push_back(std::uint32_t(c.bytes.size()));
            const Value v = readRecord(*key.field, rows[i], false);
            if (v.isNull()) c.null[i] = 1;
            else if (v.type() != Value::Type::Text || c.bytes.size() > 0xF0000000u) c.text = false;
            else appendTextSortKey(c.bytes, v.text(), key.caseInsensitive);
        }
        if (!c.text) {
            c.values.resize(n);
            for (std::size_t i = 0; i < n; ++i) c.values[i] = readRecord(*key.field, rows[i], false);
            return c;
        }
        // The final offset closes the last key, so key(i) works for every i, including null rows
        // with an empty key.
        c.offset.push_back(std::uint32_t(c.bytes.size()));
        std::optional<std::string_view> first;
        std::size_t common = 0;  // bytes that every key begins with
        for (std::size_t i = 0; i < n; ++i) {
            if (c.null[i]) continue;
            // Only non-null keys shape the shared prefix; the first one sets the starting length.
            const std::string_view k = c.key(i);
            if (!first) {
                first = k;
                common = k.size();
            } else {
                std::size_t m = 0;
                while (m < common && m < k.size() && k[m] == (*first)[m]) ++m;
                common = m;
            }
        }
        c.prefix.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::string_view k = c.key(i);
            std::uint64_t p = 0;
            // Takes the eight bytes after the shared prefix, big-endian, and pads short keys with
            // zero bytes. For example, a key with three bytes left gives those three bytes
            // followed by five zero bytes. Skipping the shared bytes makes the integers differ
            // where the keys do.
            for (std::size_t b = common; b < common + 8; ++b)
                p = (p << 8) | (b < k.size() ? static_cast<unsigned char>(k[b]) : 0u);
            c.prefix[i] = p;
        }
        return c;
    }

    // Reads every key column once, then sorts positions into those columns. stable_sort keeps rows
    // with equal keys in their incoming order, which is natural order when called from
    // rebuildView.
    void sortRows(std::vector<std::int32_t>& rows) {
        const std::size_t n = rows.size();
        std::vector<SortColumn> columns;
        columns.reserve(sortKeys.size());
        for (const SortKey& k : sortKeys) columns.push_back(readSortColumn(k, rows));
        std::vector<std::int32_t> idx(n);
        std::iota(idx.begin(), idx.end(), 0);
        std::stable_sort(idx.begin(), idx.end(), [&](std::int32_t a, std::int32_t b) {
            for (const SortColumn& column : columns)
                if (const int c = column.compare(std::size_t(a), std::size_t(b))) return column.descending ? c > 0 : c < 0;
            return false;
        });
        std::vector<std::int32_t> sorted(n);
        for (std::size_t i = 0; i < n; ++i) sorted[i] = rows[std::size_t(idx[i])];
        rows = std::move(sorted);
    }

    // Recomputes view from order. Gone and deleted rows are dropped; the filter applies to all but
    // an unposted insert, so the row being entered stays visible; then the index sort runs. The
    // calc bump makes calculated values recompute on their next read.
    void rebuildView() {
        std::vector<std::int32_t> v;
        v.reserve(order.size());
        const bool filter = filterActive();
        for (std::int32_t r : order) {
            const Record& rec = records[std::size_t(r)];
            if ((rec.flags & kGone) || rec.status == UpdateStatus::Deleted) continue;
            if (filter && !(rec.flags & kPending) && !passes(r)) continue;
            v.push_back(r);
        }
        if (!sortKeys.empty()) sortRows(v);
        view = std::move(v);
        ++calcGeneration;
    }

    // Rebuilds the view and stays on the current row when it is still shown, else on the row
    // now at its position.
    void rebuildKeepCurrent() {
        // Remembers the record under the cursor and its old position before the view changes.
        const int keep = cur >= 0 && std::size_t(cur) < view.size() ? view[std::size_t(cur)] : -1;
        const int oldPos = cur;
        rebuildView();
        const int pos = keep >= 0 ? positionOf(keep) : -1;
        // For example, a cursor at position 5 on a row the new filter hides, with 3 rows left,
        // moves to position 2. A cursor of -1 goes to 0 when rows exist.
        cur = pos >= 0 ? pos : view.empty() ? -1 : std::min(std::max(oldPos, 0), int(view.size()) - 1);
    }

    // Puts a row just posted where the filter and index want it.
    void placePosted(int r) {
        // A row not shown (for example, one filtered out earlier) needs nothing.
        const int pos = positionOf(r);
        if (pos < 0) return;
        // A row the filter now rejects leaves the view. The cursor stays at the same position, or
        // moves to the last row.
        if (filterActive() && !passes(r)) {
            view.erase(view.begin() + pos);
            cur = view.empty() ? -1 : std::min(pos, int(view.size()) - 1);
            emitRemoved(pos);
            return;
        }
        if (!sortKeys.empty()) {
            view.erase(view.begin() + pos);
            // Binary search in the already sorted view; upper_bound places the row after equal
            // keys. For example, with keys 1, 3, 3, 5 and a row with key 3, the row lands at
            // position 3.
            const auto it = std::upper_bound(view.begin(), view.end(), std::int32_t(r),
                                             [&](std::int32_t a, std::int32_t b) { return compareRecords(a, b) < 0; });
            const int newPos = int(it - view.begin());
            view.insert(it, std::int32_t(r));
            cur = newPos;
            // A moved row needs a layout change; a row that stays in place needs only its row
            // signal.
            if (newPos != pos) {
                emitLayout();
                return;
            }
        }
        emitRow(cur);
    }

    // Applies a new filter or index. It leaves edit state first and fetches every row when
    // filtering or sorting, so the view covers the whole result. Then it either rebuilds and goes
    // to the first row, or rebuilds keeping the current row.
    void applyViewChange(bool toFirst) {
        q.checkBrowseMode();
        if (!sortKeys.empty() || filterActive()) fetchAllRows();
        if (toFirst) {
            rebuildView();
            emitLayout();
            // first() also fires the scroll events and signals the new cursor.
            q.first();
        } else {
            rebuildKeepCurrent();
            emitLayout();
            emitCurrent();
        }
    }

    // ---- opening --------------------------------------------------------------------------

    // After the rows of a new opening are in: index, filter, first row, events.
    void finishOpen() {
        // Any failure here leaves the dataset closed with its rows and default fields dropped, as
        // if the open never happened, and then rethrows.
        try {
            ++generation;
            // Browse is set before fetching because fetchMoreRows returns at once on an inactive
            // dataset.
            q.state_ = DataSetState::Browse;
            resolveIndex();
            if (q.filtered_) compileFilter(q.filter_);
            else filterExpr.reset();
            if (!sortKeys.empty() || filterActive()) fetchAllRows();
            rebuildView();
        } catch (...) {
            closeServerCursor();
            resetStorage();
            dropDefaultFields();
            q.state_ = DataSetState::Inactive;
            throw;
        }
        // The cursor starts on the first row; bof_ is true, and eof_ is true only for an empty
        // view.
        cur = view.empty() ? -1 : 0;
        q.bof_ = true;
        q.eof_ = view.empty();
        emitState();
        emitLayout();
        emitCurrent();
        fire(q.events.afterOpen);
        // afterScroll fires only when there is a row to be on.
        if (!view.empty()) fire(q.events.afterScroll);
    }

    // The rows of a refresh replace the old ones; the fields stay when the columns did.
    void reload(wire::DataPacket& packet, const QStringList& keys, const std::vector<Value>& keyValues, int oldPos) {
        // The old rows go first. On failure the dataset is closed, the state and layout signals
        // are sent and the error is rethrown.
        records.clear();
        order.clear();
        view.clear();
        cur = -1;
        try {
            setupColumns(packet.columns, true);
            takePacket(packet);
            ++generation;
            resolveIndex();
            if (q.filtered_) compileFilter(q.filter_);
            if (!sortKeys.empty() || filterActive()) fetchAllRows();
            rebuildView();
        } catch (...) {
            // Restored from the packet, so failOpen also closes the server cursor of the new
            // packet, even when takePacket never set it.
            cursorId = packet.eof ? 0 : packet.cursorId;
            failOpen();
            emitState();
            emitLayout();
            throw;
        }
        int pos = -1;
        // Goes back to the row with the same key values. A key lookup that throws, for example
        // because a key field is gone, falls back to the old position.
        if (!keys.isEmpty() && !view.empty()) {
            try {
                std::vector<Value> wanted;
                for (const Value& v : keyValues) wanted.push_back(v);
                pos = findRow(keys.join(';'), wanted, {});
            } catch (const DataSetError&) {
                pos = -1;
            }
        }
        // The old position is clamped to the new view; for example, old position 10 with 4 rows
        // left gives 3.
        if (pos < 0 && !view.empty()) pos = std::min(std::max(oldPos, 0), int(view.size()) - 1);
        cur = pos;
        // Both flags are true only when the view is empty.
        q.bof_ = q.eof_ = view.empty();
        emitLayout();
        emitCurrent();
    }

    // Undoes a failed open or refresh: closes the cursor, drops rows and default fields, and marks
    // the dataset inactive.
    void failOpen() {
        closeServerCursor();
        resetStorage();
        dropDefaultFields();
        q.state_ = DataSetState::Inactive;
    }

    // ---- editing --------------------------------------------------------------------------

    void beginInsert(bool atEnd) {
        checkActive();
        q.checkBrowseMode();
        checkCanModify();
        fire(q.events.beforeInsert);
        fire(q.events.beforeScroll);
        if (atEnd) fetchAllRows();
        // An append, or an insert into an empty view, goes after the last row.
        const int pos = atEnd || cur < 0 ? int(view.size()) : cur;
        positionBeforeInsert = cur;
        const int r = int(records.size());
        records.emplace_back();
        records.back().flags = kPending;
        // In natural order the new record goes just before the record now at pos, so an inserted
        // row keeps its neighbours when the index is later cleared.
        if (std::size_t(pos) < view.size()) order.insert(std::find(order.begin(), order.end(), view[std::size_t(pos)]), r);
        else order.push_back(r);
        view.insert(view.begin() + pos, r);
        editRecord = r;
        buffer.assign(columns.size(), Value());
        calcBuffer.assign(std::size_t(calcSlots), Value());
        cur = pos;
        q.state_ = DataSetState::Insert;
        q.bof_ = q.eof_ = false;
        modified = false;
        // The row is signalled before onNewRecord, so views show the row the handler fills.
        emitInserted(pos);
        try {
            fire(q.events.onNewRecord);
            recalcBuffer();
        } catch (...) {
            discardInsert();
            q.state_ = DataSetState::Browse;
            emitState();
            emitCurrent();
            throw;
        }
        // Cleared again after the handler, so values it set alone leave the row unmodified and
        // checkBrowseMode cancels it.
        modified = false;
        emitState();
        emitCurrent();
        fire(q.events.afterInsert);
        fire(q.events.afterScroll);
    }

    // Takes an unposted insert out of view, order and records, and resets the edit buffer. Safe to
    // call when no record is being inserted.
    void discardInsert() {
        const int r = editRecord;
        editRecord = -1;
        buffer.clear();
        calcBuffer.clear();
        modified = false;
        if (r < 0) return;
        const int pos = positionOf(r);
        if (pos >= 0) view.erase(view.begin() + pos);
        order.erase(std::remove(order.begin(), order.end(), std::int32_t(r)), order.end());
        // The last record is popped, so repeated insert and cancel does not grow records. An
        // earlier one becomes a gone placeholder, so later record indexes keep their meaning.
        if (std::size_t(r) + 1 == records.size()) records.pop_back();
        else forget(records[std::size_t(r)]);
        const int size = int(view.size());
        // Returns to the position before the insert when it still exists, else to the removed
        // position clamped to the view. For example, an append on a 5-row view started from
        // position 2 goes back to 2.
        cur = size == 0 ? -1
              : positionBeforeInsert >= 0 && positionBeforeInsert < size ? positionBeforeInsert
                                                                         : std::min(std::max(pos, 0), size - 1);
        if (pos >= 0) emitRemoved(pos);
    }

    // Read-only required fields, such as AutoInc ones, are skipped because they cannot be filled
    // in here. So are calculated fields and fields without a column.
    void checkRequired() const {
        for (const auto& f : fields)
            if (f->required && !f->readOnly && f->class_ == FieldClass::Data && f->column_ >= 0 &&
                buffer[std::size_t(f->column_)].isNull())
                throw DataSetError("“" + str(f->caption()) + "”必须填写。");
    }

    // Writes the buffer into the record. An insert becomes Inserted with a new change order. An
    // edit compares column by column and returns without storing when every value is equal.
    void storeBuffer() {
        Record& rec = records[std::size_t(editRecord)];
        if (q.state_ == DataSetState::Insert) {
            rec.values = PackedRow::pack(buffer);
            rec.status = UpdateStatus::Inserted;
            rec.flags &= std::uint8_t(~kPending);
            rec.ext().changeOrder = ++changeCounter;
        } else {
            bool changed = false, providerChange = false;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                if (sameValue(buffer[c], rec.values.get(c))) continue;
                changed = true;
                if (c < providerColumns) providerChange = true;
            }
            if (!changed) return;
            // Only the first change of an unchanged row saves the as-read values and takes a
            // change order; later edits of a modified or inserted row keep both. A change that
            // touches only internal calculated columns stores the values without making the row
            // modified.
            if (providerChange && rec.status == UpdateStatus::Unmodified) {
                rec.ext().original = std::make_unique<PackedRow>(std::move(rec.values));
                rec.status = UpdateStatus::Modified;
                rec.ext().changeOrder = ++changeCounter;
            }
            rec.values = PackedRow::pack(buffer);
        }
    }

    void deleteCurrent() {
        // An edit in progress is dropped without posting; its values are lost with the row.
        if (q.state_ == DataSetState::Edit) {
            editRecord = -1;
            buffer.clear();
            calcBuffer.clear();
            q.state_ = DataSetState::Browse;
        }
        const int pos = cur;
        Record& rec = records[std::size_t(view[std::size_t(pos)])];
        switch (rec.status) {
        // An inserted row was never on the server, so it just disappears.
        case UpdateStatus::Inserted: forget(rec); break;
        case UpdateStatus::Unmodified:
            // An unchanged row saves its values as the original, which the delete in the change
            // log is built from. A modified row already has its original from its first change.
            rec.ext().original = std::make_unique<PackedRow>(std::move(rec.values));
            rec.ext().changeOrder = ++changeCounter;
            [[fallthrough]];
        default:
            rec.status = UpdateStatus::Deleted;
            // Only the original survives, and the cached calculated values are cleared.
            rec.values = PackedRow();
            rec.extra->calc.clear();
            break;
        }
        view.erase(view.begin() + pos);
        // The cursor stays at the same position, or moves to the new last row.
        cur = view.empty() ? -1 : std::min(pos, int(view.size()) - 1);
        q.bof_ = q.eof_ = view.empty();
        ++calcGeneration;
        emitRemoved(pos);
    }

    // ---- the change log -------------------------------------------------------------------

    wire::ChangeLog buildChangeLog(std::vector<int>* rowRecords) const {
        wire::ChangeLog log;
        log.provider = openedProvider;
        log.commandText = openedCommandText;
        log.columns.assign(columns.begin(), columns.begin() + std::ptrdiff_t(providerColumns));
        std::vector<std::pair<std::uint64_t, int>> changed;
        for (std::size_t r = 0; r < records.size(); ++r) {
            const Record& rec = records[r];
            if (rec.live() && rec.status != UpdateStatus::Unmodified)
                changed.emplace_back(rec.extra ? rec.extra->changeOrder : 0, int(r));
        }
        std::sort(changed.begin(), changed.end());
        const std::size_t n = providerColumns;
        for (const auto& [orderNo, r] : changed) {
            const Record& rec = records[std::size_t(r)];
            wire::ChangeRow row;
            switch (rec.status) {
            case UpdateStatus::Inserted:
                row.kind = wire::UpdateKind::Insert;
                row.newValues.resize(n);
                for (std::size_t c = 0; c < n; ++c) {
                    Value v = rec.values.get(c);
                    // An insert sends only non-null values; the other columns stay as empty
                    // FieldValue entries.
                    if (!v.isNull()) row.newValues[c] = std::move(v);
                }
                break;
            case UpdateStatus::Modified:
                row.kind = wire::UpdateKind::Modify;
                row.newValues.resize(n);
                for (std::size_t c = 0; c < n; ++c) {
                    Value old = rec.original()->get(c);
                    Value now = rec.values.get(c);
                    // A modify sends new values only for the columns that changed, and old values
                    // for all of them.
                    if (!sameValue(old, now)) row.newValues[c] = std::move(now);
                    row.oldValues.emplace_back(std::move(old));
                }
                break;
            default:
                row.kind = wire::UpdateKind::Delete;
                // A delete sends only the old values.
                for (std::size_t c = 0; c < n; ++c) row.oldValues.emplace_back(rec.original()->get(c));
                break;
            }
            log.rows.push_back(std::move(row));
            if (rowRecords) rowRecords->push_back(r);
        }
        return log;
    }

    // Makes a change final after the server took it or the log was merged: a deleted row vanishes;
    // any other row becomes unchanged and drops its original.
    void accept(Record& rec) {
        if (rec.status == UpdateStatus::Deleted) {
            forget(rec);
            return;
        }
        rec.status = UpdateStatus::Unmodified;
        if (rec.extra) rec.extra->original.reset();
    }

    // Undoes a row's change locally: an inserted row vanishes; a modified or deleted row gets its
    // as-read values back.
    void revert(Record& rec) {
        switch (rec.status) {
        case UpdateStatus::Inserted: forget(rec); break;
        case UpdateStatus::Modified:
        case UpdateStatus::Deleted:
            // A deleted row reappears once the view is rebuilt, since its status is no longer
            // Deleted.
            rec.values = std::move(*rec.extra->original);
            rec.extra->original.reset();
            rec.status = UpdateStatus::Unmodified;
            break;
        case UpdateStatus::Unmodified: break;
        }
    }

    // Copies the values the server reported for a row, such as values it assigned, into each
    // column where one is present. A row with empty values, which is a deleted row, is left alone.
    void takeAssigned(int r, const std::vector<wire::FieldValue>& values) {
        Record& rec = records[std::size_t(r)];
        if (rec.values.empty()) return;
        std::vector<Value> all = rec.values.unpack(columns.size());
        for (std::size_t c = 0; c < values.size() && c < providerColumns; ++c)
            if (values[c]) all[c] = *values[c];
        rec.values = PackedRow::pack(all);
    }

    // The server's row over the record's values: columns the server did not report keep theirs.
    std::vector<Value> overServer(const PackedRow& base, const std::vector<wire::FieldValue>& server) const {
        std::vector<Value> all = base.unpack(columns.size());
        for (std::size_t c = 0; c < server.size() && c < providerColumns; ++c)
            if (server[c]) all[c] = *server[c];
        return all;
    }

    // Calls onReconcileError for one failed log row inside a Reconcile context over a copy of the
    // row, then applies the chosen action. An Abort thrown by the handler counts as the Abort
    // action. The copy lets Correct keep the handler's edits while every other action discards
    // them.
    ReconcileAction reconcile(int r, wire::UpdateKind kind, const wire::ApplyError& error) {
        Record& rec = records[std::size_t(r)];
        // A deleted row has no current values, so the copy starts from its as-read values.
        std::vector<Value> values = rec.values.empty() ? rec.asRead().unpack(columns.size()) : rec.values.unpack(columns.size());
        Context c;
        c.kind = Context::Reconcile;
        c.record = r;
        c.values = &values;
        c.original = rec.original();
        c.server = &error.currentValues;
        c.updateKind = kind;
        ReconcileAction action = ReconcileAction::Skip;
        {
            ContextGuard guard(*this, c);
            const auto handler = q.events.onReconcileError;
            try {
                action = handler(q, ReconcileError{qstr(error.message), kind});
            } catch (const Abort&) {
                action = ReconcileAction::Abort;
            }
        }
        // The record is looked up again because the handler may have added records and moved the
        // vector.
        Record& row = records[std::size_t(r)];
        // An empty currentValues is taken to mean the server no longer has the row.
        const bool onServer = !error.currentValues.empty();
        switch (action) {
        case ReconcileAction::Skip:
        case ReconcileAction::Abort: break;
        case ReconcileAction::Correct:
            // Correct keeps the handler's edits for the next apply. A delete has nothing to
            // correct.
            if (kind != wire::UpdateKind::Delete) row.values = PackedRow::pack(values);
            break;
        case ReconcileAction::Merge: {
            // Without a server row there is nothing to merge with. A deleted row only takes the
            // server's values as its new original, so that a retried delete starts from them.
            if (!onServer || row.status == UpdateStatus::Deleted) {
                if (onServer)
                    row.ext().original = std::make_unique<PackedRow>(PackedRow::pack(overServer(row.asRead(), error.currentValues)));
                break;
            }
            // The server's row becomes the one the change starts from; the fields the change did
            // not touch take the server's values, so that it overwrites nothing else.
            const bool inserted = row.status == UpdateStatus::Inserted;
            const std::vector<Value> before = row.asRead().unpack(columns.size());
            std::vector<Value> now = row.values.unpack(columns.size());
            const std::vector<Value> server = overServer(row.asRead(), error.currentValues);
            for (std::size_t col = 0; col < providerColumns; ++col) {
                // For an insert, any non-null column counts as touched. For a modify, a column
                // counts when it differs from its as-read value: a change to one column keeps that
                // column and takes the server's values for all the others.
                const bool touched = inserted ? !now[col].isNull() : !sameValue(now[col], before[col]);
                if (!touched) now[col] = server[col];
            }
            row.values = PackedRow::pack(now);
            row.ext().original = std::make_unique<PackedRow>(PackedRow::pack(server));
            // A merged insert becomes a modify against the server's row.
            row.status = UpdateStatus::Modified;
            break;
        }
        case ReconcileAction::Cancel: revert(row); break;
        case ReconcileAction::Refresh:
            // Refresh forgets a row the server no longer has; otherwise the row takes the server's
            // values and stops being changed.
            if (!onServer) {
                forget(row);
                break;
            }
            row.values = PackedRow::pack(overServer(row.asRead(), error.currentValues));
            if (row.extra) row.extra->original.reset();
            row.status = UpdateStatus::Unmodified;
            break;
        }
        // Any action may have changed values, so all calculated values are recomputed on their
        // next read.
        ++calcGeneration;
        return action;
    }

    // ---- BLOB and memo contents -----------------------------------------------------------

    void fetchBlobsFor(int r) {
        if (r < 0 || !(records[std::size_t(r)].flags & kBlobsPending)) return;
        if (!q.connection_ || openedProvider.empty()) return;
        wire::FetchBlobsRequest req;
        req.provider = openedProvider;
        req.commandText = openedCommandText;
        req.columns.assign(columns.begin(), columns.begin() + std::ptrdiff_t(providerColumns));
        req.row = records[std::size_t(r)].asRead().unpack(providerColumns);
        // The request row holds exactly the provider columns.
        req.row.resize(providerColumns);
        const std::vector<Value> got = remote([&] { return q.connection_->fetchBlobs(req); });
        Record& rec = records[std::size_t(r)];
        // The flag is cleared once the fetch succeeded; a throwing fetch leaves it set.
        rec.flags &= std::uint8_t(~kBlobsPending);
        auto fill = [&](std::vector<Value>& values, bool keepAssigned) {
            for (std::size_t c = 0; c < providerColumns && c < got.size(); ++c)
                if (isLong(columns[c].kind) && (!keepAssigned || values[c].isNull())) values[c] = got[c];
        };
        if (!rec.values.empty()) {
            std::vector<Value> values = rec.values.unpack(columns.size());
            fill(values, true);
            rec.values = PackedRow::pack(values);
        }
        if (rec.original()) {
            std::vector<Value> values = rec.original()->unpack(columns.size());
            fill(values, false);
            *rec.extra->original = PackedRow::pack(values);
        }
        if (editRecord == r && !buffer.empty()) fill(buffer, true);
    }

    // ---- locate ---------------------------------------------------------------------------

    int findRow(const QString& keyFields, const std::vector<Value>& values, LocateOptions options) {
        const QStringList names = splitNames(keyFields);
        if (names.isEmpty() || std::size_t(names.size()) != values.size())
            throw DataSetError(name() + ": the key fields and the values do not match");
        std::vector<Field*> keys;
        std::vector<Value> wanted;
        for (int i = 0; i < names.size(); ++i) {
            Field& f = byNameOrThrow(names[i]);
            keys.push_back(&f);
            // Values are converted to each field's kind, except text keys in a partial match,
            // which keep the value as given.
            wanted.push_back(options.partialKey && isTextKind(f.kind_) ? values[std::size_t(i)]
                                                                        : toFieldKind(values[std::size_t(i)], f.kind_));
        }
        fetchAllRows();
        for (std::size_t pos = 0; pos < view.size(); ++pos) {
            const int r = view[pos];
            // The row being inserted never matches.
            if (records[std::size_t(r)].flags & kPending) continue;
            bool match = true;
            for (std::size_t k = 0; k < keys.size() && match; ++k) {
                const Value v = readRecord(*keys[k], r, false);
                // A null wanted value matches only null; otherwise a null never matches. A partial
                // text key matches by its start, with optional case folding.
                if (wanted[k].isNull()) match = v.isNull();
                else if (options.partialKey && isTextKind(keys[k]->kind_))
                    match = !v.isNull() && textStartsWith(v.asText(), wanted[k].asText(), options.caseInsensitive);
                else match = !v.isNull() && sameValue(v, wanted[k], options.caseInsensitive);
            }
            if (match) return int(pos);
        }
        return -1;
    }

    void moveTo(int pos) {
        fire(q.events.beforeScroll);
        cur = pos;
        q.bof_ = q.eof_ = false;
        // The new current row needs its calculated values recomputed when read.
        ++calcGeneration;
        emitCurrent();
        fire(q.events.afterScroll);
    }
};

// ---- construction and fields --------------------------------------------------------------

ClientDataSet::ClientDataSet(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)), d_(std::make_unique<Impl>(*this)) {
    setObjectName(name_);
}

ClientDataSet::~ClientDataSet() {
    // Closes the server cursor before the members go; no signals or events are sent.
    d_->closeServerCursor();
    d_->ctx = nullptr;
}

int ClientDataSet::fieldCount() const { return int(d_->fields.size()); }

Field* ClientDataSet::field(int index) const {
    return index >= 0 && std::size_t(index) < d_->fields.size() ? d_->fields[std::size_t(index)].get() : nullptr;
}

Field* ClientDataSet::findField(const QString& name) const { return d_->find(name); }

Field& ClientDataSet::fieldByName(const QString& name) const { return d_->byNameOrThrow(name); }

// Adds a persistent field while the dataset is closed. One persistent data field is enough to stop
// default fields being made at the next open.
Field& ClientDataSet::addField(const QString& name, FieldKind kind, int size, FieldClass fieldClass) {
    if (active()) throw DataSetError(str(name_) + ": Cannot perform this operation on an open dataset");
    if (name.trimmed().isEmpty()) throw DataSetError(str(name_) + ": a field needs a name");
    if (d_->find(name)) throw DataSetError(str(name_) + ": Duplicate field name '" + str(name) + "'");
    auto f = std::make_unique<Field>(*this, name.trimmed(), kind, size, fieldClass);
    f->persistent_ = true;
    // AutoInc data fields are read-only from the start, like the default ones.
    f->readOnly = fieldClass == FieldClass::Data && kind == FieldKind::AutoInc;
    Impl::setFieldEvents(*f, d_->fieldEventsOf(events, f->fieldName()));
    d_->fields.push_back(std::move(f));
    d_->reindex();
    return *d_->fields.back();
}

// Handlers of the removed fields are kept in events.fields by name, so they return with fields of
// the same names.
void ClientDataSet::clearFields() {
    if (active()) throw DataSetError(str(name_) + ": Cannot perform this operation on an open dataset");
    for (const auto& f : d_->fields) d_->keepFieldEvents(*f);
    d_->fields.clear();
    d_->reindex();
}

// ---- opening ----------------------------------------------------------------------------------

void ClientDataSet::open() {
    // Does nothing when already open. The request, column setup and packet load run under one
    // catch that closes everything again; finishOpen has its own.
    if (active()) return;
    d_->fire(events.beforeOpen);
    try {
        wire::DataPacket packet = d_->requestRows();
        try {
            d_->setupColumns(packet.columns, false);
        } catch (...) {
            // Set from the packet, so that failOpen closes the cursor the new packet opened.
            d_->cursorId = packet.eof ? 0 : packet.cursorId;
            throw;
        }
        d_->takePacket(packet);
    } catch (...) {
        d_->failOpen();
        throw;
    }
    d_->finishOpen();
}

// Opens an empty dataset whose provider columns come from the persistent data fields, without any
// provider. Changes to it cannot be applied, since its change log has no provider.
void ClientDataSet::createDataSet() {
    close();
    d_->fire(events.beforeOpen);
    std::vector<wire::ColumnMeta> cols;
    for (const auto& f : d_->fields)
        if (f->class_ == FieldClass::Data)
            cols.push_back(wire::ColumnMeta{str(f->fieldName()), f->kind_, f->size_, 0, f->required, f->readOnly});
    if (cols.empty()) throw DataSetError(str(name_) + ": No fields defined");
    try {
        d_->setupColumns(cols, false);
    } catch (...) {
        d_->failOpen();
        throw;
    }
    d_->openedProvider.clear();
    // Cleared, so the change log and BLOB fetches do not use the provider of an earlier opening.
    d_->openedCommandText.clear();
    d_->finishOpen();
}

void ClientDataSet::close() {
    // Closing a closed dataset does nothing and fires no events.
    if (!active()) return;
    d_->fire(events.beforeClose);
    d_->closeServerCursor();
    d_->resetStorage();
    d_->dropDefaultFields();
    state_ = DataSetState::Inactive;
    bof_ = eof_ = true;
    d_->emitState();
    d_->emitLayout();
    d_->emitCurrent();
    d_->fire(events.afterClose);
}

// Drops every row, including unapplied changes, and leaves edit state without posting. Columns and
// fields stay and the dataset stays open.
void ClientDataSet::emptyDataSet() {
    d_->checkActive();
    d_->closeServerCursor();
    if (d_->editing()) {
        d_->editRecord = -1;
        d_->buffer.clear();
        d_->calcBuffer.clear();
        state_ = DataSetState::Browse;
    }
    d_->records.clear();
    d_->order.clear();
    d_->view.clear();
    d_->cur = -1;
    bof_ = eof_ = true;
    d_->emitState();
    d_->emitLayout();
    d_->emitCurrent();
}

// Runs the provider's command with the current parameters and returns the row count the server
// reports. No rows are read into the dataset.
std::int64_t ClientDataSet::execute() {
    if (providerName.isEmpty()) throw DataSetError(str(name_) + ": Missing data provider or data packet");
    if (!connection_) throw DataSetError(str(name_) + ": Missing connection");
    d_->fire(events.beforeExecute);
    wire::ExecuteRequest r{str(providerName), str(commandText), params};
    const std::int64_t rows = remote([&] { return connection_->execute(r); });
    d_->fire(events.afterExecute);
    return rows;
}

void ClientDataSet::refresh() {
    d_->checkActive();
    checkBrowseMode();
    // Refused while changes are unapplied, because reload would drop them.
    if (changeCount() > 0) throw DataSetError("数据集 " + str(name_) + " 有尚未保存的修改，请先保存再刷新。");
    d_->fire(events.beforeRefresh);
    // Where to come back: the key of the current row, else its position.
    QStringList keys;
    std::vector<Value> keyValues;
    for (const auto& f : d_->fields)
        if (f->class_ == FieldClass::Data && (f->providerFlags & wire::pfInKey)) {
            keys << f->fieldName();
            keyValues.push_back(f->value());
        }
    const int oldPos = d_->cur;

    wire::DataPacket packet = d_->requestRows();
    // The old cursor is closed only after the new request succeeded; reload then takes the new
    // packet's cursor.
    d_->closeServerCursor();
    d_->reload(packet, keys, keyValues, oldPos);
    d_->fire(events.afterRefresh);
}

bool ClientDataSet::allFetched() const { return d_->allFetched; }

void ClientDataSet::fetchAll() { d_->fetchAllRows(); }

bool ClientDataSet::fetchMore() { return d_->fetchMoreRows(); }

// ---- navigation -------------------------------------------------------------------------------

void ClientDataSet::first() {
    checkBrowseMode();
    d_->fire(events.beforeScroll);
    d_->cur = d_->view.empty() ? -1 : 0;
    bof_ = true;
    eof_ = d_->view.empty();
    ++d_->calcGeneration;
    d_->emitCurrent();
    d_->fire(events.afterScroll);
}

void ClientDataSet::last() {
    checkBrowseMode();
    d_->fire(events.beforeScroll);
    // Fetches every row, so the last row is the real end; on an empty view the cursor becomes -1.
    d_->fetchAllRows();
    d_->cur = int(d_->view.size()) - 1;
    eof_ = true;
    bof_ = d_->view.empty();
    ++d_->calcGeneration;
    d_->emitCurrent();
    d_->fire(events.afterScroll);
}

void ClientDataSet::next() { moveBy(1); }

void ClientDataSet::prior() { moveBy(-1); }

// Moves up to distance rows, fetching more at the end of the view, and returns the rows actually
// moved (negative for backward). Reaching either end sets eof_ or bof_ and stops. For example,
// with the cursor at 8 in a fully fetched 10-row view, moveBy(5) moves 1 and sets eof_.
int ClientDataSet::moveBy(int distance) {
    checkBrowseMode();
    d_->fire(events.beforeScroll);
    int moved = 0;
    // A move toward an end already reached changes nothing but still fires afterScroll.
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = eof_ = false;
        int pos = d_->cur;
        while (distance > 0) {
            // Fetches packets until a next row exists or nothing is left.
            while (std::size_t(pos + 1) >= d_->view.size() && d_->fetchMoreRows()) {
            }
            if (std::size_t(pos + 1) >= d_->view.size()) {
                eof_ = true;
                break;
            }
            ++pos;
            --distance;
            ++moved;
        }
        while (distance < 0) {
            if (pos <= 0) {
                bof_ = true;
                break;
            }
            --pos;
            ++distance;
            --moved;
        }
        // The cursor signal and calc bump happen only when the position changed.
        if (pos != d_->cur) {
            d_->cur = pos;
            ++d_->calcGeneration;
            d_->emitCurrent();
        }
    }
    d_->fire(events.afterScroll);
    return moved;
}

bool ClientDataSet::isEmpty() const { return d_->view.empty(); }

int ClientDataSet::recordCount() {
    if (!active()) return 0;
    d_->fetchAllRows();
    // Fetches every row first; the unposted insert is not counted.
    return int(d_->view.size()) - (state_ == DataSetState::Insert ? 1 : 0);
}

// One-based; 0 when there is no current row.
int ClientDataSet::recNo() const { return d_->cur + 1; }

void ClientDataSet::setRecNo(int recNo) {
    checkBrowseMode();
    // Fetches until recNo is within the view. An out-of-range number, or the current row, leaves
    // the cursor where it is.
    while (std::size_t(recNo) > d_->view.size() && d_->fetchMoreRows()) {
    }
    if (recNo < 1 || std::size_t(recNo) > d_->view.size() || recNo - 1 == d_->cur) return;
    d_->moveTo(recNo - 1);
}

// ---- editing ----------------------------------------------------------------------------------

void ClientDataSet::append() { d_->beginInsert(true); }

void ClientDataSet::insert() { d_->beginInsert(false); }

// On an empty view, edit starts an insert instead. The buffer copies every stored column and the
// row's calculated values.
void ClientDataSet::edit() {
    d_->checkActive();
    if (d_->editing()) return;
    if (d_->view.empty()) {
        insert();
        return;
    }
    d_->checkCanModify();
    d_->withErrorEvent(events.onEditError, [&] {
        d_->fire(events.beforeEdit);
        const int r = d_->view[std::size_t(d_->cur)];
        d_->buffer = d_->records[std::size_t(r)].values.unpack(d_->columns.size());
        d_->calcBuffer = d_->calcOf(r);
        // calcOf may return the shared all-null vector, so the copy is trimmed to the slot count.
        d_->calcBuffer.resize(std::size_t(d_->calcSlots));
        d_->editRecord = r;
        d_->modified = false;
        state_ = DataSetState::Edit;
    });
    d_->emitState();
    d_->fire(events.afterEdit);
}

// updateRecord lets bound controls write their pending text first. A failure inside withErrorEvent
// leaves edit state as it was, so the row can be fixed and posted again.
void ClientDataSet::post() {
    d_->checkActive();
    if (!d_->editing()) return;
    emit updateRecord();
    d_->withErrorEvent(events.onPostError, [&] {
        d_->fire(events.beforePost);
        d_->checkRequired();
        d_->storeBuffer();
    });
    const int r = d_->editRecord;
    d_->editRecord = -1;
    d_->buffer.clear();
    d_->calcBuffer.clear();
    d_->modified = false;
    state_ = DataSetState::Browse;
    ++d_->calcGeneration;
    // Placed after state returns to browse, so the filter and index read the stored values rather
    // than the buffer.
    d_->placePosted(r);
    d_->emitState();
    d_->emitCurrent();
    d_->fire(events.afterPost);
}

// Leaves edit or insert state without storing anything; an insert's row disappears.
void ClientDataSet::cancel() {
    d_->checkActive();
    if (!d_->editing()) return;
    d_->fire(events.beforeCancel);
    if (state_ == DataSetState::Insert) {
        d_->discardInsert();
    } else {
        d_->editRecord = -1;
        d_->buffer.clear();
        d_->calcBuffer.clear();
        d_->modified = false;
    }
    state_ = DataSetState::Browse;
    ++d_->calcGeneration;
    d_->emitState();
    d_->emitRow(d_->cur);
    d_->emitCurrent();
    d_->fire(events.afterCancel);
}

void ClientDataSet::deleteRecord() {
    d_->checkActive();
    // Deleting an unposted insert just cancels it.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (d_->view.empty()) throw DataSetError("数据集 " + str(name_) + " 没有记录，无法进行此操作。");
    d_->checkCanModify();
    d_->withErrorEvent(events.onDeleteError, [&] {
        d_->fire(events.beforeDelete);
        d_->fire(events.beforeScroll);
        d_->deleteCurrent();
    });
    d_->emitState();
    d_->emitCurrent();
    d_->fire(events.afterDelete);
    d_->fire(events.afterScroll);
}

// Leaves edit or insert state: posts when a stored value was written, else cancels.
void ClientDataSet::checkBrowseMode() {
    d_->checkActive();
    if (!d_->editing()) return;
    emit updateRecord();
    if (d_->modified) post();
    else cancel();
}

bool ClientDataSet::modified() const { return d_->editing() && d_->modified; }

bool ClientDataSet::canModify() const { return active() && !readOnly; }

// ---- bookmarks and controls ---------------------------------------------------------------

ClientDataSet::Bookmark ClientDataSet::bookmark() const {
    if (d_->cur < 0) return 0;
    return (Bookmark(d_->generation) << 32) | Bookmark(std::uint32_t(d_->view[std::size_t(d_->cur)]) + 1);
}

bool ClientDataSet::bookmarkValid(Bookmark b) const {
    // A bookmark from another opening, or 0, is never valid.
    if (!active() || b == 0 || (b >> 32) != d_->generation) return false;
    const std::size_t r = std::size_t(b & 0xffffffffu) - 1;
    if (r >= d_->records.size()) return false;
    const Record& rec = d_->records[r];
    // Gone and deleted rows are invalid, as is any row the current filter hides.
    if ((rec.flags & kGone) || rec.status == UpdateStatus::Deleted) return false;
    return d_->positionOf(int(r)) >= 0;
}

void ClientDataSet::gotoBookmark(Bookmark b) {
    checkBrowseMode();
    const int pos = bookmarkValid(b) ? d_->positionOf(int((b & 0xffffffffu) - 1)) : -1;
    if (pos < 0) throw DataSetError("数据集 " + str(name_) + " 中找不到该记录。");
    d_->moveTo(pos);
}

void ClientDataSet::disableControls() { ++controlsDisabled_; }

void ClientDataSet::enableControls() {
    // Extra calls beyond the disables are ignored. When the count reaches zero, full refresh
    // signals are sent.
    if (controlsDisabled_ == 0) return;
    if (--controlsDisabled_ > 0) return;
    emit layoutChanged();
    emit stateChanged();
    emit currentChanged(d_->cur);
}

// ---- the change log ---------------------------------------------------------------------------

int ClientDataSet::changeCount() const {
    // Counts the same rows buildChangeLog would send.
    int n = 0;
    for (const Record& rec : d_->records)
        if (rec.live() && rec.status != UpdateStatus::Unmodified) ++n;
    return n;
}

UpdateStatus ClientDataSet::updateStatus() const { return updateStatusAt(d_->cur); }

UpdateStatus ClientDataSet::updateStatusAt(int row) const {
    if (row < 0 || std::size_t(row) >= d_->view.size()) return UpdateStatus::Unmodified;
    const Record& rec = d_->records[std::size_t(d_->view[std::size_t(row)])];
    // An unposted insert reports Inserted.
    return (rec.flags & kPending) ? UpdateStatus::Inserted : rec.status;
}

wire::ChangeLog ClientDataSet::changeLog() const { return d_->buildChangeLog(nullptr); }

int ClientDataSet::applyUpdates(int maxErrors) { return applyUpdates(std::vector<ClientDataSet*>{this}, maxErrors); }

// Sends the change logs of several datasets in one request over their shared connection. When the
// server commits, the rows it did not reject are accepted and the values it assigned are taken.
// Rejected rows go to each dataset's onReconcileError, or into one error thrown at the end when a
// dataset has no handler. Returns the server's error count.
int ClientDataSet::applyUpdates(const std::vector<ClientDataSet*>& dataSets, int maxErrors) {
    for (ClientDataSet* ds : dataSets) {
        ds->d_->checkActive();
        // Each dataset leaves edit state, posting or cancelling, before any log is built.
        ds->checkBrowseMode();
    }
    for (ClientDataSet* ds : dataSets) ds->d_->fire(ds->events.beforeApplyUpdates);

    wire::ApplyRequest request;
    request.maxErrors = maxErrors;
    std::vector<ClientDataSet*> owners;
    std::vector<std::vector<int>> logRecords;
    wire::RemoteConnection* connection = nullptr;
    for (ClientDataSet* ds : dataSets) {
        std::vector<int> recs;
        wire::ChangeLog log = ds->d_->buildChangeLog(&recs);
        // Datasets without changes are left out of the request and of owners.
        if (log.rows.empty()) continue;
        if (log.provider.empty()) throw DataSetError(str(ds->name_) + ": Missing data provider or data packet");
        if (!ds->connection_) throw DataSetError(str(ds->name_) + ": Missing connection");
        if (connection && connection != ds->connection_)
            throw DataSetError("Datasets applied in one request must share their connection");
        connection = ds->connection_;
        request.logs.push_back(std::move(log));
        owners.push_back(ds);
        logRecords.push_back(std::move(recs));
    }

    int errorCount = 0;
    std::vector<std::string> unhandled;
    if (!request.logs.empty()) {
        const wire::ApplyResult result = remote([&] { return connection->applyUpdates(request); });
        errorCount = result.errorCount;
        std::vector<std::vector<const wire::ApplyError*>> errors(request.logs.size());
        // Errors that point outside the logs are ignored.
        for (const auto& e : result.errors)
            if (e.log < errors.size() && e.row < logRecords[e.log].size()) errors[e.log].push_back(&e);
        // Without a commit nothing is accepted or taken over, but the failed rows still go to
        // reconciliation.
        if (result.committed) {
            for (const auto& c : result.changed)
                if (c.log < owners.size() && c.row < logRecords[c.log].size())
                    owners[c.log]->d_->takeAssigned(logRecords[c.log][c.row], c.values);
            for (std::size_t i = 0; i < owners.size(); ++i) {
                std::set<std::uint32_t> failed;
                for (const auto* e : errors[i]) failed.insert(e->row);
                for (std::size_t row = 0; row < logRecords[i].size(); ++row)
                    if (!failed.count(std::uint32_t(row)))
                        owners[i]->d_->accept(owners[i]->d_->records[std::size_t(logRecords[i][row])]);
            }
        }
        // Rebuilt because accepted deletes vanished and accepted rows changed status.
        for (ClientDataSet* ds : owners) ds->d_->rebuildKeepCurrent();
        bool stop = false;
        for (std::size_t i = 0; i < owners.size(); ++i) {
            ClientDataSet* ds = owners[i];
            for (const auto* e : errors[i]) {
                const wire::UpdateKind kind = request.logs[i].rows[e->row].kind;
                if (!ds->events.onReconcileError) {
                    unhandled.push_back(str(ds->name_.isEmpty() ? ds->providerName : ds->name_) + " " +
                                        updateKindText(kind) + ": " + e->message);
                    continue;
                }
                // After an Abort the remaining rows are left as they are; rows of datasets without
                // a handler are still listed as unhandled.
                if (stop) continue;
                if (ds->d_->reconcile(logRecords[i][e->row], kind, *e) == ReconcileAction::Abort) stop = true;
            }
            ds->d_->rebuildKeepCurrent();
            ds->d_->emitLayout();
            ds->d_->emitCurrent();
        }
    }
    // When this throws, afterApplyUpdates is not fired for any dataset.
    if (!unhandled.empty()) {
        std::string text = "有 " + std::to_string(unhandled.size()) + " 条记录未能保存：";
        for (const auto& line : unhandled) text += "\n" + line;
        throw DataSetError(text);
    }
    for (ClientDataSet* ds : dataSets) ds->d_->fire(ds->events.afterApplyUpdates);
    return errorCount;
}

// Cancels any edit, then restores every changed row to its as-read values; inserted rows vanish.
void ClientDataSet::cancelUpdates() {
    d_->checkActive();
    cancel();
    for (Record& rec : d_->records)
        if (rec.live()) d_->revert(rec);
    d_->rebuildKeepCurrent();
    d_->emitLayout();
    d_->emitCurrent();
}

void ClientDataSet::revertRecord() {
    d_->checkActive();
    cancel();
    // Reverts only the current row, after cancelling any edit; an unchanged row needs nothing.
    if (d_->cur < 0) return;
    Record& rec = d_->records[std::size_t(d_->view[std::size_t(d_->cur)])];
    if (rec.status == UpdateStatus::Unmodified) return;
    d_->revert(rec);
    d_->rebuildKeepCurrent();
    d_->emitLayout();
    d_->emitCurrent();
}

// Makes every change final locally without sending it. Deleted rows vanish, and the changes can no
// longer be applied.
void ClientDataSet::mergeChangeLog() {
    d_->checkActive();
    checkBrowseMode();
    for (Record& rec : d_->records)
        if (rec.live() && rec.status != UpdateStatus::Unmodified) d_->accept(rec);
}

// Sets stored values of a row in view without going through edit state; the row's change status
// stays as it is. Each field must belong to this dataset and have a stored column.
void ClientDataSet::storeAsRead(int row, std::initializer_list<std::pair<const Field*, Value>> values) {
    d_->checkActive();
    if (state_ != DataSetState::Browse) throw DataSetError(str(name_) + ": values are stored as read in browse state only");
    if (row < 0 || std::size_t(row) >= d_->view.size()) throw DataSetError(str(name_) + ": no row " + std::to_string(row));
    Record& rec = d_->records[std::size_t(d_->view[std::size_t(row)])];
    std::vector<Value> all = rec.values.unpack(d_->columns.size());
    for (const auto& [field, value] : values) {
        if (&field->dataSet() != this || field->column_ < 0)
            throw DataSetError(str(name_) + ": “" + str(field->fieldName()) + "” is no stored column of it");
        all[std::size_t(field->column_)] = toFieldKind(value, field->kind_);
    }
    rec.values = PackedRow::pack(all);
    // Calculated values of every row are recomputed on their next read.
    ++d_->calcGeneration;
    d_->emitRow(row);
}

// ---- indexes and filters ----------------------------------------------------------------------

void ClientDataSet::setIndexFieldNames(const QString& names) { changeIndex(names, {}); }

// Sorts by the field names or the named index; a failure leaves the order as it was.
void ClientDataSet::changeIndex(const QString& names, const QString& index) {
    const QString oldNames = indexFieldNames_, oldIndex = indexName_;
    // Both settings are stored first, so a closed dataset uses them at its next open.
    indexFieldNames_ = names;
    indexName_ = index;
    if (!active()) return;
    try {
        checkBrowseMode();
        d_->resolveIndex();
    } catch (...) {
        indexFieldNames_ = oldNames;
        indexName_ = oldIndex;
        d_->resolveIndex();
        throw;
    }
    d_->applyViewChange(false);
}

// Definitions may be added while open; an index takes effect only when setIndexName selects it.
void ClientDataSet::addIndex(const QString& name, const QString& fields, const QString& descFields, bool caseInsensitive) {
    if (name.trimmed().isEmpty()) throw DataSetError(str(name_) + ": an index needs a name");
    if (hasIndex(name)) throw DataSetError(str(name_) + ": Duplicate index name '" + str(name) + "'");
    d_->indexes.push_back({name.trimmed(), splitNames(fields), splitNames(descFields), caseInsensitive});
}

void ClientDataSet::setIndexName(const QString& name) {
    // An empty name clears the named index, leaving plain field-name ordering unset too.
    if (!name.isEmpty() && !hasIndex(name)) throw DataSetError(str(name_) + ": Index '" + str(name) + "' not found");
    changeIndex({}, name);
}

bool ClientDataSet::hasIndex(const QString& name) const {
    return std::any_of(d_->indexes.begin(), d_->indexes.end(),
                       [&](const IndexDef& i) { return i.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0; });
}

QStringList ClientDataSet::indexNames() const {
    QStringList out;
    for (const auto& i : d_->indexes) out << i.name;
    return out;
}

void ClientDataSet::deleteIndex(const QString& name) {
    // The current index is deselected before it is removed, so sortKeys never refers to a missing
    // definition.
    if (indexName_.compare(name, Qt::CaseInsensitive) == 0) setIndexName({});
    auto& list = d_->indexes;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const IndexDef& i) { return i.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0; }),
               list.end());
}

void ClientDataSet::setFilter(const QString& expression) {
    // On a closed or unfiltered dataset the text is only stored; it is compiled at the next open
    // or when filtering is turned on.
    if (active() && filtered_) {
        checkBrowseMode();
        d_->compileFilter(expression);  // a bad expression leaves the filter as it was
        filter_ = expression;
        d_->applyViewChange(true);
    } else {
        filter_ = expression;
        d_->filterExpr.reset();
    }
}

void ClientDataSet::setFiltered(bool on) {
    if (on == filtered_) return;
    if (!active()) {
        filtered_ = on;
        return;
    }
    checkBrowseMode();
    // Compiled before filtered_ changes, so a bad expression leaves filtering off.
    if (on) d_->compileFilter(filter_);
    filtered_ = on;
    d_->applyViewChange(true);
}

void ClientDataSet::setFilterOptions(FilterOptions options) {
    d_->filterOptions = options;
    // The new options take effect at once only when a filter is in use.
    if (active() && filtered_) d_->applyViewChange(true);
}

FilterOptions ClientDataSet::filterOptions() const { return d_->filterOptions; }

void ClientDataSet::setOnFilterRecord(std::function<void(ClientDataSet&, bool&)> handler) {
    events.onFilterRecord = std::move(handler);
    // A new handler refilters at once, keeping the current row where it still passes.
    if (active() && filtered_) d_->applyViewChange(false);
}

// Leaves edit state first; when no row matches, the cursor stays where it was.
bool ClientDataSet::locate(const QString& keyFields, const std::vector<Value>& values, LocateOptions options) {
    checkBrowseMode();
    const int pos = d_->findRow(keyFields, values, options);
    if (pos < 0) return false;
    d_->moveTo(pos);
    return true;
}

// Reads resultField in the first matching row without moving the cursor. Returns null when closed
// or nothing matches, and fetches pending long contents of that row.
Value ClientDataSet::lookup(const QString& keyFields, const std::vector<Value>& values, const QString& resultField) {
    if (!active()) return {};
    Field& result = fieldByName(resultField);
    const int pos = d_->findRow(keyFields, values, {});
    if (pos < 0) return {};
    return d_->readRecord(result, d_->view[std::size_t(pos)], true);
}

double ClientDataSet::sum(const QString& fieldName) {
    if (!active()) return 0;
    Field& f = fieldByName(fieldName);
    // Every row is fetched, then the rows in view are summed, skipping the row being inserted.
    d_->fetchAllRows();
    double total = 0;
    for (std::int32_t r : d_->view)
        if (!(d_->records[std::size_t(r)].flags & kPending)) total += d_->readRecord(f, r, false).asFloat();
    return total;
}

int ClientDataSet::count(const QString& fieldName) {
    if (!active()) return 0;
    Field& f = fieldByName(fieldName);
    d_->fetchAllRows();
    int n = 0;
    for (std::int32_t r : d_->view)
        if (!(d_->records[std::size_t(r)].flags & kPending) && !d_->readRecord(f, r, false).isNull()) ++n;
    return n;
}

// ---- the local file ---------------------------------------------------------------------------

void ClientDataSet::saveToFile(const QString& path) const {
    // The const_cast is needed because leaving edit state may post, which changes the dataset.
    auto* self = const_cast<ClientDataSet*>(this);
    d_->checkActive();
    self->checkBrowseMode();
    d_->fetchAllRows();
    DataSetFileContent content;
    content.columns = d_->columns;
    content.providerColumns = std::uint32_t(d_->providerColumns);
    for (std::int32_t r : d_->order) {
        const Record& rec = d_->records[std::size_t(r)];
        // Gone rows and an unposted insert are not saved.
        if (!rec.live()) continue;
        DataSetFileContent::Row row;
        row.status = std::uint8_t(rec.status);
        row.blobsPending = rec.flags & kBlobsPending;
        row.changeOrder = rec.extra ? rec.extra->changeOrder : 0;
        if (!rec.values.empty()) row.values = rec.values.unpack(d_->columns.size());
        if (rec.original()) row.original = rec.original()->unpack(d_->providerColumns);
        content.rows.push_back(std::move(row));
    }
    writeDataSetFile(path, content);
}

void ClientDataSet::loadFromFile(const QString& path) {
    // The file is read before closing, so a read error leaves the open dataset untouched.
    DataSetFileContent content = readDataSetFile(path);
    close();
    d_->fire(events.beforeOpen);
    try {
        const std::vector<wire::ColumnMeta> provider(content.columns.begin(),
                                                     content.columns.begin() + std::ptrdiff_t(content.providerColumns));
        d_->setupColumns(provider, false);
        // The file's columns by name onto ours (internal calculated ones may differ).
        std::vector<int> fromFile(d_->columns.size(), -1);
        for (std::size_t c = 0; c < d_->columns.size(); ++c)
            for (std::size_t k = 0; k < content.columns.size(); ++k)
                if (compareText(content.columns[k].name, d_->columns[c].name, true) == 0 &&
                    content.columns[k].name.size() == d_->columns[c].name.size() && (c < d_->providerColumns) == (k < content.providerColumns)) {
                    // A provider column matches only a provider column, and an internal one only
                    // an internal one. Columns with no match load as null.
                    fromFile[c] = int(k);
                    break;
                }
        auto remap = [&](const std::vector<Value>& in, std::size_t width) {
            std::vector<Value> out(width);
            for (std::size_t c = 0; c < width; ++c)
                if (fromFile[c] >= 0 && std::size_t(fromFile[c]) < in.size()) out[c] = in[std::size_t(fromFile[c])];
            return out;
        };
        for (auto& row : content.rows) {
            Record rec;
            rec.status = UpdateStatus(row.status);
            if (row.blobsPending) rec.flags = kBlobsPending;
            if (!row.values.empty()) rec.values = PackedRow::pack(remap(row.values, d_->columns.size()));
            if (row.original)
                rec.ext().original = std::make_unique<PackedRow>(PackedRow::pack(remap(*row.original, d_->providerColumns)));
            if (row.changeOrder) {
                rec.ext().changeOrder = row.changeOrder;
                d_->changeCounter = std::max(d_->changeCounter, row.changeOrder);
            }
            // Unchanged and inserted rows need values, unless there are no columns; modified and
            // deleted rows need an original. A file that breaks this is refused and the dataset
            // stays closed.
            const bool valid = rec.status == UpdateStatus::Unmodified || rec.status == UpdateStatus::Inserted
                                   ? !rec.values.empty() || d_->columns.empty()
                                   : rec.original() != nullptr;
            if (!valid) throw DataSetError("文件 " + str(path) + " 已损坏：一条修改过的记录缺少数据。");
            d_->order.push_back(std::int32_t(d_->records.size()));
            d_->records.push_back(std::move(rec));
        }
        // Long contents are fetched later when any row in the file was saved with them pending.
        d_->blobsDeferred = std::any_of(content.rows.begin(), content.rows.end(), [](const auto& r) { return r.blobsPending; });
        d_->allFetched = true;
        d_->cursorId = 0;
        // The file records no provider, so the change log and BLOB fetches use the dataset's
        // current provider and command.
        d_->openedProvider = str(providerName);
        d_->openedCommandText = str(commandText);
    } catch (...) {
        d_->failOpen();
        throw;
    }
    d_->finishOpen();
}

void ClientDataSet::fetchBlobs() {
    d_->checkActive();
    // Uses the row being edited, else the current row; with neither there is nothing to fetch.
    d_->fetchBlobsFor(d_->editing() ? d_->editRecord : d_->cur >= 0 ? d_->view[std::size_t(d_->cur)] : -1);
}

// ---- events -----------------------------------------------------------------------------------

DataSetEvents ClientDataSet::saveEvents() const {
    // Copies events with the field handlers gathered by name: entries for names that are not
    // fields now, then the handlers currently set on fields. restoreEvents puts them back.
    DataSetEvents saved = events;
    saved.fields.clear();
    for (const auto& e : events.fields)
        if (!d_->find(e.field)) saved.fields.push_back(e);
    for (const auto& f : d_->fields)
        if (Impl::hasFieldEvents(*f)) saved.fields.push_back({f->fieldName(), f->onGetText, f->onSetText, f->onChange, f->onValidate});
    return saved;
}

void ClientDataSet::restoreEvents(const DataSetEvents& saved) {
    // Decided before events are replaced: a refilter is needed when either the old or the new
    // events have a filter handler.
    const bool refilter = active() && filtered_ && (events.onFilterRecord || saved.onFilterRecord);
    events = saved;
    for (const auto& f : d_->fields) Impl::setFieldEvents(*f, d_->fieldEventsOf(saved, f->fieldName()));
    // Handlers may compute calculated values differently, so every row's cache is dropped.
    ++d_->calcGeneration;
    if (refilter) d_->applyViewChange(false);
}

void ClientDataSet::clearEvents() { restoreEvents(DataSetEvents{}); }

// ---- the grid model's access ------------------------------------------------------------------

int ClientDataSet::visibleRowCount() const { return int(d_->view.size()); }

// The current row in edit or insert state shows the buffer; other rows read their stored values
// without fetching long contents.
Value ClientDataSet::valueAt(int row, int fieldIndex) const {
    const Field* f = field(fieldIndex);
    if (!f || row < 0 || std::size_t(row) >= d_->view.size()) return {};
    if (row == d_->cur && d_->editing() && !d_->ctx) {
        if (f->slot_ >= 0) return d_->calcBuffer[std::size_t(f->slot_)];
        return f->column_ >= 0 ? d_->buffer[std::size_t(f->column_)] : Value();
    }
    return d_->readRecord(*f, d_->view[std::size_t(row)], false);
}

QString ClientDataSet::displayTextAt(int row, int fieldIndex) const { return rowText(row, fieldIndex, true); }

QString ClientDataSet::textAt(int row, int fieldIndex) const { return rowText(row, fieldIndex, false); }

// A field's display or edit text in a row of the visible order, without moving the cursor.
QString ClientDataSet::rowText(int row, int fieldIndex, bool display) const {
    const Field* f = field(fieldIndex);
    if (!f || row < 0 || std::size_t(row) >= d_->view.size()) return {};
    // The current row in edit state reads through the edit buffer as usual.
    if (row == d_->cur && d_->editing()) return display ? f->displayText() : f->text();
    Context c;
    c.kind = Context::Row;
    c.record = d_->view[std::size_t(row)];
    // Other rows are read in a row context, so the field's text handlers see that row without the
    // cursor moving.
    Impl::ContextGuard guard(*d_, c);
    return display ? f->displayText() : f->text();
}

int ClientDataSet::currentRow() const { return d_->cur; }

// ---- field access -----------------------------------------------------------------------------

Value Field::value() const { return dataSet_->d_->read(*this); }

void Field::setValue(const Value& v) { dataSet_->d_->write(*this, v); }

std::optional<Value> Field::oldValue() const { return dataSet_->d_->oldValueOf(*this); }

std::optional<Value> Field::newValue() const { return dataSet_->d_->newValueOf(*this); }

std::optional<Value> Field::curValue() const { return dataSet_->d_->curValueOf(*this); }

}  // namespace qz::client
