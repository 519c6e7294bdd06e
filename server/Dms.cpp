#include "server/Dms.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "common/DateTime.h"
#include "common/DocumentReply.h"
#include "common/IniFile.h"
#include "common/PasswordHash.h"
#include "common/ReleaseSignature.h"
#include "common/Rights.h"
#include "common/SqlScript.h"
#include "server/AccountSets.h"
#include "server/BackupFiles.h"
#include "server/BillNumber.h"
#include "server/ClientReleases.h"
#include "server/DataClearing.h"
#include "server/SqlServerLink.h"
#include "server/StockImports.h"
#include "server/YearEndClosing.h"
#include "server/db/JetLexer.h"
#include "server/db/Maintenance.h"
#include "server/db/PgLink.h"
#include "server/db/SqliteEmitter.h"
#include "server/db/WriteConflict.h"
#include "server/documents/BillNumber.h"
#include "server/documents/DocumentCalls.h"
#include "server/documents/DocumentMessages.h"
#include "server/documents/DocumentStore.h"
#include "server/documents/DocumentTypes.h"
#include "server/documents/SaveRules.h"
#include "server/schema/GoodsDaySums.h"
#include "server/schema/LedgerMonthSums.h"
#include "server/schema/PasswordStore.h"

namespace qz::server {

using db::quoteText;

namespace {

std::string arg(const std::vector<Value>& args, std::size_t i) { return i < args.size() ? args[i].asText() : std::string(); }

// SaveDocument's header log (the fourth argument) inserts its row: the save creates a document.
bool savesNewDocument(const std::vector<Value>& args) {
    if (args.size() < 4) return false;
    try {
        const wire::ChangeLog header = wire::decodeChangeLog(args[3]);
        for (const auto& row : header.rows)
            if (row.kind == wire::UpdateKind::Insert) return true;
    } catch (const std::exception&) {
        // The save itself refuses a malformed log.
    }
    return false;
}

}  // namespace

std::string PadDigitRuns(const std::string& text, std::size_t width) {
    std::string out, run;
    auto flush = [&] {
        if (run.empty()) return;
        if (run.size() > width) run = run.substr(run.size() - width);
        out += std::string(width - run.size(), '0') + run;
        run.clear();
    };
    for (char c : text) {
        if (c >= '0' && c <= '9') run += c;
        else {
            flush();
            out += c;
        }
    }
    flush();
    return out;
}

TDatas::TDatas(ServerContext& context, PeerInfo peer) : DataModule(context, datasProviders(), std::move(peer)) {
    addMethod("GetAccounts", true, [this](std::vector<Value>&) { return getAccounts(); });
    addMethod("GetTableNames", false, [this](std::vector<Value>&) { return getTableNames(); });
    addMethod("CompactDatabase", false, [this](std::vector<Value>&) { return compactDatabase(); });
    addMethod("BackupData", false, [this](std::vector<Value>&) { return backupData(); });
    addMethod("GetMaxBillNo", false, [this](std::vector<Value>& args) {
        return getMaxBillNo(arg(args, 0), arg(args, 1), args.size() > 2 ? arg(args, 2) : arg(args, 0));
    });
    addMethod("GetNextID", false, [this](std::vector<Value>& args) { return getNextID(arg(args, 0), arg(args, 1)); });
    addMethod("SetPassword", false, [this](std::vector<Value>& args) {
        return setPassword(arg(args, 0), arg(args, 1), arg(args, 2));
    });
    addMethod("UsersWithPassword", false, [this](std::vector<Value>&) { return usersWithPassword(); });
    addMethod("CreateAccountSet", false, [this](std::vector<Value>& args) {
        return createAccountSet(arg(args, 0), arg(args, 1), arg(args, 2), args.size() > 3 ? args[3].asInteger() : kSqliteAccountSet);
    });
    addMethod("AccountSetManagementRefusal", false, [this](std::vector<Value>&) { return accountSetManagementRefusal(); });
    addMethod("DeleteAccountSet", false, [this](std::vector<Value>& args) { return deleteAccountSet(arg(args, 0), arg(args, 1)); });
    addMethod("GetClientVersion", true, [this](std::vector<Value>& args) {
        return Value(StoredClientVersion(accountList(), arg(args, 0)));
    });
    addMethod("DownloadClient", true, [this](std::vector<Value>& args) { return Value(StoredClientRelease(accountList(), arg(args, 0))); });
    addMethod("UploadClient", false, [this](std::vector<Value>& args) {
        if (!isAdministrator()) throw db::DbError("只有系统管理员(SYS)才能上传版本");
        requireAdministratorWithPassword();
        if (args.size() < 4 || args[3].type() != Value::Type::Blob) throw db::DbError("UploadClient 需要产品、文件名、版本和发布文件");
        // Every client is offered the stored release: one it would refuse is not stored.
        if (!VerifyPackedRelease(context_.settings().releasePublicKey, arg(args, 0), arg(args, 2), args[3].blob().bytes))
            throw db::DbError("上传的版本没有正确的发布签名，服务器没有保存：请用 qzsign 签名后再上传。");
        db::Database& accounts = accountList();
        prepareWrite(accounts);
        StoreClientRelease(accounts, arg(args, 0), arg(args, 1), arg(args, 2), args[3].blob());
        return Value(1);
    });
    addMethod("YearEndCheck", false, [this](std::vector<Value>&) { return yearEndCheck(); });
    addMethod("YearEndClose", false, [this](std::vector<Value>&) { return yearEndClose(); });
    addMethod("ClearData", false, [this](std::vector<Value>& args) {
        return clearData(args.size() > 0 && args[0].asBoolean(), args.size() > 1 && args[1].asBoolean());
    });
    addMethod("UpdateRequisitionTotals", false, [this](std::vector<Value>&) { return updateRequisitionTotals(); });
    addMethod("ImportOpeningStock", false, [this](std::vector<Value>& args) { return importOpeningStock(arg(args, 0)); });
    addMethod("SaveDocument", false, [this](std::vector<Value>& args) {
        const auto action = savesNewDocument(args) ? rights::DocumentAction::Create : rights::DocumentAction::Change;
        if (auto refusal = documentRefusal(arg(args, 0), action)) return *refusal;
        return documentCall(documents::callSaveDocument, args);
    });
    addMethod("AuditDocument", false, [this](std::vector<Value>& args) {
        const std::int64_t level = args.size() > 2 ? args[2].asInteger() + 1 : 0;
        if (auto refusal = documentRefusal(arg(args, 0), rights::DocumentAction::Audit, level)) return *refusal;
        return documentCall(documents::callAuditDocument, args);
    });
    addMethod("UnauditDocument", false, [this](std::vector<Value>& args) {
        if (auto refusal = documentRefusal(arg(args, 0), rights::DocumentAction::Unaudit)) return *refusal;
        return documentCall(documents::callUnauditDocument, args);
    });
    addMethod("DeleteDocument", false, [this](std::vector<Value>& args) {
        if (auto refusal = documentRefusal(arg(args, 0), rights::DocumentAction::Delete)) return *refusal;
        return documentCall(documents::callDeleteDocument, args);
    });
}

class TDatas::Documents : public documents::DocumentStore {
public:
    explicit Documents(TDatas& d) : d_(d) {}
    db::Database& database() override { return d_.accountSet(); }
    std::int64_t run(const std::string& sql, const std::vector<Value>& params) override {
        return d_.run(d_.accountSet(), sql, params);
    }
    void runDeferred(const std::string& sql, const std::vector<Value>& params) override {
        d_.runDeferred(d_.accountSet(), sql, params);
    }
    db::ResultSet select(const std::string& sql, const std::vector<Value>& params) override {
        return d_.select(d_.accountSet(), sql, params);
    }
    db::ResultSet selectHeld(const std::string& sql, const std::vector<Value>& params) override {
        return d_.selectHeld(d_.accountSet(), sql, params);
    }
    bool apply(const wire::ChangeLog& log, std::uint32_t index, wire::ApplyResult& result) override {
        return d_.applyLog(d_.accountSet(), log, index, result, 0, true);
    }
    std::string updateTableOf(const std::string& provider) const override {
        const ProviderDef* def = findProvider(datasProviders(), provider);
        return def ? std::string(def->updateTable) : std::string();
    }
    std::string userCode() const override { return d_.userCode(); }

private:
    TDatas& d_;
};

// SYS holds every right; another user the item rights his groups hold on the document's function.
// A refusal is the method's reply, as the method's own refusals are.
std::optional<Value> TDatas::documentRefusal(const std::string& headerTable, rights::DocumentAction action, std::int64_t level) {
    if (isAdministrator()) return std::nullopt;
    const auto held = functionRights(rights::documentFunction(headerTable));
    auto refusal = rights::documentRefusal(held.has_value(), held.value_or(rights::ItemRights{}), action, level);
    if (!refusal) return std::nullopt;
    context_.log().note("Document method refused to " + userCode() + ": " + headerTable + ": " + *refusal);
    wire::DocumentReply reply;
    reply.message = *refusal;
    return wire::encodeDocumentReply(reply);
}

// A call whose transaction lost to another writer's (a deadlock or serialization failure on
// PostgreSQL) wrote nothing: it is run again from its start, a few times; the engine's words go to
// the log, and the clerk sees a refusal only when every attempt lost.
Value TDatas::documentCall(Value (*method)(documents::DocumentStore&, const std::vector<Value>&), std::vector<Value>& args) {
    constexpr int kAttempts = 5;
    prepareWrite(accountSet());
    Documents store(*this);
    for (int attempt = 1;; ++attempt) {
        db::clearWriteConflict();
        Value result = method(store, args);
        if (!db::writeConflictSeen()) return result;
        wire::DocumentReply reply = wire::decodeDocumentReply(result);
        if (reply.ok) return result;
        context_.log().note("Document method " + arg(args, 0) + " lost to another writer (attempt " + std::to_string(attempt) +
                            "): " + reply.message);
        if (attempt < kAttempts) continue;
        reply.message = documents::message::kBusyRetry;
        return wire::encodeDocumentReply(reply);
    }
}

Value TDatas::getAccounts() {
    try {
        auto rs = accountList().query("select * from Act_QZSys");
        return Value(rs.rows.empty() ? -1 : 0);
    } catch (const std::exception&) {
        return Value(-1);
    }
}

Value TDatas::getTableNames() {
    std::vector<std::string> names;
    db::GetDbTableNames(accountSet(), names);
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : "|") + n;
    return Value(out);
}

