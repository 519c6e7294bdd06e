#include "server/DataModule.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "common/SocketIo.h"
#include "common/PasswordHash.h"
#include "common/Rights.h"
#include "server/AccountSets.h"
#include "server/BusinessTableGuard.h"
#include "server/ClientSqlGuard.h"
#include "server/SqlServerLink.h"
#include "server/db/JetLexer.h"
#include "server/db/LinkConfig.h"
#include "server/db/SchemaVersion.h"
#include "server/schema/PgTemplate.h"
#include "server/schema/QuantityColumns.h"
#include "server/schema/FifoDraws.h"
#include "server/schema/GoodsDaySums.h"
#include "server/schema/LedgerMonthSums.h"
#include "server/schema/LedgerIndexes.h"
#include "server/schema/DocumentNumbering.h"
#include "server/schema/FunctionTree.h"
#include "server/db/ValueChecks.h"
#include "server/schema/PasswordStore.h"

namespace qz::server {

namespace {

// A statement the command log's guard refused (its log line reads "Not Execute: ...").
std::string notExecuted(std::string_view sql) { return "语句没有执行（UPDATE 语句中没有 SET）：" + std::string(sql); }

constexpr const char* kLoginNeeded = "请先登录系统";
constexpr std::size_t kInsertBatchRows = 100;  // rows a server method's line inserts send at once

// "insert into T (a, b) values (?, ?)" for `rows` rows: the values list repeated.
std::string insertRows(const std::string& insert, std::size_t rows) {
    const std::size_t at = insert.rfind(" values (");
    if (at == std::string::npos || rows < 2) return insert;
    const std::string tuple = insert.substr(at + 8);
    std::string text = insert;
    text.reserve(insert.size() + (rows - 1) * (tuple.size() + 2));
    for (std::size_t i = 1; i < rows; ++i) text += ", " + tuple;
    return text;
}
constexpr const char* kTooManyCursors = "打开的数据集过多，服务器已关闭此数据集，请重新打开";
constexpr const char* kRestTooLarge = "此数据集打开过久且其余记录过多，服务器已关闭此数据集，请缩小查询范围后重新打开";
constexpr std::size_t kClosedCursorsKept = 1000;
constexpr std::int32_t kRestChunkRows = 256;

// About the memory one row takes.
std::size_t rowBytes(const std::vector<Value>& row) {
    std::size_t n = sizeof row + row.size() * sizeof(Value);
    for (const Value& v : row) {
        if (v.type() == Value::Type::Text) n += v.text().size();
        else if (v.type() == Value::Type::Blob) n += v.blob().bytes.size();
    }
    return n;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return out;
}

// Checked for a user without a hash, so that he costs the same time; never accepted.
const std::string& unknownUserHash() {
    static const std::string hash = hashPassword("");
    return hash;
}

std::string nowText(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// Cuts `packet` after its first `take` rows: the rest, with the packet's end, is returned; the
// packet itself no longer ends the result.
wire::DataPacket splitAfter(wire::DataPacket& packet, std::size_t take) {
    wire::DataPacket rest;
    rest.columns = packet.columns;
    rest.blobsDeferred = packet.blobsDeferred;
    rest.eof = packet.eof;
    rest.rows.assign(std::make_move_iterator(packet.rows.begin() + std::ptrdiff_t(take)),
                     std::make_move_iterator(packet.rows.end()));
    packet.rows.resize(take);
    packet.eof = false;
    return rest;
}

}  // namespace

struct DataModule::OpenCursor {
    const ProviderDef* def = nullptr;
    std::unique_ptr<db::Cursor> cursor;
    ProviderView view;
    std::int32_t lastCount = 0;
    std::optional<wire::DataPacket> ahead;  // the next packet, read while the client was busy
    std::string aheadFailure;                // why reading ahead failed: the client's next fetch reports it
    std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();  // its snapshot's start
    std::uintmax_t logAtOpen = 0;  // the write-ahead log's size then (SQLite)
    std::uint64_t lastUse = 0;
    std::size_t heldBytes = 0;  // rows read into memory when its snapshot was given up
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
        if (args.size() < 2) throw db::DbError("登录需要用户代码和密码");
        return login(args[0].asText(), args[1].asText());
    });
    addMethod("SetFilter", false, [this](std::vector<Value>& args) {
        if (args.size() != 2) throw db::DbError("SetFilter 需要数据集的名称和过滤条件");
        const std::string name = args[0].asText();
        bool known = false;
        for (const auto& p : providers_)
            if (db::identEquals(p.query, name)) known = true;
        if (!known) throw db::DbError("没有名为 " + name + " 的数据集");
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
            if (pgLink_.empty()) {
                setDatabase(cn_, std::make_unique<db::Database>(dbFile_.string()));
            } else {
                db::ConnectionParts parts;
                db::ParseConnectionString(pgLink_, 0, parts);
                setDatabase(cn_, std::make_unique<db::Database>(parts, kLinkTimeoutSeconds));
            }
            sizeConnectionMemory(*cn_, context_.settings().limits);
            // The one-time upgrades of an older set (indexes over a large ledger) may take longer
            // than a client's statement may; the limit applies from here on. The first connection
            // to the set in this server makes them; the others wait for it and go on.
            context_.checkSetOnce(dbFile_, db::schemaVersion(*cn_), [this] {
                schema::ensurePgJetLibrary(*cn_);
                schema::ensurePasswordTable(*cn_);
                schema::ensureTakenQuantities(*cn_);
                // The numbering first: a set it upgrades gets its headers' indexes by name, which
                // the report indexes then find (PostgreSQL would otherwise get each list index twice).
                schema::ensureDocumentNumbering(*cn_);
                schema::ensureLedgerIndexes(*cn_);
                schema::ensureGoodsDaySums(*cn_);
                schema::ensureLedgerMonthSums(*cn_);
                schema::ensureFifoDraws(*cn_);
                schema::ensureFunctionTree(*cn_);
                const std::string_view kept[] = {schema::kGoodsDaySumsTable, schema::kLedgerMonthSumsTable};
                db::ensureValueChecks(*cn_, kept);
            });
            cn_->setTimeLimit(context_.settings().limits.statementTime);
            // Every statement run on the account set is logged (and an UPDATE without SET refused),
            // the server's own as well as the client's.
            cn_->setStatementCheck([this](std::string_view sql) {
                if (!context_.log().check(sql)) throw db::DbError(notExecuted(sql));
            });
            cn_->setLogHoldLimit(context_.settings().limits.readLogHoldBytes);
        } catch (const std::exception& e) {
            setDatabase(cn_, nullptr);
            context_.release(dbFile_);
            context_.log().note(e.what());
            throw db::DbError("不能打开帐套数据库：" + dbFile_.parent_path().filename().string());
        }
    }
    return *cn_;
}

