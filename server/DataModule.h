// The server object of one client connection: its account-set database (opened after
// ConnectAct, at the first request), the account list, its providers, its open cursors, the
// login that gates everything but the account list and the login itself, and its remote methods.
// TDatas and TDatasBb differ in their providers and methods only.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "common/Rights.h"
#include "server/MasterReferences.h"
#include "server/OwnRowsGuard.h"
#include "server/ProviderCatalog.h"
#include "server/ProviderEngine.h"
#include "server/ServerContext.h"
#include "server/ServerObject.h"
#include "server/db/Database.h"
#include "server/db/JetTableAccess.h"

namespace qz::server {

class DataModule : public ServerObject {
public:
    DataModule(ServerContext& context, std::span<const ProviderDef> providers, PeerInfo peer);
    ~DataModule() override;

    wire::DataPacket getRecords(const wire::GetRecordsRequest& request) override;
    wire::DataPacket fetchNext(std::uint32_t cursorId, std::int32_t count) override;
    void closeCursor(std::uint32_t cursorId) override;
    std::int64_t execute(const wire::ExecuteRequest& request) override;
    wire::ApplyResult applyUpdates(const wire::ApplyRequest& request) override;
    wire::CallResult call(const wire::CallRequest& request) override;
    wire::BatchResult executeBatch(const wire::BatchRequest& request) override;
    std::vector<Value> fetchBlobs(const wire::FetchBlobsRequest& request) override;
    wire::DataPacket fetchPiece(std::uint32_t cursorId, std::size_t maxBytes) override;
    void idle() override;
    // The client has gone: the running statement of either database stops (thread-safe).
    void interrupt() override;

    // The bounds of RequestLimits, applied by GuardedObject around every request.
    // Between requests: the next rows a cursor reads start a new statement clock.
    void pauseClocks();
    // A cursor was opened or read: it becomes the most recently used, and beyond the limit of
    // open cursors the least recently used closes (its next fetch fails).
    void cursorUsed(std::uint32_t cursorId);
    // Cursors whose snapshot is older than the hold time read their rest into memory, within the
    // connection's memory bound, and end their statements: the WAL can be checkpointed again.
    void releaseOldSnapshots();

    bool loggedIn() const override { return userId_ > 0; }
    const std::string& userCode() const { return userCode_; }

protected:
    using Method = std::function<Value(std::vector<Value>& args)>;
    // A remote method by name (compared ignoring case); `beforeLogin` lets it run before a login.
    void addMethod(std::string name, bool beforeLogin, Method method);

    db::Database& accountSet();    // Cn: opened at the first use after ConnectAct
    db::Database& accountList();   // conAccounts
    void closeAccountSet();
    bool hasAccountSet() const { return !dbFile_.empty(); }
    const std::filesystem::path& dbFile() const { return dbFile_; }
    // The number of the set ConnectAct named (on either engine); empty before.
    const std::string& accountNo() const { return accountNo_; }
    // The account set lives in a PostgreSQL database (the account list records it so, or a set not
    // listed was asked for with a database type other than 0); dbFile() then names it as
    // "/postgresql:/<server>/<database>/QzData.mdb" (pgAccountSetPath) and is no file.
    bool onDatabaseServer() const { return !pgLink_.empty(); }
    void requireLogin() const;
    // The account list is the whole server's (its sets and the client release): written only by a
    // SYS who has a password.
    void requireAccountListWrite(const ProviderDef& def);
    // Creating a set and uploading a client release act for every set of the server: the demo
    // set's administrator, who has no password, must set one first.
    void requireAdministratorWithPassword();
    // Before writing on a database: open cursors on it read their rest, so that no read snapshot
    // stands in the way of the write.
    void prepareWrite(db::Database& db);
    bool isAdministrator() const;
    // Client SQL: refused when it names the password table or writes a table no right of the user
    // grants (ClientSqlGuard); answers what it reads and writes.
    db::TableAccess guardClientSql(const std::string& sql);
    // byServerMethod: the write is a server method's own (a document save applying its change
    // logs to its document tables), which the business-table guard does not stop.
    void guardClientAccess(const db::TableAccess& access, bool byServerMethod = false);
    bool holdsWindowRight(std::string_view window);
    // The item rights the user's groups hold on a function (menu-item name), merged; none when no
    // group of his holds it. Asked for users other than SYS.
    std::optional<rights::ItemRights> functionRights(std::string_view function);
    // A client statement that writes AppUser runs between these two (in a transaction): a user
    // other than SYS may not change or delete SYS's row, and the old password column stays empty.
    bool writesUsers(const db::TableAccess& access, const db::Database& db) const;
    struct UsersBefore {
        std::string administratorRow;  // empty for SYS himself
        std::vector<std::pair<std::int64_t, std::string>> codes;  // ID and login code of every user
        std::vector<std::pair<std::string, std::string>> hashes;  // login code and password hash
    };
    UsersBefore usersBefore(db::Database& db);
    std::string administratorRow(db::Database& db);
    // After each statement: SYS's row is SYS's, the old password column stays empty and no two
    // users share a login code, in any letter case (refused otherwise).
    void checkUsersWrite(db::Database& db, const UsersBefore& before);
    // After the write (a statement, a batch, a change log): each password hash stays with the user
    // who had it, by his ID, under his code of now; a deleted user's goes, and a new user, whatever
    // his code, has none until one is set. SYS keeps his.
    void keepPasswords(db::Database& db, const UsersBefore& before);