Value TDatas::compactDatabase() {
    requireFunction("mnuCompact", "压缩数据库");
    if (!hasAccountSet()) throw db::DbError("没有连接帐套数据库，不能压缩");
    if (onDatabaseServer()) throw db::DbError("帐套在数据库服务器上，不是数据库文件，不能压缩");
    const auto file = dbFile();
    closeAccountSet();
    std::string failure;
    bool alone = context_.exclusively(file, 0, [&] {
        try {
            db::CompactAccessDatabase(file.string(), context_.settings().databasePassword);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!alone) throw db::DbError("帐套正被其他用户使用，不能压缩数据库");
    if (!failure.empty()) throw db::DbError(failure);
    return Value(1);
}

Value TDatas::backupData() {
    namespace fs = std::filesystem;
    requireFunction("mnuBackup", "备份数据");
    if (!hasAccountSet()) throw db::DbError("没有连接帐套数据库，不能备份");
    const auto turn = takeBackupTurn(dbFile());  // one backup of a set at a time: the next waits
    const ServerSettings& s = context_.settings();
    IniFile ini(s.backInfoIni().string());
    fs::path dir = ini.readString("Back", "Dir", s.defaultBackupDir().string());
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) {
        dir = s.defaultBackupDir();
        fs::create_directories(dir, ec);
        ini.writeString("Back", "Dir", dir.string());
    }
    std::vector<std::string> tables, lines;
    db::Database& db = accountSet();
    db::GetDbTableNames(db, tables);
    // The goods day sums and the ledger's month sums are made again by their triggers as a restore
    // inserts the documents and the ledger.
    std::erase_if(tables, [](const std::string& t) {
        return db::identEquals(t, schema::kGoodsDaySumsTable) || db::identEquals(t, schema::kLedgerMonthSumsTable);
    });
    {
        // One read transaction: every table as of one moment (no header without its lines).
        prepareWrite(db);
        db.beginRead();
        struct EndRead {
            db::Database& db;
            ~EndRead() {
                try { db.commit(); } catch (...) {}
            }
        } endRead{db};
        db::DatabaseScriptDataset dataset(db);  // its selects pass through the account set's command log
        for (const auto& t : tables) {
            const std::size_t before = lines.size();
            DumpTableAsSql(dataset, t, lines);
            // An empty table is emptied by the restore too: the set restored into keeps no rows
            // (its first rows, later documents) the backed-up set did not have.
            if (lines.size() == before && !isSkippedScriptTable(t)) lines.push_back("delete from " + t);
        }
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
    // The set's number in the name, and a file of its own: two backups in one second never share one.
    const std::string accountNo = !this->accountNo().empty() ? this->accountNo() : dbFile().parent_path().filename().string();
    fs::path written;
    try {
        written = SaveScriptAsNewFile(lines, dir / (std::string(stamp) + "_" + accountNo), "_备份数据.txt", kBackupFileMode);
    } catch (const std::exception& e) {
        context_.log().note(std::string("BackupData: ") + e.what());
        return Value(0);
    }
    const int keep = ini.readInteger("Back", "Keep", kDefaultBackupsKept);
    if (const int removed = pruneBackups(dir, accountNo, keep, written))
        context_.log().note("BackupData: " + std::to_string(removed) + " older backups of " + accountNo + " removed");
    return Value(1);
}

// Empties the chosen groups in one write transaction; only SYS may. Answers 1 after the commit.
Value TDatas::clearData(bool goods, bool business) {
    if (!isAdministrator()) throw db::DbError("只有系统管理员(SYS)才能清除数据");
    db::Database& db = accountSet();
    prepareWrite(db);
    db::Transaction tx(db);
    ClearDataTables(db, {goods, business}, [&](const std::string& sql) { run(db, sql); });
    tx.commit();
    return Value(1);
}

namespace {

// The server's date (local time) as a day serial at midnight.
double todaySerial() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return serialFromCivil({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday});
}

}  // namespace

SqlRunner TDatas::sqlRunner(db::Database& db) {
    return {[this, &db](const std::string& q) { return select(db, q); },
            [this, &db](const std::string& q, const std::vector<Value>& p) { run(db, q, p); },
            [&db](const std::string& name) { db.lockKey(name); }};
}

// The documents the closing would empty without their having been posted.
Value TDatas::yearEndCheck() {
    db::Database& db = accountSet();
    const SqlRunner sql = sqlRunner(db);
    return Value(CountUnauditedDocuments(sql, [&db](const std::string& table) {
        const db::TableInfo* info = db.table(table);
        return info && info->column("uFlag");
    }));
}

// Backs up, then carries the closing stock over in one write transaction while no other
// connection holds the set; compacts after the commit. Answers the number of opening documents.
Value TDatas::yearEndClose() {
    if (!isAdministrator()) throw db::DbError("只有系统管理员(SYS)才能年末结转");
    db::Database& db = accountSet();
    const SqlRunner sql = sqlRunner(db);
    OpeningStockPosted posted;
    bool empty = false;
    const bool alone = context_.exclusively(dbFile(), 1, [&] {
        if (backupData().asInteger() != 1) throw db::DbError("备份数据失败，没有年末结转：请检查服务器的备份目录");
        prepareWrite(db);
        db::Transaction tx(db);
        const std::vector<ClosingStock> stock = ReadClosingStock(sql);
        if (stock.empty()) {
            empty = true;
            return;
        }
        ClearDataTables(db, {false, true}, [this, &db](const std::string& q) { run(db, q); });
        posted = PostOpeningStock(stock, todaySerial() - 1, sql);
        tx.commit();
    });
    if (!alone) throw db::DbError("还有其他用户在使用本帐套，请他们退出后再年末结转");
    if (empty) throw db::DbError("没有业务数据，不能年结转！");
    try {
        compactDatabase();
    } catch (const std::exception& e) {
        context_.log().note(std::string("YearEndClose: compaction after the commit: ") + e.what());
    }
    return Value(posted.documents);
}

// The function whose holders may run a server routine; SYS always may.
void TDatas::requireFunction(std::string_view function, std::string_view caption) {
    if (isAdministrator() || holdsWindowRight(function)) return;
    throw db::DbError("没有“" + std::string(caption) + "”的权限");
}

// A counter of MaxBillNo is a document type's number prefix: drawn by those who may create such
// documents (the Insert right of the type's function).
void TDatas::requireCounterRight(const std::string& counter) {
    if (isAdministrator()) return;
    for (const auto& type : documents::documentTypes()) {
        if (!db::identEquals(type.prefix, counter)) continue;
        const auto held = functionRights(rights::documentFunction(type.headerTable));
        if (held && held->canInsert) return;
    }
    throw db::DbError("没有新增单据的权限，不能取单号：" + counter);
}

// 计算成本价格 of the stock summary: the requisitions' amounts from their lines, in one transaction.
Value TDatas::updateRequisitionTotals() {
    requireFunction("mnuBbCkkcHz", "库存总帐");
    db::Database& db = accountSet();
    prepareWrite(db);
    db::Transaction tx(db);
    const std::int64_t changed = UpdateRequisitionTotals(sqlRunner(db));
    tx.commit();
    return Value(changed);
}

// The goods' opening quantities as opening stock documents, every warehouse in one transaction;
// each document holds what a saved stock count must (warehouse and goods that exist, numbers in
// range), or none is made.
Value TDatas::importOpeningStock(const std::string& dateText) {
    requireFunction("mnuDataIn", "Excel数据导入");
    const auto serial = parseDateText(dateText);
    if (!serial) throw db::DbError("期初日期无效: " + dateText);
    db::Database& db = accountSet();
    prepareWrite(db);
    db::Transaction tx(db);
    Documents store(*this);
    const documents::DocumentType& count = *documents::findDocumentType("KCPDZB");
    const OpeningStockImported imported = ImportOpeningStock(sqlRunner(db), *serial, [&](std::int64_t id) {
        if (auto refusal = documents::storedValuesRefusal(store, count, id)) throw db::DbError("期初库存不能导入：" + *refusal);
    });
    tx.commit();
    return Value(imported.documents);
}

Value TDatas::getMaxBillNo(const std::string& prefix, const std::string& dateText, const std::string& counter) {
    requireCounterRight(counter);
    const auto serial = parseDateText(dateText);
    if (!serial) throw db::DbError("单号日期无效: " + dateText);
    db::Database& db = accountSet();
    prepareWrite(db);
    // Read and advance in one write transaction: two connections never draw one number.
    db::Transaction tx(db);
    const std::string number = DrawBillNumber(sqlRunner(db), prefix, *serial, counter);
    tx.commit();
    return Value(number);
}

Value TDatas::getNextID(const std::string& table, const std::string& keyColumn) {
    auto plain = [](const std::string& name) {
        if (name.empty() || name.size() > 64 || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
        for (char c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        return true;
    };
    if (!plain(table) || !plain(keyColumn)) throw db::DbError("无效的表名或字段名: " + table + "." + keyColumn);
    const std::string maxSql = "select Max(" + keyColumn + ")+1 from " + table;
    guardClientSql(maxSql);  // only what the client could read with its own SQL
    db::TableAccess writes;  // and a number only for a table the client may write
    writes.writes.push_back(table);
    guardClientAccess(writes);
    std::string counterKey = "ID:" + table;
    for (char& c : counterKey) c = char(std::toupper(static_cast<unsigned char>(c)));
    db::Database& db = accountSet();
    prepareWrite(db);
    // Max(key)+1, but never below a number handed out before: two clients that ask before either
    // has saved its row get different numbers.
    db::Transaction tx(db);
    db.lockKey(counterKey);
    auto rs = select(db, maxSql);
    std::int64_t next = rs.rows.empty() || rs.rows[0][0].isNull() ? 1 : rs.rows[0][0].asInteger();
    auto counter = select(db, "Select MaxNo from MaxBillNo where TableName=" + quoteText(counterKey));
    if (counter.rows.empty()) {
        run(db, "INSERT into MaxBillNo(TableName,MaxNo) VALUES (" + quoteText(counterKey) + "," + std::to_string(next + 1) + ")");
    } else {
        next = std::max(next, counter.rows[0][0].asInteger());
        run(db, "update MaxBillNo set MaxNo = " + std::to_string(next + 1) + " where TableName = " + quoteText(counterKey));
    }
    tx.commit();
    return Value(next);
}

Value TDatas::setPassword(const std::string& code, const std::string& oldPassword, const std::string& newPassword) {
    const bool own = db::identEquals(code, userCode());
    if (!own && !isAdministrator()) throw db::DbError("只有系统管理员可以设置其他用户的密码");
    db::Database& db = accountSet();
    auto rs = db.query("select uCode from AppUser where uCode = ?", {Value(code)});
    if (rs.rows.size() != 1) return Value(-1);
    const std::string user = rs.rows[0][0].asText();
    // One's own password needs the old one; the administrator sets another user's without it.
    if (own) {
        const auto hash = schema::passwordHash(db, user);
        if (!hash || !verifyPassword(oldPassword, *hash)) return Value(0);
    }
    prepareWrite(db);
    context_.log().note("SetPassword: the password of " + quoteText(user) + " is changed");
    schema::setPasswordHash(db, user, hashPassword(newPassword));
    return Value(1);
}

// The login codes that have a password set, one a line: the administrator's user list shows
// which users can log in, never a password or a hash.
Value TDatas::usersWithPassword() {
    if (!isAdministrator()) throw db::DbError("只有系统管理员可以查看用户的密码状态");
    std::string out;
    for (const auto& row : accountSet().query("select uCode from AppUserPassword where uHash is not null order by uCode").rows)
        out += row[0].asText() + "\n";
    return Value(out);
}

Value TDatas::accountSetManagementRefusal() {
    if (!isAdministrator()) return Value(std::string("只有系统管理员可以管理帐套"));
    try {
        requireAdministratorWithPassword();
    } catch (const db::DbError& e) {
        return Value(std::string(e.what()));
    }
    return Value(std::string());
}

// Creating a set is one step for the list and the set's database: the template is copied without
// overwriting a database that is there already (on PostgreSQL a new database is made), and a
// failed copy leaves no row.
Value TDatas::createAccountSet(const std::string& no, const std::string& name, const std::string& company,
                               std::int64_t engine) {
    if (!isAdministrator()) throw db::DbError("只有系统管理员可以管理帐套");
    requireAdministratorWithPassword();
    if (!isPlainAccountNo(no)) throw db::DbError("帐套代码只能由字母或数字组成");
    if (name.empty()) throw db::DbError("帐套名称不能为空");
    if (engine != kSqliteAccountSet && engine != kPostgresAccountSet) throw db::DbError("帐套的数据库类型无效");
    db::Database& list = accountList();
    prepareWrite(list);
    db::Transaction tx(list);
    if (!select(list, "select AccountNo from Act_QZSys where AccountNo = " + quoteText(no)).rows.empty())
        throw db::DbError("帐套代码已经存在: " + no);
    std::string database;
    std::optional<db::ConnectionParts> server;
    if (engine == kPostgresAccountSet) {
        server = databaseServerLink("postgres");
        IniFile ini(context_.settings().linkSettingsFile());
        database = pgAccountSetDatabase(db::ReadLinkSettings(ini, context_.settings().linkScrambleKey).databaseName, no);
    }
    run(list, "insert into Act_QZSys(CompanyCode,AccountNo,AccountName,CompanyName,DbType,DbName) values (" +
                  quoteText(kAccountCompanyCode) + "," + quoteText(no) + "," + quoteText(name) + "," + quoteText(company) +
                  "," + std::to_string(engine) + "," + (database.empty() ? std::string("NULL") : quoteText(database)) + ")");
    if (server) {
        try {
            createPgAccountSetDatabase(*server, database);
        } catch (const std::exception& e) {
            context_.log().note("CreateAccountSet " + no + ": " + e.what());
            throw db::DbError(std::string("新建帐套出错！") + e.what());
        }
        try {
            tx.commit();
        } catch (...) {
            dropPgDatabase(*server, database);
            throw;
        }
        try {
            clearPgBeingMade(*server, database);
        } catch (const std::exception& e) {
            context_.log().note("CreateAccountSet " + no + ": " + e.what());
        }
        return Value(1);
    }
    createSqliteAccountSet(no);
    tx.commit();
    return Value(1);
}

void TDatas::createSqliteAccountSet(const std::string& no) {
    namespace fs = std::filesystem;
    const ServerSettings& s = context_.settings();
    const fs::path folder = s.dataDir / no;
    const fs::path file = folder / "QzData.mdb";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!ec) fs::permissions(folder, kAccountSetFolderPerms, fs::perm_options::replace, ec);
    if (ec) throw db::DbError("新建帐套出错！" + ec.message());
    if (fs::exists(file)) return;
    if (!fs::exists(s.templateFile())) throw db::DbError("新建帐套出错！找不到帐套模板 " + s.templateFile().string());
    fs::copy_file(s.templateFile(), file, fs::copy_options::none, ec);
    if (!ec) fs::permissions(file, kAccountSetFilePerms, fs::perm_options::replace, ec);
    if (ec) {
        fs::remove(file);
        throw db::DbError("新建帐套出错！" + ec.message());
    }
    // The copy's administrator gets a salt of his own, not the template's.
    try {
        db::Database created(file.string());
        schema::ensurePasswordTable(created);
        schema::setPasswordHash(created, "SYS", hashPassword(""));
    } catch (const std::exception& e) {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix, ec);
        throw db::DbError(std::string("新建帐套出错！") + e.what());
    }
}

// The link to the database server, on `database`; refused when it does not open.
db::ConnectionParts TDatas::databaseServerLink(const std::string& database) {
    const ServerSettings& s = context_.settings();
    const std::string link = OpenSqlServerLink(s.linkSettingsFile(), s.linkScrambleKey, context_.linkPrompt(), context_.log(), database);
    db::ConnectionParts parts;
    if (link.empty() || !db::ParseConnectionString(link, 0, parts))
        throw db::DbError("不能连接数据库服务器：请在服务器上配置数据库连接（QzServer.ini 的 [Connection]）");
    return parts;
}

// A set is deleted by an administrator who has a password, with the password of the set's own
// administrator: the SYS of another set (the demo's, without a password) cannot delete sets. A
// set whose SYS has no password takes the empty one.
void TDatas::requireOwnAdministrator(const std::function<std::unique_ptr<db::Database>()>& open, const std::string& password) {
    std::optional<std::string> hash;
    try {
        const std::unique_ptr<db::Database> set = open();
        schema::ensurePasswordTable(*set);
        hash = schema::passwordHash(*set, "SYS");
    } catch (const std::exception& e) {
        context_.log().note("DeleteAccountSet: the set's administrator was not read: " + std::string(e.what()));
        throw db::DbError("删除帐套出错，不能读取该帐套的系统管理员资料！");
    }
    if (hash && !verifyPassword(password, *hash))
        throw db::DbError("删除帐套需要该帐套系统管理员(SYS)的密码，密码不正确！");
}

// Deleting removes only a direct child of the data folder (or the set's database on the database
// server), never one that a connection holds open; the row goes only when the set's database went.
Value TDatas::deleteAccountSet(const std::string& no, const std::string& password) {
    namespace fs = std::filesystem;
    if (!isAdministrator()) throw db::DbError("只有系统管理员可以管理帐套");
    requireAdministratorWithPassword();
    if (!isPlainAccountNo(no)) throw db::DbError("帐套代码只能由字母或数字组成");
    db::Database& list = accountList();
    if (const auto listed = listedAccountSet(list, no); listed && listed->engine == kPostgresAccountSet)
        return deletePgAccountSet(no, listed->database, password);
    const ServerSettings& s = context_.settings();
    const fs::path folder = s.dataDir / no;
    std::error_code ec;
    if (fs::weakly_canonical(folder, ec).parent_path() != fs::weakly_canonical(s.dataDir, ec))
        throw db::DbError("删除帐套出错！");
    const fs::path file = folder / "QzData.mdb";
    if (hasAccountSet() && fs::weakly_canonical(dbFile(), ec) == fs::weakly_canonical(file, ec))
        throw db::DbError("删除帐套出错，帐套正在使用！");
    if (fs::exists(file))  // else nothing of the set's own to protect
        requireOwnAdministrator([&] { return std::make_unique<db::Database>(file.string()); }, password);
    prepareWrite(list);
    db::Transaction tx(list);
    if (run(list, "delete from Act_QZSys where AccountNo = " + quoteText(no)) == 0)
        throw db::DbError("删除帐套出错，帐套不存在：" + no);
    // The folder is first renamed aside in one step: a removal that fails half-way then leaves
    // neither a listed set with half its files nor files that a new set of that number would adopt.
    const fs::path aside = s.dataDir / ("." + no + ".deleting");
    std::string failure;
    const bool alone = context_.exclusively(file, 0, [&] {
        fs::remove_all(aside, ec);
        if (fs::exists(folder)) fs::rename(folder, aside, ec);
        if (ec) failure = ec.message();
    });
    if (!alone) throw db::DbError("删除帐套出错，帐套正在使用！");
    if (!failure.empty()) throw db::DbError("删除帐套出错！" + failure);
    try {
        tx.commit();
    } catch (...) {
        fs::rename(aside, folder, ec);  // the row stays, so the folder comes back
        throw;
    }
    fs::remove_all(aside, ec);
    if (ec) context_.log().note("DeleteAccountSet: " + aside.string() + " was not removed: " + ec.message());
    return Value(1);
}

// As a folder: the database is renamed aside while no connection holds it, the row deleted, and
// the database dropped after the commit.
Value TDatas::deletePgAccountSet(const std::string& no, const std::string& listedDatabase, const std::string& password) {
    db::ConnectionParts parts = databaseServerLink(listedDatabase);
    const std::string database = parts.catalog;
    const std::filesystem::path place = pgAccountSetPath(parts);
    if (hasAccountSet() && dbFile() == place) throw db::DbError("删除帐套出错，帐套正在使用！");
    std::vector<std::string> databases;
    try {
        databases = db::ListPgDatabases(parts, kLinkTimeoutSeconds);
    } catch (const std::exception& e) {
        context_.log().note("DeleteAccountSet " + no + ": " + e.what());
        throw db::DbError("删除帐套出错，不能读取数据库服务器上的数据库！");
    }
    const bool present = std::find(databases.begin(), databases.end(), database) != databases.end();
    if (present) requireOwnAdministrator([&] { return std::make_unique<db::Database>(parts, kLinkTimeoutSeconds); }, password);
    db::Database& list = accountList();
    prepareWrite(list);
    db::Transaction tx(list);
    if (run(list, "delete from Act_QZSys where AccountNo = " + quoteText(no)) == 0)
        throw db::DbError("删除帐套出错，帐套不存在：" + no);
    std::string aside, failure;
    const bool alone = context_.exclusively(place, 0, [&] {
        if (!present) return;
        try {
            aside = renamePgDatabaseAside(parts, database);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    if (!alone) throw db::DbError("删除帐套出错，帐套正在使用！");
    if (!failure.empty()) {
        context_.log().note("DeleteAccountSet " + no + ": " + failure);
        throw db::DbError("删除帐套出错，数据库服务器上的数据库正在使用！");
    }
    try {
        tx.commit();
    } catch (...) {
        if (!aside.empty()) renamePgDatabase(parts, aside, database);
        throw;
    }
    if (!aside.empty()) try {
        dropPgDatabase(parts, aside);
    } catch (const std::exception& e) {
        context_.log().note("DeleteAccountSet: the database " + aside + " was not dropped: " + e.what());
    }
    return Value(1);
}

TDatasBb::TDatasBb(ServerContext& context, PeerInfo peer) : DataModule(context, datasBbProviders(), std::move(peer)) {}

}  // namespace qz::server
