// TDatas, the object of "XeuS.datas": every provider of the account set and the account list,
// and the remote methods of the clients.
#pragma once

#include <functional>
#include <memory>

#include "common/Rights.h"
#include "server/DataModule.h"
#include "server/YearEndClosing.h"

namespace qz::server {

namespace documents {
class DocumentStore;
}

class TDatas : public DataModule {
public:
    TDatas(ServerContext& context, PeerInfo peer);

private:
    Value getAccounts();
    Value getTableNames();
    Value compactDatabase();
    Value backupData();
    Value getMaxBillNo(const std::string& prefix, const std::string& dateText, const std::string& counter);
    Value getNextID(const std::string& table, const std::string& keyColumn);
    Value setPassword(const std::string& code, const std::string& oldPassword, const std::string& newPassword);
    Value usersWithPassword();
    // engine: kSqliteAccountSet or kPostgresAccountSet (AccountSets.h).
    Value createAccountSet(const std::string& accountNo, const std::string& name, const std::string& company, std::int64_t engine);
    void createSqliteAccountSet(const std::string& accountNo);
    db::ConnectionParts databaseServerLink(const std::string& database);
    // Why this session may not create, rename or delete account sets (empty: it may), asked before a
    // form is filled.
    Value accountSetManagementRefusal();
    Value deleteAccountSet(const std::string& accountNo, const std::string& password);
    Value deletePgAccountSet(const std::string& accountNo, const std::string& database, const std::string& password);
    void requireOwnAdministrator(const std::function<std::unique_ptr<db::Database>()>& open, const std::string& password);
    Value clearData(bool goods, bool business);
    SqlRunner sqlRunner(db::Database& db);
    Value yearEndCheck();
    void requireFunction(std::string_view function, std::string_view caption);
    void requireCounterRight(const std::string& counter);
    Value updateRequisitionTotals();
    Value importOpeningStock(const std::string& dateText);
    Value yearEndClose();

    std::optional<Value> documentRefusal(const std::string& headerTable, rights::DocumentAction action, std::int64_t level = 0);

    class Documents;  // the account set as the document methods see it
    Value documentCall(Value (*method)(documents::DocumentStore&, const std::vector<Value>&), std::vector<Value>& args);
};

// The identifier every row of the account list carries.
inline constexpr const char* kAccountCompanyCode = "6B1D2F0A-8C4E-4E57-9A3B-2D5F7C19E0A4";

// TDatasBb, the object of "XeuS.DatasBb": the report providers over its own connection's account
// set (after ConnectAct and a login on that connection).
class TDatasBb : public DataModule {
public:
    TDatasBb(ServerContext& context, PeerInfo peer);
};

// "0012" padded: every run of digits left-padded with zeros to width, or cut to its last digits.
std::string PadDigitRuns(const std::string& text, std::size_t width);

}  // namespace qz::server