db::Database& DataModule::accountList() {
    if (!accounts_) {
        auto file = context_.settings().accountListFile();
        if (!std::filesystem::exists(file)) throw db::DbError("找不到帐套列表数据库 " + file.string());
        setDatabase(accounts_, std::make_unique<db::Database>(file.string()));
        // The list's declared text sizes hold for whatever writes it, as an account set's do.
        db::ensureValueChecks(*accounts_);
        accounts_->setTimeLimit(context_.settings().limits.statementTime);
    }
    return *accounts_;
}

void DataModule::closeAccountSet() {
    if (!cn_) return;
    for (auto it = cursors_.begin(); it != cursors_.end();) {
        if (it->second->def->connection == ProviderConnection::AccountSet) it = cursors_.erase(it);
        else ++it;
    }
    setDatabase(cn_, nullptr);
    context_.release(dbFile_);
}

void DataModule::setDatabase(std::unique_ptr<db::Database>& slot, std::unique_ptr<db::Database> database) {
    std::lock_guard lock(databasesMutex_);
    slot = std::move(database);
}

void DataModule::interrupt() {
    std::lock_guard lock(databasesMutex_);
    if (cn_) cn_->interrupt();
    if (accounts_) accounts_->interrupt();
}

void DataModule::prepareWrite(db::Database& db) {
    // A statement still reading holds a snapshot of the database, and a connection that holds one
    // cannot write once another has committed: read the rest of every open cursor first.
    for (auto& [id, c] : cursors_)
        if (c->cursor && &databaseOf(*c->def) == &db) readRestIntoMemory(*c);
}

