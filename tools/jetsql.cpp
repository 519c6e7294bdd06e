// jetsql: runs Jet SQL against an account-set database from the command line, and creates the
// template databases.
//
//   jetsql --create FILE                       new account-set database
//   jetsql --create-accounts FILE              new account-list database
//   jetsql --db FILE -e SQL [-e SQL ...]       runs the statements in order on one connection
//   jetsql --db FILE --translate -e SQL ...    prints the SQLite text of each statement
//   jetsql --pg CONNECTION --create            new account set in an empty PostgreSQL database
//   jetsql --pg CONNECTION [--translate] -e SQL ...   the same on PostgreSQL
//
// CONNECTION is a connection string of the server's link ("Data Source=host:port;Initial
// Catalog=name;User ID=user;Password=..."; Integrated Security=SSPI logs in as this user).
//
// A select prints its rows (a header line, then TAB-separated fields); any other statement
// prints "OK n" with the number of rows it changed. The first error goes to standard error as
// "ERROR: message" and ends the run with exit code 1; usage errors exit with 2.
#include <cctype>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/db/Database.h"
#include "server/db/LinkConfig.h"
#include "server/db/ResultText.h"
#include "server/schema/PgTemplate.h"
#include "server/schema/Template.h"

namespace {

constexpr const char* kUsage =
    "usage: jetsql --create FILE\n"
    "       jetsql --create-accounts FILE\n"
    "       jetsql --db FILE [--translate] -e SQL [-e SQL ...]\n"
    "       jetsql --pg CONNECTION --create\n"
    "       jetsql --pg CONNECTION [--translate] -e SQL [-e SQL ...]\n";

constexpr int kPgConnectSeconds = 15;

// The database a run works on: a SQLite file, or a PostgreSQL database named by a connection string.
struct Target {
    std::string file, connection;
    std::unique_ptr<qz::db::Database> open() const {
        if (connection.empty()) return std::make_unique<qz::db::Database>(file);
        qz::db::ConnectionParts parts;
        if (!qz::db::ParseConnectionString(connection, 0, parts))
            throw qz::db::DbError("the connection string names no database (Initial Catalog)");
        return std::make_unique<qz::db::Database>(parts, kPgConnectSeconds);
    }
};

int usage(std::string_view problem) {
    std::cerr << "jetsql: " << problem << "\n" << kUsage;
    return 2;
}

int runStatements(const Target& target, bool translateOnly, const std::vector<std::string>& statements) {
    try {
        auto opened = target.open();
        qz::db::Database& db = *opened;
        for (const std::string& sql : statements) {
            if (translateOnly)
                std::cout << db.translate(sql) << "\n";
            else if (db.returnsRows(sql))
                std::cout << qz::db::formatResultSet(db.query(sql));
            else
                std::cout << qz::db::formatChangeCount(db.execute(sql));
            std::cout.flush();
        }
    } catch (const std::exception& e) {
        std::cerr << "ERROR: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int createOnPostgres(const Target& target) {
    try {
        auto db = target.open();
        qz::schema::createPgAccountSet(*db);
    } catch (const std::exception& e) {
        std::cerr << "ERROR: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int create(const std::string& file, bool accounts) {
    try {
        if (accounts)
            qz::schema::createAccountList(file);
        else
            qz::schema::createAccountSet(file);
    } catch (const std::exception& e) {
        std::cerr << "ERROR: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("no arguments");

    if (args[0] == "--create" || args[0] == "--create-accounts") {
        if (args.size() != 2) return usage(args[0] + " takes one file");
        return create(args[1], args[0] == "--create-accounts");
    }

    Target target;
    bool translateOnly = false, createPg = false;
    std::vector<std::string> statements;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--db" || a == "--pg" || a == "-e") {
            if (i + 1 >= args.size()) return usage(a + " needs a value");
            if (a == "--db" || a == "--pg") {
                if (!target.file.empty() || !target.connection.empty()) return usage("--db or --pg given twice");
                (a == "--db" ? target.file : target.connection) = args[++i];
            } else {
                statements.push_back(args[++i]);
            }
        } else if (a == "--translate") {
            translateOnly = true;
        } else if (a == "--create" && !target.connection.empty()) {
            createPg = true;
        } else {
            return usage("unknown argument " + a);
        }
    }
    if (target.file.empty() && target.connection.empty()) return usage("--db FILE or --pg CONNECTION is missing");
    if (createPg) {
        if (!statements.empty() || translateOnly) return usage("--create takes no statements");
        return createOnPostgres(target);
    }
    if (statements.empty()) return usage("no statement (-e SQL)");
    return runStatements(target, translateOnly, statements);
}
