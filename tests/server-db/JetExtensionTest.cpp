// The loadable extension qzjet: a plain SQLite connection (and the sqlite3 shell) that loads it
// can check an account set's file and query its text columns in the server's order; without it
// both fail for want of the collation JET.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "server/db/Database.h"
#include "server/schema/Template.h"
#include "support/TempDir.h"

namespace qz::db {
namespace {

// Owns one raw connection to the account set's file, with none of the server's setup, so the
// collation JET is unknown until the test loads the extension into it; the destructor closes the
// handle.
struct Connection {
    sqlite3* db = nullptr;
    // The flags allow reading and writing but not creating, so a missing file makes the open fail
    // instead of making an empty database.
    explicit Connection(const std::string& path) { sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Connection() { sqlite3_close(db); }

    // The first column of every row as text, or the error message as the only element.
    std::vector<std::string> column(const char* sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        // A statement that fails to prepare yields its error text as the one element, so tests can
        // compare it with a one-element vector.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return {sqlite3_errmsg(db)};
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // A NULL value is returned as an empty string.
            out.emplace_back(t ? t : "");
        }
        // A failure while stepping replaces any rows already read, so a query that breaks partway
        // looks the same as one that fails to prepare.
        if (rc != SQLITE_DONE) out = {sqlite3_errmsg(db)};
        sqlite3_finalize(stmt);
        return out;
    }
};

// Each test gets a new account set. SetUp fills KH through the server's Database, which sorts with
// JET, and stores that order in serverOrder as the order the plain connection and the shell must
// reproduce.
class JetExtensionTest : public ::testing::Test {
protected:
    void SetUp() override {
        schema::createAccountSet(file);
        Database set(file);
        const char* names[] = {"张三", "apple", "李四", "Banana", "APPLE", "王五", "\xF0\x9F\x98\x80", "banana split", "编号2", "编号10"};
        // IDs run from 100 to 109, giving codes K100 to K109.
        int id = 100;
        for (const char* name : names) {
            const std::string n = std::to_string(id++);
            set.execute("insert into KH(ID,BH,MC) values(" + n + ",'K" + n + "','" + name + "')");
        }
        // The ID tie-break fixes the order of names equal under the collation, such as "apple" and
        // "APPLE", so the other connections must return the same sequence.
        for (const Row& row : set.query("select MC from KH where MC is not null order by MC, ID").rows) serverOrder.push_back(row[0].asText());
        ASSERT_EQ(serverOrder.size(), std::size(names) + 1);  // and the seed's walk-in customer
    }

    // Declared before file, so dir is constructed first and file can be taken from it.
    testing::TempDir dir{"qzjet"};
    std::string file = dir.file("QzData.mdb");
    std::vector<std::string> serverOrder;
};

TEST_F(JetExtensionTest, PlainConnectionChecksAndQueriesAfterLoadingIt) {
    Connection plain(file);
    ASSERT_NE(plain.db, nullptr);
    // Before loading, the collation named in the schema cannot be found.
    EXPECT_EQ(plain.column("pragma integrity_check"), std::vector<std::string>{"no such collation sequence: JET"})
        << "the fault the extension mends";

    // Extension loading is off on a new connection and has to be enabled first.
    ASSERT_EQ(sqlite3_enable_load_extension(plain.db, 1), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_free is called whether or not the load set an error, and freeing a null pointer does
    // nothing.
    ASSERT_EQ(sqlite3_load_extension(plain.db, QZ_JET_EXTENSION, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);

    EXPECT_EQ(plain.column("pragma integrity_check"), std::vector<std::string>{"ok"});
    EXPECT_EQ(plain.column("select MC from KH where MC is not null order by MC, ID"), serverOrder)
        << "the shell sorts as the server does";
    // Both "apple" and "APPLE" match, so the count is 2.
    EXPECT_EQ(plain.column("select count(*) from KH where MC = 'APPLE'"), std::vector<std::string>{"2"})
        << "equality ignores case";
    // Values equal under JET count once: "apple" and "APPLE" merge, so the count is one less than
    // the number of names.
    EXPECT_EQ(plain.column("select count(distinct MC) from KH"), std::vector<std::string>{std::to_string(serverOrder.size() - 1)});
    EXPECT_EQ(plain.column("select jet_year('2024-03-05')"), std::vector<std::string>{"2024"}) << "our functions too";
}

TEST_F(JetExtensionTest, TheSqliteShellLoadsItByItsShortName) {
    // The test is skipped when no sqlite3 shell is on the PATH.
    if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 shell";
    std::string shortName = QZ_JET_EXTENSION;
    // Drops the last three characters, which assumes the path ends in ".so".
    shortName.erase(shortName.size() - 3);  // without ".so", as the README writes it
    // Each shell argument is single-quoted; stderr is joined to stdout so a failed load shows up
    // in the compared output.
    const std::string command = "sqlite3 '" + file + "' '.load " + shortName + "' 'pragma integrity_check;' " +
                                "'select MC from KH where MC is not null order by MC, ID;' 2>&1";
    // pclose is the deleter, so the pipe is closed on every exit from the test.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe.get())) out += buf;
    // The shell prints the integrity check's "ok", then one name per line in the server's order.
    std::string expected = "ok\n";
    for (const std::string& name : serverOrder) expected += name + "\n";
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace qz::db