void DataModule::readRestIntoMemory(OpenCursor& c) {
    std::size_t budget = context_.settings().limits.cursorMemoryBytes;
    for (const auto& [id, other] : cursors_) budget -= std::min(budget, other->heldBytes);
    wire::DataPacket rest;
    if (c.ahead) {
        rest = std::move(*c.ahead);
        c.ahead.reset();
    } else {
        rest = readPacket(c, 0);
    }
    std::size_t bytes = 0;
    for (const auto& r : rest.rows) bytes += rowBytes(r);
    try {
        while (!rest.eof && bytes <= budget) {
            wire::DataPacket more = readPacket(c, kRestChunkRows);
            for (auto& r : more.rows) {
                bytes += rowBytes(r);
                rest.rows.push_back(std::move(r));
            }
            rest.eof = more.eof;
        }
        if (!rest.eof) c.aheadFailure = kRestTooLarge;
    } catch (const std::exception& e) {
        rest.eof = false;
        c.aheadFailure = e.what();
    }
    c.cursor.reset();
    c.heldBytes = bytes;
    if (rest.eof || !rest.rows.empty()) c.ahead = std::move(rest);
}

void DataModule::pauseClocks() {
    if (cn_) cn_->pauseClock();
    if (accounts_) accounts_->pauseClock();
}

void DataModule::cursorUsed(std::uint32_t cursorId) {
    auto it = cursors_.find(cursorId);
    if (it != cursors_.end()) it->second->lastUse = ++useTick_;
    const std::size_t limit = std::size_t(std::max(1, context_.settings().limits.cursorsPerConnection));
    while (cursors_.size() > limit) {
        auto oldest = std::min_element(cursors_.begin(), cursors_.end(),
                                       [](const auto& a, const auto& b) { return a.second->lastUse < b.second->lastUse; });
        closedCursors_[oldest->first] = kTooManyCursors;
        if (closedCursors_.size() > kClosedCursorsKept) closedCursors_.erase(closedCursors_.begin());
        cursors_.erase(oldest);
    }
}

// A cursor's snapshot is given up when held for CursorHoldSeconds, as soon as the log has grown
// by half its bound under it, and when new reads wait for the log to be emptied: the rest is read
// while the log still has room, so that a list held open, however slowly its client scrolls,
// keeps the log within the bound as a running statement does.
void DataModule::releaseOldSnapshots() {
    const auto now = std::chrono::steady_clock::now();
    const auto hold = context_.settings().limits.cursorHold;
    pauseClocks();
    for (auto& [id, c] : cursors_) {
        if (!c->cursor) continue;
        db::Database& db = databaseOf(*c->def);
        const std::uintmax_t bound = db.logHoldBound();
        if (now - c->opened >= hold || (bound > 0 && db.logSize() > c->logAtOpen + bound / 2) || db.readsWaitForLog())
            readRestIntoMemory(*c);
    }
    pauseClocks();
}

std::string DataModule::closedCursorMessage(std::uint32_t cursorId) const {
    auto it = closedCursors_.find(cursorId);
    return it != closedCursors_.end() ? it->second : "no open data with this cursor";
}

void DataModule::requireAccountListWrite(const ProviderDef& def) {
    if (def.connection != ProviderConnection::AccountList) return;
    if (!isAdministrator()) throw db::DbError("只有系统管理员可以修改帐套列表");
    requireAdministratorWithPassword();
}

void DataModule::requireAdministratorWithPassword() {
    const auto hash = hasAccountSet() && isAdministrator() ? schema::passwordHash(accountSet(), "SYS") : std::nullopt;
    if (!hash || verifyPassword("", *hash)) throw db::DbError("请先为SYS设置密码，再执行此操作。");
}

db::TableAccess DataModule::guardClientSql(const std::string& sql) {
    // The command log refuses it with its own message before anything runs.
    if (CommandLog::isRefused(sql)) return {};
    try {
        db::TableAccess access = db::tableAccessOf(sql);
        guardClientAccess(access);
        return access;
    } catch (const std::exception&) {
        // A statement that does not parse, or that the user may not run, never reaches the point
        // where it is logged: it stands in the log all the same.
        context_.log().note(sql);
        throw;
    }
}

void DataModule::guardClientAccess(const db::TableAccess& access, bool byServerMethod) {
    checkClientAccess(
        access, isAdministrator(), [this](std::string_view window) { return holdsWindowRight(window); }, byServerMethod);
}