    // Before a write of a user other than SYS that may take master rows away (`removes`): the
    // guard that refuses it afterwards when a row gone is still named. Empty for SYS.
    ReferenceGuard referencesBefore(db::Database& db, const ReferenceGuard::RemovesKeys& removes);
    // Before a write of a user other than SYS to tables each user keeps his own rows of: the guard
    // that refuses it afterwards when another user's rows changed. Empty for SYS.
    OwnRowsGuard ownRowsBefore(db::Database& db, const std::vector<std::string>& written);

    // The statement into the command log, through its guard (raised when refused); the account
    // set's connection does it for each statement it runs.
    void logStatement(const db::Database& db, const std::string& sql);
    // Runs a statement of this object's own through the command log and its guard.
    std::int64_t run(db::Database& db, const std::string& sql, const std::vector<Value>& params = {});
    void runDeferred(db::Database& db, const std::string& sql, const std::vector<Value>& params = {});
    db::ResultSet select(db::Database& db, const std::string& sql, const std::vector<Value>& params = {});
    db::ResultSet selectHeld(db::Database& db, const std::string& sql, const std::vector<Value>& params = {});

    // Applies one change log inside the caller's transaction, as an apply request does; false when
    // more rows failed than maxErrors allows.
    bool applyLog(db::Database& db, const wire::ChangeLog& log, std::uint32_t logIndex, wire::ApplyResult& result,
                  std::int32_t maxErrors, bool byServerMethod = false);

    ServerContext& context_;

private:
    struct OpenCursor;
    struct ViewKey;

    const ProviderDef& provider(const std::string& name) const;
    db::Database& databaseOf(const ProviderDef& def);
    const std::vector<std::string>& persistentFields(const ProviderDef& def);
    ProviderView viewFor(const ProviderDef& def, const std::string& sql);
    wire::DataPacket readPacket(OpenCursor& cursor, std::int32_t count, std::size_t maxBytes = SIZE_MAX);
    void readRestIntoMemory(OpenCursor& cursor);
    std::string closedCursorMessage(std::uint32_t cursorId) const;
    wire::DataPacket nextPacket(OpenCursor& cursor, std::uint32_t cursorId, std::int32_t count);
    std::string sqlFor(const ProviderDef& def, const std::string& commandText) const;

    void methodConnectAct(std::vector<Value>& args, Value& result);
    Value login(const std::string& code, const std::string& password);

    std::span<const ProviderDef> providers_;
    PeerInfo peer_;
    std::filesystem::path dbFile_;
    std::string pgLink_;  // the link's connection string; empty: the SQLite file dbFile_
    std::string accountNo_;
    std::unique_ptr<db::Database> cn_;
    std::unique_ptr<db::Database> accounts_;
    std::mutex databasesMutex_;  // cn_ and accounts_ are set under it, and interrupt() reads them
    void setDatabase(std::unique_ptr<db::Database>& slot, std::unique_ptr<db::Database> database);
    std::map<std::uint32_t, std::unique_ptr<OpenCursor>> cursors_;
    std::uint32_t nextCursor_ = 1;
    std::uint32_t lastCursor_ = 0;  // the cursor whose next packet idle() reads ahead
    std::uint64_t useTick_ = 0;     // orders the cursors by their last use
    std::map<std::uint32_t, std::string> closedCursors_;  // closed by the server: why, by id
    std::map<std::string, std::vector<std::string>> persistent_;  // by provider name, lower case
    std::map<std::string, std::string> filters_;                   // SetFilter, by query name
    struct MethodEntry {
        bool beforeLogin;
        Method fn;
    };
    std::map<std::string, MethodEntry> methods_;  // lower-case names
    int userId_ = 0;
    std::string userCode_;
};

}  // namespace qz::server
