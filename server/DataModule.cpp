#include "server/DataModule.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "common/PasswordHash.h"
#include "server/db/JetLexer.h"

namespace qz::server {

namespace {

constexpr const char* kLoginNeeded = "请先登录系统";

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

std::string nowText(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

}  // namespace

struct DataModule::OpenCursor {
    const ProviderDef* def = nullptr;
    std::unique_ptr<db::Cursor> cursor;
    ProviderView view;
    std::int32_t lastCount = 0;
    std::optional<wire::DataPacket> ahead;  // the next packet, read while the client was busy
    std::string aheadFailure;                // why reading ahead failed: the client's next fetch reports it
};

DataModule::DataModule(ServerContext& context, std::span<const ProviderDef> providers, PeerInfo peer)
    : context_(context), providers_(providers), peer_(std::move(peer)) {
    addMethod("ConnectAct", true, [this](std::vector<Value>& args) {
        Value result;
        methodConnectAct(args, result);
        return result;
    });
    addMethod("GetServerDate", true, [](std::vector<Value>&) { return Value(nowText("%Y-%m-%d")); });
    addMethod("GetServerDateTime", true, [](std::vector<Value>&) { return Value(nowText("%Y-%m-%d %H:%M:%S")); });
    addMethod("Login", true, [this](std::vector<Value>& args) {
        if (args.size() < 2) throw db::DbError("Login needs the user code and the password");
        return login(args[0].asText(), args[1].asText());
    });
    addMethod("SetFilter", false, [this](std::vector<Value>& args) {
        if (args.size() != 2) throw db::DbError("SetFilter needs the dataset's name and the filter text");
        const std::string name = args[0].asText();
        bool known = false;
        for (const auto& p : providers_)
            if (db::identEquals(p.query, name)) known = true;
        if (!known) throw db::DbError("no dataset named " + name);
        filters_[lower(name)] = args[1].asText();
        return Value();
    });
}

DataModule::~DataModule() {
    cursors_.clear();
    closeAccountSet();
}

void DataModule::addMethod(std::string name, bool beforeLogin, Method method) {
    methods_[lower(name)] = MethodEntry{beforeLogin, std::move(method)};
}

void DataModule::requireLogin() const {
    if (!loggedIn()) throw db::DbError(kLoginNeeded);
}

bool DataModule::isAdministrator() const { return loggedIn() && db::identEquals(userCode_, "SYS"); }

db::Database& DataModule::accountSet() {
    if (!cn_) {
        if (dbFile_.empty()) throw db::DbError("没有连接帐套数据库：请先调用 ConnectAct");
        // Held before it opens, so that a compaction or a deletion never pulls it from under us.
        context_.holdOpen(dbFile_);
        try {
            cn_ = std::make_unique<db::Database>(dbFile_.string());
        } catch (...) {
            context_.release(dbFile_);
            throw;
        }
    }
    return *cn_;
}

db::Database& DataModule::accountList() {
    if (!accounts_) {
        auto file = context_.settings().accountListFile();
        if (!std::filesystem::exists(file)) throw db::DbError("找不到帐套列表数据库 " + file.string());
        accounts_ = std::make_unique<db::Database>(file.string());
    }
    return *accounts_;
}

void DataModule::closeAccountSet() {
    if (!cn_) return;
    for (auto it = cursors_.begin(); it != cursors_.end();) {
        if (it->second->def->connection == ProviderConnection::AccountSet) it = cursors_.erase(it);
        else ++it;
    }
    cn_.reset();
    context_.release(dbFile_);
}

void DataModule::prepareWrite(db::Database& db) {
    // A statement still reading holds a snapshot of the database, and a connection that holds one
    // cannot write once another has committed: read the rest of every open cursor first.
    for (auto& [id, c] : cursors_) {
        if (!c->cursor || &databaseOf(*c->def) != &db) continue;
        try {
            wire::DataPacket rest = readPacket(*c, -1);
            if (c->ahead) {
                for (auto& r : rest.rows) c->ahead->rows.push_back(std::move(r));
                c->ahead->eof = true;
            } else {
                c->ahead = std::move(rest);
            }
        } catch (const std::exception& e) {
            c->aheadFailure = e.what();
        }
        c->cursor.reset();
    }
}

void DataModule::requireAccountListWrite(const ProviderDef& def) const {
    if (def.connection == ProviderConnection::AccountList && !isAdministrator())
        throw db::DbError("只有系统管理员可以修改帐套列表");
}

std::int64_t DataModule::run(db::Database& db, const std::string& sql, const std::vector<Value>& params) {
    if (!context_.log().check(sql)) throw db::DbError("Not Execute: " + sql);
    return db.execute(sql, params);
}

db::ResultSet DataModule::select(db::Database& db, const std::string& sql, const std::vector<Value>& params) {
    if (!context_.log().check(sql)) throw db::DbError("Not Execute: " + sql);
    return db.query(sql, params);
}

const ProviderDef& DataModule::provider(const std::string& name) const {
    const ProviderDef* def = findProvider(providers_, name);
    if (!def) throw db::DbError("Provider not found: " + name);
    return *def;
}

db::Database& DataModule::databaseOf(const ProviderDef& def) {
    return def.connection == ProviderConnection::AccountList ? accountList() : accountSet();
}

const std::vector<std::string>& DataModule::persistentFields(const ProviderDef& def) {
    static const std::vector<std::string> none;
    if (!def.persistentFields || def.storedSql.empty()) return none;
    auto key = lower(def.name);
    auto it = persistent_.find(key);
    if (it != persistent_.end()) return it->second;
    std::vector<std::string> names;
    for (const auto& c : databaseOf(def).describe(def.storedSql)) names.push_back(c.name);
    return persistent_.emplace(key, std::move(names)).first->second;
}

std::string DataModule::sqlFor(const ProviderDef& def, const std::string& commandText) const {
    std::string sql = commandText.empty() ? std::string(def.storedSql) : commandText;
    if (sql.empty()) throw db::DbError("No SQL statement for " + std::string(def.name));
    auto f = filters_.find(lower(def.query));
    if (f != filters_.end() && !f->second.empty()) sql = "select * from (" + sql + ") F where " + f->second;
    return sql;
}

ProviderView DataModule::viewFor(const ProviderDef& def, const std::string& sql) {
    db::Database& db = databaseOf(def);
    return describeProvider(db, def, sql, db.describe(sql), persistentFields(def));
}

wire::DataPacket DataModule::getRecords(const wire::GetRecordsRequest& request) {
    const ProviderDef& def = provider(request.provider);
    if (!loggedIn()) {
        const bool accountListRead = def.connection == ProviderConnection::AccountList;
        const bool userList = db::identEquals(def.name, "pAppUser") && request.commandText.empty();
        if (!accountListRead && !userList) throw db::DbError(kLoginNeeded);
    }
    const std::string sql = sqlFor(def, request.commandText);
    db::Database& db = databaseOf(def);
    if (!context_.log().check(sql)) throw db::DbError("Not Execute: " + sql);
    auto open = std::make_unique<OpenCursor>();
    open->def = &def;
    open->cursor = db.openCursor(sql, request.params);
    open->view = describeProvider(db, def, sql, open->cursor->columns(), persistentFields(def));
    wire::DataPacket packet = readPacket(*open, request.packetRecords);
    if (!packet.eof) {
        packet.cursorId = nextCursor_++;
        open->lastCount = request.packetRecords;
        cursors_[packet.cursorId] = std::move(open);
        lastCursor_ = packet.cursorId;
    }
    return packet;
}

namespace {

// About the bytes a value takes in a packet; bounds the pieces of an all-rows stream.
std::size_t packetBytes(const Value& v) {
    switch (v.type()) {
        case Value::Type::Text: return 5 + v.text().size();
        case Value::Type::Blob: return 5 + v.blob().bytes.size();
        case Value::Type::Null: return 1;
        case Value::Type::Boolean: return 2;
        default: return 9;
    }
}

}  // namespace

wire::DataPacket DataModule::readPacket(OpenCursor& c, std::int32_t count, std::size_t maxBytes) {
    wire::DataPacket packet;
    packet.columns = c.view.columns;
    for (bool d : c.view.deferred) packet.blobsDeferred = packet.blobsDeferred || d;
    db::Row row;
    packet.eof = false;
    std::size_t bytes = 0;
    while ((count < 0 || std::int32_t(packet.rows.size()) < count) && bytes < maxBytes) {
        if (!c.cursor || !c.cursor->next(row)) {
            packet.eof = true;
            break;
        }
        std::vector<Value> out;
        out.reserve(c.view.source.size());
        bytes += 4;
        for (std::size_t i = 0; i < c.view.source.size(); ++i) {
            out.push_back(c.view.deferred[i] ? Value() : std::move(row[std::size_t(c.view.source[i])]));
            bytes += packetBytes(out.back());
        }
        packet.rows.push_back(std::move(out));
    }
    return packet;
}

wire::DataPacket DataModule::fetchPiece(std::uint32_t cursorId, std::size_t maxBytes) {
    auto it = cursors_.find(cursorId);
    if (it == cursors_.end() || (!it->second->ahead && !it->second->aheadFailure.empty()))
        return fetchNext(cursorId, -1);  // reports the missing cursor or why reading ahead failed
    OpenCursor& c = *it->second;
    wire::DataPacket packet;
    try {
        if (c.ahead) {
            // Rows read ahead come first, as many as fit the piece.
            packet = std::move(*c.ahead);
            c.ahead.reset();
            std::size_t bytes = 0, take = 0;
            while (take < packet.rows.size() && bytes < maxBytes) {
                bytes += 4;
                for (const Value& v : packet.rows[take]) bytes += packetBytes(v);
                ++take;
            }
            if (take < packet.rows.size()) {
                wire::DataPacket rest;
                rest.columns = packet.columns;
                rest.blobsDeferred = packet.blobsDeferred;
                rest.eof = packet.eof;
                rest.rows.assign(std::make_move_iterator(packet.rows.begin() + std::ptrdiff_t(take)),
                                 std::make_move_iterator(packet.rows.end()));
                packet.rows.resize(take);
                packet.eof = false;
                c.ahead = std::move(rest);
            }
        } else {
            packet = readPacket(c, -1, maxBytes);
        }
    } catch (...) {
        cursors_.erase(cursorId);  // a failed cursor would start again at its first row
        throw;
    }
    if (packet.eof) cursors_.erase(cursorId);
    else packet.cursorId = cursorId;
    return packet;
}

wire::DataPacket DataModule::fetchNext(std::uint32_t cursorId, std::int32_t count) {
    auto it = cursors_.find(cursorId);
    if (it == cursors_.end()) throw db::DbError("no open data with this cursor");
    OpenCursor& c = *it->second;
    if (!c.aheadFailure.empty() && !c.ahead) {
        const std::string failure = c.aheadFailure;
        cursors_.erase(it);
        throw db::DbError(failure);
    }
    try {
        return nextPacket(c, cursorId, count);
    } catch (...) {
        // A cursor that failed cannot go on: it would start again at its first row.
        cursors_.erase(cursorId);
        throw;
    }
}

wire::DataPacket DataModule::nextPacket(OpenCursor& c, std::uint32_t cursorId, std::int32_t count) {
    wire::DataPacket packet;
    if (c.ahead) {
        // The rows read ahead come first; a different packet size takes more or keeps some back.
        packet = std::move(*c.ahead);
        c.ahead.reset();
        const std::size_t wanted = count < 0 ? packet.rows.size() : std::size_t(count);
        if (packet.rows.size() > wanted) {
            wire::DataPacket rest;
            rest.columns = packet.columns;
            rest.blobsDeferred = packet.blobsDeferred;
            rest.eof = packet.eof;
            rest.rows.assign(std::make_move_iterator(packet.rows.begin() + std::ptrdiff_t(wanted)),
                             std::make_move_iterator(packet.rows.end()));
            packet.rows.resize(wanted);
            packet.eof = false;
            c.ahead = std::move(rest);
        } else if (!packet.eof && (count < 0 || packet.rows.size() < wanted)) {
            wire::DataPacket more = readPacket(c, count < 0 ? -1 : std::int32_t(wanted - packet.rows.size()));
            for (auto& r : more.rows) packet.rows.push_back(std::move(r));
            packet.eof = more.eof;
        }
    } else {
        packet = readPacket(c, count);
    }
    c.lastCount = count;
    lastCursor_ = cursorId;
    if (packet.eof) cursors_.erase(cursorId);
    else packet.cursorId = cursorId;
    return packet;
}

void DataModule::closeCursor(std::uint32_t cursorId) { cursors_.erase(cursorId); }

void DataModule::idle() {
    auto it = cursors_.find(lastCursor_);
    if (it == cursors_.end() || it->second->ahead || !it->second->aheadFailure.empty() || !it->second->cursor ||
        it->second->lastCount <= 0)
        return;
    try {
        it->second->ahead = readPacket(*it->second, it->second->lastCount);
    } catch (const std::exception& e) {
        it->second->aheadFailure = e.what();
    }
    lastCursor_ = 0;
}

std::int64_t DataModule::execute(const wire::ExecuteRequest& request) {
    const ProviderDef& def = provider(request.provider);
    requireLogin();
    requireAccountListWrite(def);
    const std::string sql = request.commandText.empty() ? std::string(def.storedSql) : request.commandText;
    if (sql.empty()) throw db::DbError("No SQL statement for " + std::string(def.name));
    db::Database& db = databaseOf(def);
    prepareWrite(db);
    return run(db, sql, request.params);
}

wire::BatchResult DataModule::executeBatch(const wire::BatchRequest& request) {
    const ProviderDef& def = provider(request.provider);
    requireLogin();
    requireAccountListWrite(def);
    db::Database& db = databaseOf(def);
    prepareWrite(db);
    wire::BatchResult result;
    db::Transaction tx(db);
    for (std::size_t i = 0; i < request.statements.size(); ++i) {
        try {
            result.rowsAffected.push_back(run(db, request.statements[i], {}));
        } catch (const std::exception& e) {
            result.failedIndex = std::int32_t(i);
            result.message = e.what();
            result.rowsAffected.clear();
            return result;  // the transaction rolls back
        }
    }
    tx.commit();
    return result;
}

bool DataModule::applyLog(db::Database& db, const wire::ChangeLog& log, std::uint32_t logIndex,
                          wire::ApplyResult& result, std::int32_t maxErrors) {
    const ProviderDef& def = provider(log.provider);
    const std::string sql = sqlFor(def, log.commandText);
    ProviderView view = viewFor(def, sql);
    std::vector<int> logToView;
    for (const auto& c : log.columns) {
        int found = -1;
        for (std::size_t i = 0; i < view.columns.size(); ++i)
            if (db::identEquals(view.columns[i].name, c.name)) { found = int(i); break; }
        logToView.push_back(found);
    }
    for (std::uint32_t r = 0; r < log.rows.size(); ++r) {
        const wire::ChangeRow& row = log.rows[r];
        std::string message;
        try {
            GeneratedStatement st = statementForRow(def, view, logToView, row);
            if (st.empty()) continue;
            if (run(db, st.sql, st.params) == 0) message = "Record not found or changed by another user";
        } catch (const std::exception& e) {
            message = e.what();
        }
        if (message.empty()) {
            if (row.kind == wire::UpdateKind::Insert) {
                // Values the database assigned (auto-increment keys) go back to the client.
                for (std::size_t i = 0; i < logToView.size(); ++i) {
                    int v = logToView[i];
                    if (v >= 0 && view.columns[std::size_t(v)].kind == FieldKind::AutoInc) {
                        wire::AppliedValues applied{logIndex, r, std::vector<wire::FieldValue>(logToView.size())};
                        applied.values[i] = Value(static_cast<std::int64_t>(sqlite3_last_insert_rowid(db.handle())));
                        result.changed.push_back(std::move(applied));
                    }
                }
            }
            continue;
        }
        wire::ApplyError err{logIndex, r, message, {}};
        if (auto q = currentRowQuery(view, logToView, row)) {
            try {
                auto rs = db.query(q->sql, q->params);
                if (!rs.rows.empty()) {
                    err.currentValues.resize(log.columns.size());
                    for (std::size_t i = 0; i < log.columns.size(); ++i)
                        for (std::size_t k = 0; k < rs.columns.size(); ++k)
                            if (db::identEquals(rs.columns[k].name, log.columns[i].name))
                                err.currentValues[i] = rs.rows[0][k];
                }
            } catch (const std::exception&) {
            }
        }
        result.errors.push_back(std::move(err));
        ++result.errorCount;
        if (maxErrors >= 0 && result.errorCount > maxErrors) return false;
    }
    return true;
}

wire::ApplyResult DataModule::applyUpdates(const wire::ApplyRequest& request) {
    requireLogin();
    wire::ApplyResult result;
    if (request.logs.empty()) {
        result.committed = true;
        return result;
    }
    const ProviderDef& first = provider(request.logs.front().provider);
    for (const auto& log : request.logs) {
        const ProviderDef& def = provider(log.provider);
        if (def.connection != first.connection) throw db::DbError("one apply request writes one database");
        requireAccountListWrite(def);
    }
    db::Database& db = databaseOf(first);
    prepareWrite(db);
    db::Transaction tx(db);
    for (std::uint32_t i = 0; i < request.logs.size(); ++i) {
        if (!applyLog(db, request.logs[i], i, result, request.maxErrors)) {
            result.changed.clear();
            return result;  // rolled back
        }
    }
    tx.commit();
    result.committed = true;
    return result;
}

std::vector<Value> DataModule::fetchBlobs(const wire::FetchBlobsRequest& request) {
    const ProviderDef& def = provider(request.provider);
    requireLogin();
    const std::string sql = sqlFor(def, request.commandText);
    ProviderView view = viewFor(def, sql);
    std::vector<int> logToView;
    wire::ChangeRow row;
    row.kind = wire::UpdateKind::Delete;
    std::string what;
    for (std::size_t i = 0; i < request.columns.size(); ++i) {
        int found = -1;
        for (std::size_t k = 0; k < view.columns.size(); ++k)
            if (db::identEquals(view.columns[k].name, request.columns[i].name)) { found = int(k); break; }
        logToView.push_back(found);
        row.oldValues.push_back(i < request.row.size() ? wire::FieldValue(request.row[i]) : wire::FieldValue{});
        if (found >= 0 && view.deferred[std::size_t(found)] && (view.columns[std::size_t(found)].flags & wire::pfInUpdate))
            what += (what.empty() ? "" : ", ") + jetName(view.columns[std::size_t(found)].name);
    }
    std::vector<Value> out(request.columns.size());
    if (what.empty()) return out;
    auto q = currentRowQuery(view, logToView, row, what);
    if (!q) throw db::DbError("Unable to find record. No key specified.");
    auto rs = select(databaseOf(def), q->sql, q->params);
    if (rs.rows.empty()) throw db::DbError("Record not found or changed by another user");
    for (std::size_t i = 0; i < request.columns.size(); ++i)
        for (std::size_t k = 0; k < rs.columns.size(); ++k)
            if (db::identEquals(rs.columns[k].name, request.columns[i].name)) out[i] = rs.rows[0][k];
    return out;
}

wire::CallResult DataModule::call(const wire::CallRequest& request) {
    auto it = methods_.find(lower(request.method));
    if (it == methods_.end()) throw db::DbError("Unknown name: " + request.method);
    if (!it->second.beforeLogin) requireLogin();
    wire::CallResult out;
    out.args = request.args;
    out.result = it->second.fn(out.args);
    return out;
}

void DataModule::methodConnectAct(std::vector<Value>& args, Value& result) {
    if (args.size() < 2) throw db::DbError("ConnectAct needs the database type and the account set");
    const std::int64_t type = args[0].asInteger();
    const std::string accountNo = args[1].asText();
    if (type != 0) {
        context_.log().note("ConnectAct: database type " + std::to_string(type) + " is not supported");
        result = Value(-1);
        return;
    }
    if (!isPlainAccountNo(accountNo)) {
        context_.log().note("ConnectAct: invalid account set number '" + accountNo + "'");
        result = Value(-1);
        return;
    }
    // Only while the database is closed; an object serves one account set.
    if (!cn_) {
        dbFile_ = context_.settings().dataDir / accountNo / "QzData.mdb";
        userId_ = 0;
        userCode_.clear();
    }
    result = Value(0);
}

Value DataModule::login(const std::string& code, const std::string& password) {
    db::Database& db = accountSet();
    auto rs = db.query("select ID, uCode, uPassword from AppUser where uCode = ?", {Value(code)});
    bool ok = false;
    if (rs.rows.size() == 1) ok = verifyPassword(password, rs.rows[0][2].asText());
    const std::string host = peer_.address.substr(0, peer_.address.rfind(':'));
    if (!ok) {
        // Counted per client host, not per connection: reconnecting does not reset the delay.
        const int failures = context_.loginFailed(host);
        context_.log().note("Login failed: '" + code + "' from " + peer_.address);
        const int base = context_.settings().loginFailureDelayMs;
        if (failures > 2 && base > 0) {
            const int factor = std::min(failures - 2, 8);
            std::this_thread::sleep_for(std::chrono::milliseconds(base * factor));
        }
        return Value(0);
    }
    context_.loginSucceeded(host);
    userId_ = int(rs.rows[0][0].asInteger());
    userCode_ = rs.rows[0][1].asText();
    return Value(userId_);
}

}  // namespace qz::server