ReferenceGuard DataModule::referencesBefore(db::Database& db, const ReferenceGuard::RemovesKeys& removes) {
    if (isAdministrator() || !cn_ || &db != cn_.get()) return {};
    return ReferenceGuard([this, &db](const std::string& q, const std::vector<Value>& p) { return select(db, q, p); },
                          [&db](std::string_view table) { return db.table(table) != nullptr; }, removes);
}

OwnRowsGuard DataModule::ownRowsBefore(db::Database& db, const std::vector<std::string>& written) {
    if (isAdministrator() || !cn_ || &db != cn_.get()) return {};
    return OwnRowsGuard([this, &db](const std::string& q, const std::vector<Value>& p) { return select(db, q, p); },
                        userCode_, written);
}

bool DataModule::holdsWindowRight(std::string_view window) { return functionRights(window).has_value(); }

std::optional<rights::ItemRights> DataModule::functionRights(std::string_view function) {
    if (!loggedIn() || function.empty()) return std::nullopt;
    db::Database& db = accountSet();
    auto user = db.query("select gID from AppUser where ID = ?", {Value(userId_)});
    if (user.rows.size() != 1 || user.rows[0][0].isNull()) return std::nullopt;
    const auto groups = rights::parseGroupIds(user.rows[0][0].asText());
    if (!groups || groups->empty()) return std::nullopt;
    std::string in;
    for (auto id : *groups) in += (in.empty() ? "" : ",") + std::to_string(id);
    auto rs = db.query("select FuncItems from Sys_GroupFuncRight where ObjectName = ? and UserGroupNo in (" + in + ")",
                       {Value(std::string(function))});
    if (rs.rows.empty()) return std::nullopt;
    rights::ItemRights held;
    for (const auto& row : rs.rows)
        if (!row[0].isNull()) held.merge(rights::ItemRights::parse(row[0].asText()));
    return held;
}

bool DataModule::writesUsers(const db::TableAccess& access, const db::Database& db) const {
    return cn_ && &db == cn_.get() && access.writesTo("AppUser");
}

std::string DataModule::administratorRow(db::Database& db) {
    if (isAdministrator()) return {};
    std::string out;
    for (const auto& row : db.query("select ID, uCode, uName, gID, gName, YGID from AppUser where uCode = 'SYS'").rows) {
        for (const auto& v : row) out += (v.isNull() ? std::string("\x1e") : v.asText()) + '\x1f';
        out += '\n';
    }
    return out;
}

DataModule::UsersBefore DataModule::usersBefore(db::Database& db) {
    UsersBefore out;
    out.administratorRow = administratorRow(db);
    for (const auto& row : db.query("select ID, uCode from AppUser").rows)
        if (!row[0].isNull() && !row[1].isNull()) out.codes.emplace_back(row[0].asInteger(), row[1].asText());
    for (const auto& row : db.query("select uCode, uHash from AppUserPassword").rows)
        if (!row[0].isNull() && !row[1].isNull()) out.hashes.emplace_back(row[0].asText(), row[1].asText());
    return out;
}

void DataModule::checkUsersWrite(db::Database& db, const UsersBefore& before) {
    if (!isAdministrator() && administratorRow(db) != before.administratorRow)
        throw db::DbError("不能修改 'SYS - 管理员' 的资料!");
    run(db, "update AppUser set uPassword = Null where uPassword is not null");
    // Codes compare as the column does (ignoring case on both engines): one code, one user.
    const auto twice = db.query("select uCode from AppUser where uCode is not null group by uCode having count(*) > 1");
    if (!twice.rows.empty())
        throw db::DbError("用户编号“" + twice.rows[0][0].asText() + "”已经存在，用户编号不能重复（不分大小写）");
}

