// qzcall: a client of the transport for tests and benchmarks.
//
//   qzcall --host H --port P [--progid ID] [--dbtype N] [--account NO] [--user CODE --password PW] ACTION...
//
// --account NO calls ConnectAct (database type N, 0 unless given; 1: the server's database-server
// link of QzServer.ini) first; --user then logs in. Actions run in order on one
// connection:
//   --accounts                    the rows of dspAccounts
//   --open PROVIDER [--sql TEXT]  the rows of a provider (its stored SQL, or TEXT)
//   --exec PROVIDER TEXT          executes TEXT and prints "OK n"
//   --call METHOD [ARG ...]       calls a remote method and prints its result
// Rows print as jetsql prints them, each packet as it arrives. An error prints "ERROR: message" on standard error and ends
// the run with exit code 1; usage errors exit with 2.
#include <iostream>
#include <string>
#include <vector>

#include "common/RemoteConnection.h"
#include "server/db/ResultText.h"

namespace {

constexpr const char* kUsage =
    "usage: qzcall --host H --port P [--progid ID] [--dbtype N] [--account NO] [--user CODE --password PW] ACTION...\n"
    "  actions: --accounts | --open PROVIDER [--sql TEXT] | --exec PROVIDER TEXT | --call METHOD [ARG ...]\n";

int usage(const std::string& problem) {
    std::cerr << "qzcall: " << problem << "\n" << kUsage;
    return 2;
}

// Prints the rows of an all-rows request as their pieces arrive: the header with the first.
void printRows(qz::wire::RemoteConnection& c, const qz::wire::GetRecordsRequest& r) {
    std::vector<qz::db::ResultColumn> columns;
    bool first = true;
    c.getRecords(r, [&](qz::wire::DataPacket& piece) {
        if (first) {
            for (const auto& col : piece.columns) columns.push_back({col.name, col.kind, col.size, {}, {}});
            std::cout << qz::db::formatResultHeader(columns);
            first = false;
        }
        std::cout << qz::db::formatResultRows(columns, piece.rows);
    });
    std::cout.flush();
}

bool isOption(const std::string& a) { return a.rfind("--", 0) == 0; }

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    qz::wire::RemoteConnection c;
    std::string account, user, password;
    bool haveUser = false;
    int dbType = 0;
    std::size_t i = 0;
    auto value = [&](const std::string& opt) -> std::string {
        if (i + 1 >= args.size()) throw std::invalid_argument(opt + " needs a value");
        return args[++i];
    };
    try {
        for (; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--host") c.setHost(value(a));
            else if (a == "--port") c.setPort(static_cast<std::uint16_t>(std::stoi(value(a))));
            else if (a == "--progid") c.setServerName(value(a));
            else if (a == "--account") account = value(a);
            else if (a == "--dbtype") dbType = std::stoi(value(a));
            else if (a == "--user") { user = value(a); haveUser = true; }
            else if (a == "--password") password = value(a);
            else break;
        }
    } catch (const std::exception& e) {
        return usage(e.what());
    }
    if (i >= args.size()) return usage("no action");

    try {
        c.open();
        if (!account.empty()) {
            auto r = c.call("ConnectAct", {qz::Value(dbType), qz::Value(""), qz::Value(account), qz::Value(""), qz::Value("")});
            if (r.result.asInteger() != 0) throw std::runtime_error("ConnectAct refused account set " + account);
        }
        if (haveUser && c.call("Login", {qz::Value(user), qz::Value(password)}).result.asInteger() <= 0)
            throw std::runtime_error("login failed for " + user);
        for (; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--accounts") {
                printRows(c, {"dspAccounts", "", {}, -1});
            } else if (a == "--open") {
                if (i + 1 >= args.size()) return usage("--open needs a provider");
                qz::wire::GetRecordsRequest r{args[++i], "", {}, -1};
                if (i + 1 < args.size() && args[i + 1] == "--sql") {
                    if (i + 2 >= args.size()) return usage("--sql needs a text");
                    r.commandText = args[i + 2];
                    i += 2;
                }
                printRows(c, r);
            } else if (a == "--exec") {
                if (i + 2 >= args.size()) return usage("--exec needs a provider and a text");
                qz::wire::ExecuteRequest r{args[i + 1], args[i + 2], {}};
                i += 2;
                std::cout << qz::db::formatChangeCount(c.execute(r));
            } else if (a == "--call") {
                if (i + 1 >= args.size()) return usage("--call needs a method");
                std::string method = args[++i];
                std::vector<qz::Value> callArgs;
                while (i + 1 < args.size() && !isOption(args[i + 1])) callArgs.emplace_back(args[++i]);
                auto r = c.call(method, callArgs);
                std::cout << (r.result.isNull() ? std::string("NULL") : r.result.asText()) << "\n";
            } else {
                return usage("unknown action " + a);
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "ERROR: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