void DataModule::keepPasswords(db::Database& db, const UsersBefore& before) {
    const auto hashOf = [&](const std::string& code) -> const std::string* {
        for (const auto& [c, h] : before.hashes)
            if (c == code) return &h;
        for (const auto& [c, h] : before.hashes)
            if (db::identEquals(c, code)) return &h;
        return nullptr;
    };
    // A hash belongs to the user who had it, by his ID: a renamed code takes it along, a deleted
    // user takes it away, a new user (whatever his code) starts without one. The administrator's
    // stays with SYS, whose row a restore empties and inserts again.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& row : db.query("select ID, uCode from AppUser where uCode is not null").rows) {
        const std::string code = row[1].asText();
        if (db::identEquals(code, "SYS")) continue;
        for (const auto& [id, oldCode] : before.codes) {
            if (row[0].isNull() || id != row[0].asInteger()) continue;
            if (const std::string* h = hashOf(oldCode); h && !db::identEquals(oldCode, "SYS")) kept.emplace_back(code, *h);
            break;
        }
    }
    for (const auto& [c, h] : before.hashes)
        if (db::identEquals(c, "SYS")) kept.emplace_back(c, h);
    auto sorted = [](std::vector<std::pair<std::string, std::string>> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    if (sorted(kept) == sorted(before.hashes)) return;
    db.execute("delete from AppUserPassword");
    for (const auto& [code, hash] : kept)
        db.execute("insert into AppUserPassword (uCode, uHash) values (?, ?)", {Value(code), Value(hash)});
}

// The account set's connection logs each statement itself; the account list's are logged here.
void DataModule::logStatement(const db::Database& db, const std::string& sql) {
    if (&db == cn_.get()) return;
    if (!context_.log().check(sql)) throw db::DbError(notExecuted(sql));
}

std::int64_t DataModule::run(db::Database& db, const std::string& sql, const std::vector<Value>& params) {
    logStatement(db, sql);
    return db.execute(sql, params);
}

void DataModule::runDeferred(db::Database& db, const std::string& sql, const std::vector<Value>& params) {
    logStatement(db, sql);
    db.executeDeferred(sql, params);
}

db::ResultSet DataModule::select(db::Database& db, const std::string& sql, const std::vector<Value>& params) {
    logStatement(db, sql);
    return db.query(sql, params);
}

db::ResultSet DataModule::selectHeld(db::Database& db, const std::string& sql, const std::vector<Value>& params) {
    logStatement(db, sql);
    return db.queryHeld(sql, params);
}

const ProviderDef& DataModule::provider(const std::string& name) const {
    const ProviderDef* def = findProvider(providers_, name);
    if (!def) throw db::DbError("找不到数据提供者：" + name);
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
    if (sql.empty()) throw db::DbError("数据提供者 " + std::string(def.name) + " 没有 SQL 语句");
    auto f = filters_.find(lower(def.query));
    if (f != filters_.end() && !f->second.empty()) sql = "select * from (" + sql + ") F where " + f->second;
    return sql;
}

ProviderView DataModule::viewFor(const ProviderDef& def, const std::string& sql) {
    db::Database& db = databaseOf(def);
    return describeProvider(providerTable(db, def, sql), def, db.describe(sql), persistentFields(def));
}

wire::DataPacket DataModule::getRecords(const wire::GetRecordsRequest& request) {
    const ProviderDef& def = provider(request.provider);
    if (!loggedIn()) {
        // Before a login only stored SQL runs: nothing a stranger writes reaches the parser.
        const bool readable = def.connection == ProviderConnection::AccountList || db::identEquals(def.name, "pAppUser");
        if (!readable || !request.commandText.empty() || def.storedSql.empty()) throw db::DbError(kLoginNeeded);
    }
    const std::string sql = sqlFor(def, request.commandText);
    guardClientSql(sql);
    db::Database& db = databaseOf(def);
    logStatement(db, sql);
    auto open = std::make_unique<OpenCursor>();
    open->def = &def;
    // What the view needs of the database is read before the cursor opens: on PostgreSQL a
    // statement run while the rows stream would first read them all into memory.
    const std::vector<std::string>& persistent = persistentFields(def);
    const ProviderTable table = providerTable(db, def, sql);
    open->logAtOpen = db.logSize();
    open->cursor = db.openCursor(sql, request.params);
    open->view = describeProvider(table, def, open->cursor->columns(), persistent);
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
            if (take < packet.rows.size()) c.ahead = splitAfter(packet, take);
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
    if (it == cursors_.end()) throw db::DbError(closedCursorMessage(cursorId));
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
            c.ahead = splitAfter(packet, wanted);
        } else if (!packet.eof && c.cursor && (count < 0 || packet.rows.size() < wanted)) {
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

void DataModule::closeCursor(std::uint32_t cursorId) {
    cursors_.erase(cursorId);
    closedCursors_.erase(cursorId);
}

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
    if (sql.empty()) throw db::DbError("数据提供者 " + std::string(def.name) + " 没有 SQL 语句");
    const db::TableAccess access = guardClientSql(sql);
    db::Database& db = databaseOf(def);
    prepareWrite(db);
    const bool users = writesUsers(access, db);
    const bool mayRemove = !isAdministrator() && (!access.deletesFrom.empty() || !access.updates.empty());
    const bool owned = !isAdministrator() && OwnRowsGuard::watches(access.writes);
    if (!users && !mayRemove && !owned) return run(db, sql, request.params);
    db::Transaction tx(db);
    const UsersBefore before = users ? usersBefore(db) : UsersBefore{};
    const ReferenceGuard references = referencesBefore(db, [&](auto table, auto key) { return access.mayRemoveKeys(table, key); });
    const OwnRowsGuard ownRows = ownRowsBefore(db, access.writes);
    const std::int64_t changed = run(db, sql, request.params);
    ownRows.verify();
    if (users) {
        checkUsersWrite(db, before);
        keepPasswords(db, before);
    }
    references.verify();
    tx.commit();
    return changed;
}

wire::BatchResult DataModule::executeBatch(const wire::BatchRequest& request) {
    const ProviderDef& def = provider(request.provider);
    requireLogin();
    requireAccountListWrite(def);
    db::Database& db = databaseOf(def);
    prepareWrite(db);
    wire::BatchResult result;
    auto fail = [&](std::size_t i, const std::exception& e) {
        result.failedIndex = std::int32_t(i);
        result.message = e.what();
        result.rowsAffected.clear();
        return result;  // the transaction rolls back
    };
    db::Transaction tx(db);
    // The master rows are checked once the whole batch ran: a batch may empty a table and insert
    // its rows again under their keys (the workbook import of employees does).
    std::vector<db::TableAccess> accesses;
    for (std::size_t i = 0; i < request.statements.size(); ++i) {
        try {
            accesses.push_back(guardClientSql(request.statements[i]));
        } catch (const std::exception& e) {
            return fail(i, e);
        }
    }
    std::size_t firstRemoving = request.statements.size();
    const auto removes = [&](std::string_view table, std::string_view key) {
        for (std::size_t i = 0; i < accesses.size(); ++i)
            if (accesses[i].mayRemoveKeys(table, key)) {
                firstRemoving = std::min(firstRemoving, i);
                return true;
            }
        return false;
    };
    ReferenceGuard references;
    try {
        references = referencesBefore(db, removes);
    } catch (const std::exception& e) {
        return fail(firstRemoving < accesses.size() ? firstRemoving : 0, e);
    }
    std::vector<std::string> written;
    for (const auto& a : accesses) written.insert(written.end(), a.writes.begin(), a.writes.end());
    OwnRowsGuard ownRows;
    try {
        ownRows = ownRowsBefore(db, written);
    } catch (const std::exception& e) {
        return fail(0, e);
    }
    // The passwords follow the users once the whole batch ran: a restore empties the user table
    // and inserts its rows again, each user under his ID.
    std::optional<UsersBefore> batchUsers;
    std::size_t lastUsersWrite = 0;
    for (std::size_t i = 0; i < request.statements.size(); ++i) {
        try {
            const bool users = writesUsers(accesses[i], db);
            const UsersBefore before = users ? usersBefore(db) : UsersBefore{};
            if (users && !batchUsers) batchUsers = before;
            if (users) lastUsersWrite = i;
            result.rowsAffected.push_back(run(db, request.statements[i], {}));
            if (users) checkUsersWrite(db, before);
        } catch (const std::exception& e) {
            return fail(i, e);
        }
    }
    if (batchUsers) {
        try {
            keepPasswords(db, *batchUsers);
        } catch (const std::exception& e) {
            return fail(lastUsersWrite, e);
        }
    }
    try {
        references.verify();
    } catch (const std::exception& e) {
        return fail(firstRemoving, e);
    }
    try {
        ownRows.verify();
    } catch (const std::exception& e) {
        std::size_t first = 0;
        while (first + 1 < accesses.size() && !OwnRowsGuard::watches(accesses[first].writes)) ++first;
        return fail(first, e);
    }
    tx.commit();
    return result;
}

bool DataModule::applyLog(db::Database& db, const wire::ChangeLog& log, std::uint32_t logIndex,
                          wire::ApplyResult& result, std::int32_t maxErrors, bool byServerMethod) {
    const ProviderDef& def = provider(log.provider);
    const std::string sql = sqlFor(def, log.commandText);
    guardClientSql(sql);
    const ProviderView view = viewFor(def, sql);
    db::TableAccess written;
    if (!log.rows.empty()) written.writes.push_back(view.updateTable);
    guardClientAccess(written, byServerMethod);
    const bool users = writesUsers(written, db);
    const UsersBefore before = users ? usersBefore(db) : UsersBefore{};
    // Deleted rows, and changed rows whose key the log sets, may take master rows away.
    const auto removes = [&](std::string_view table, std::string_view key) {
        if (!db::identEquals(view.updateTable, table)) return false;
        for (const auto& row : log.rows) {
            if (row.kind == wire::UpdateKind::Delete) return true;
            if (row.kind != wire::UpdateKind::Modify) continue;
            for (std::size_t i = 0; i < log.columns.size() && i < row.newValues.size(); ++i)
                if (row.newValues[i] && db::identEquals(log.columns[i].name, key)) return true;
        }
        return false;
    };
    const ReferenceGuard references = byServerMethod ? ReferenceGuard() : referencesBefore(db, removes);
    const OwnRowsGuard ownRows = byServerMethod ? OwnRowsGuard() : ownRowsBefore(db, written.writes);
    std::vector<int> logToView;
    for (const auto& c : log.columns) {
        int found = -1;
        for (std::size_t i = 0; i < view.columns.size(); ++i)
            if (db::identEquals(view.columns[i].name, c.name)) { found = int(i); break; }
        logToView.push_back(found);
    }
    ChangeLogStatements statements(def, view, logToView);
    const int autoInc = statements.autoIncColumn();
    // A server method's log stops at its first error: rows inserted alike go in one statement.
    const bool batchInserts = byServerMethod && maxErrors == 0 && autoInc < 0;
    std::vector<Value> params, next;
    for (std::uint32_t r = 0; r < log.rows.size(); ++r) {
        const wire::ChangeRow& row = log.rows[r];
        const ChangeLogStatements::Statement* st = nullptr;
        std::string message;
        std::uint32_t last = r;  // the last row this statement writes
        try {
            st = statements.statementFor(row, params);
            if (!st) continue;
            std::string text = st->text;
            if (batchInserts && row.kind == wire::UpdateKind::Insert) {
                while (last + 1 < log.rows.size() && last + 1 - r < kInsertBatchRows &&
                       log.rows[last + 1].kind == wire::UpdateKind::Insert &&
                       statements.statementFor(log.rows[last + 1], next) == st) {
                    params.insert(params.end(), next.begin(), next.end());
                    ++last;
                }
                text = insertRows(text, last - r + 1);
            }
            if (run(db, text, params) == 0) message = "记录不存在或已被其他用户修改";
        } catch (const std::exception& e) {
            message = e.what();
        }
        if (message.empty() && last > r) {
            // Each row inserted gets back the values the table gave the fields it left out.
            if (!st->defaulted.empty())
                for (std::uint32_t i = r; i <= last; ++i) {
                    wire::AppliedValues applied{logIndex, i, std::vector<wire::FieldValue>(logToView.size())};
                    statements.putDefaults(*st, applied.values);
                    result.changed.push_back(std::move(applied));
                }
            r = last;
            continue;
        }
        if (message.empty()) {
            if (row.kind == wire::UpdateKind::Insert && (autoInc >= 0 || !st->defaulted.empty())) {
                // The values the database assigned go back to the client.
                wire::AppliedValues applied{logIndex, r, std::vector<wire::FieldValue>(logToView.size())};
                statements.putDefaults(*st, applied.values);
                if (autoInc >= 0)
                    applied.values[std::size_t(autoInc)] =
                        Value(db.lastInsertId());
                result.changed.push_back(std::move(applied));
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
    if (users) {
        checkUsersWrite(db, before);
        keepPasswords(db, before);
    }
    references.verify();
    ownRows.verify();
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
        if (def.connection != first.connection) throw db::DbError("一次保存只能写入一个数据库");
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
    guardClientSql(sql);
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
    if (!q) throw db::DbError("找不到记录：没有指定关键字段");
    auto rs = select(databaseOf(def), q->sql, q->params);
    if (rs.rows.empty()) throw db::DbError("记录不存在或已被其他用户修改");
    for (std::size_t i = 0; i < request.columns.size(); ++i)
        for (std::size_t k = 0; k < rs.columns.size(); ++k)
            if (db::identEquals(rs.columns[k].name, request.columns[i].name)) out[i] = rs.rows[0][k];
    return out;
}

wire::CallResult DataModule::call(const wire::CallRequest& request) {
    auto it = methods_.find(lower(request.method));
    if (it == methods_.end()) throw db::DbError("服务器没有方法 " + request.method);
    if (!it->second.beforeLogin) requireLogin();
    wire::CallResult out;
    out.args = request.args;
    out.result = it->second.fn(out.args);
    return out;
}

void DataModule::methodConnectAct(std::vector<Value>& args, Value& result) {
    // DataBaseType, ServerName, DataBaseName (the account set), User, Password.
    if (args.size() < 3) throw db::DbError("ConnectAct 需要数据库类型、服务器名称和帐套");
    // A logged-in connection keeps its set: its user logged in there and nowhere else.
    if (loggedIn()) throw db::DbError("本连接已经登录了帐套，不能再连接其他帐套：请重新连接服务器");
    std::int64_t type = args[0].asInteger();
    const std::string accountNo = args[2].asText();
    // A listed set opens on the engine the list records, whatever type the client sends; an empty
    // database name on PostgreSQL is the link's own database.
    std::string database;
    if (isPlainAccountNo(accountNo) && std::filesystem::exists(context_.settings().accountListFile()))
        if (const auto listed = listedAccountSet(accountList(), accountNo)) {
            type = listed->engine;
            database = listed->database;
        }
    closeAccountSet();
    pgLink_.clear();
    dbFile_.clear();
    accountNo_ = isPlainAccountNo(accountNo) ? accountNo : std::string();
    if (type != kSqliteAccountSet) {
        const ServerSettings& settings = context_.settings();
        const std::string link =
            OpenSqlServerLink(settings.linkSettingsFile(), settings.linkScrambleKey, context_.linkPrompt(), context_.log(), database);
        if (link.empty()) {
            result = Value(-1);
            return;
        }
        db::ConnectionParts parts;
        db::ParseConnectionString(link, 0, parts);
        pgLink_ = link;
        dbFile_ = pgAccountSetPath(parts);
        result = Value(0);
        return;
    }
    if (!isPlainAccountNo(accountNo)) {
        context_.log().note("ConnectAct: invalid account set number '" + accountNo + "'");
        result = Value(-1);
        return;
    }
    dbFile_ = context_.settings().dataDir / accountNo / "QzData.mdb";
    result = Value(0);
}

Value DataModule::login(const std::string& code, const std::string& password) {
    db::Database& db = accountSet();
    const std::string host = wire::socketio::clientHostKey(peer_.address);
    // Every connection of the host waits for its turn; the attempt counts as failed until it is not.
    // An attempt beyond the host's queue is not counted; it is checked all the same, so that a
    // right password is never refused for what others guessed.
    LoginThrottle& throttle = context_.loginThrottle();
    const auto turn = throttle.attempt(host, code);
    const db::ResultSet user = db.query("select ID, uCode from AppUser where uCode = ?", {Value(code)});
    std::optional<std::string> hash;
    if (user.rows.size() == 1) hash = schema::passwordHash(db, user.rows[0][1].asText());
    // Unknown user, no password set and wrong password: the same work and the same answer.
    const bool ok = verifyPassword(password, hash ? *hash : unknownUserHash()) && hash;
    if (!ok) {
        // A wrong password waits its turn; one beyond the queue waits longer than the queue would.
        const auto step = std::chrono::milliseconds(context_.settings().loginFailureDelayMs);
        std::this_thread::sleep_until(turn ? *turn : std::chrono::steady_clock::now() + step * LoginThrottle::kBeyondQueueSteps);
        if (turn) throttle.failed(host, code);
        context_.log().note("Login failed: '" + code + "' from " + peer_.address + (turn ? "" : " (too many attempts)"));
        // A failed login ends the session it was tried on.
        userId_ = 0;
        userCode_.clear();
        return Value(0);
    }
    std::this_thread::sleep_until(throttle.rightPasswordTurn(host, code));
    if (turn) throttle.succeeded(host, code);
    userId_ = int(user.rows[0][0].asInteger());
    userCode_ = user.rows[0][1].asText();
    return Value(userId_);
}

}  // namespace qz::server
