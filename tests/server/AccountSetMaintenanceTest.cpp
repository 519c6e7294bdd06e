// Compaction, backups and the locks of account sets, on a server in process: a failed or killed
// compaction never leaves a set that cannot be logged in to, work held on one set never stops
// logins to another, backups of one second never share a file, and a backup restores to the
// same rows.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "ServerFixture.h"
#include "common/AnsiTextFile.h"
#include "common/DateTime.h"
#include "server/db/Database.h"
#include "server/db/Maintenance.h"

namespace qz::server::testing {
namespace {

namespace fs = std::filesystem;

class AccountSetMaintenanceTest : public ServerFixture {
protected:
    fs::path setFile(const std::string& no) const { return root_ / "data" / no / "QzData.mdb"; }
    static std::string bzOfCustomer1(wire::RemoteConnection& c) {
        const wire::DataPacket p = open(c, "pTmp", "select BZ from KH where ID=1");
        return p.rows.empty() ? std::string("(no row)") : p.rows[0][0].asText();
    }
};

struct CompactionHookReset {
    ~CompactionHookReset() { db::SetCompactionStepHook({}); }
};

// A compaction of 001 is held at its first step by the test: logins to 002 go on, a login to 001
// waits for the compaction and then finds its rows (one lock for all sets made them all wait).
TEST_F(AccountSetMaintenanceTest, LoginsToOtherSetsGoOnWhileOneSetCompacts) {
    addAccountSet("002");
    const fs::path compacted = setFile("001");
    auto compactor = login();
    exec(*compactor, "update KH set BZ='kept' where ID=1");

    std::promise<void> entered, letGo;
    std::shared_future<void> released = letGo.get_future().share();
    CompactionHookReset reset;
    db::SetCompactionStepHook([&](std::string_view step) {
        if (step != "copy") return;
        entered.set_value();
        released.wait();
    });
    std::future<std::int64_t> compaction;
    std::future<std::unique_ptr<wire::RemoteConnection>> other, same;
    // Lets the compaction go however the test ends, before the futures are waited for.
    struct LetGo {
        std::promise<void>& letGo;
        bool done = false;
        void now() {
            if (!done) letGo.set_value();
            done = true;
        }
        ~LetGo() { now(); }
    } end{letGo};
    compaction = std::async(std::launch::async, [&] {
        return compactor->call("CompactDatabase", {Value(""), Value("")}).result.asInteger();
    });
    entered.get_future().wait();

    other = std::async(std::launch::async, [&] { return login("XeuS.datas", "002"); });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the login to 002 waited for 001";
    auto onOther = other.get();
    EXPECT_EQ(open(*onOther, "pKh").rows.size(), 1u);

    same = std::async(std::launch::async, [&] { return login("XeuS.datas", "001"); });
    for (int i = 0; i < 6000 && app_->context().waitingCount(compacted) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(app_->context().waitingCount(compacted), 1);
    EXPECT_EQ(same.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

    end.now();
    EXPECT_EQ(compaction.get(), 1);
    auto onCompacted = same.get();
    EXPECT_EQ(bzOfCustomer1(*onCompacted), "kept");
    EXPECT_EQ(app_->context().waitingCount(compacted), 0);
}

TEST_F(AccountSetMaintenanceTest, AFailedRenameLeavesTheSetWholeForTheNextLogin) {
    auto c = login();
    exec(*c, "update KH set BZ='before compaction' where ID=1");
    CompactionHookReset reset;
    const fs::path copy = root_ / "data" / "001" / "db1.mdb";
    // The copy vanishes just before it is renamed over the database: the rename itself fails.
    db::SetCompactionStepHook([&](std::string_view step) {
        if (step == "replace") fs::remove(copy);
    });

    EXPECT_NE(errorOf([&] { c->call("CompactDatabase", {Value(""), Value("")}); }).find("db1.mdb"), std::string::npos);

    c.reset();
    EXPECT_TRUE(fs::exists(setFile("001")));
    auto again = login();
    EXPECT_EQ(bzOfCustomer1(*again), "before compaction");
}

// An earlier version, stopped between its two renames, left the set without QzData.mdb: every
// login failed, also after a restart. The start puts the original back and says so.
TEST_F(AccountSetMaintenanceTest, AServerStartRepairsASetLeftBetweenTwoRenames) {
    {
        auto c = login();
        exec(*c, "update KH set BZ='kept' where ID=1");
    }
    const fs::path folder = root_ / "data" / "001";
    restart([&] {
        fs::rename(folder / "QzData.mdb", folder / "QzData.$$$");
        fs::copy_file(folder / "QzData.$$$", folder / "db1.mdb");
    });

    EXPECT_NE(app_->context().log().text().find("Account set 001: QzData.mdb was missing: put back QzData.$$$"),
              std::string::npos)
        << app_->context().log().text();
    auto c = login();
    EXPECT_EQ(bzOfCustomer1(*c), "kept");
    EXPECT_FALSE(fs::exists(folder / "QzData.$$$"));
    EXPECT_FALSE(fs::exists(folder / "db1.mdb"));
}

// Live sets were drwxr-xr-x / -rw-r--r--, their file holding the password hashes: new sets, their
// logs and compacted copies are the server's user's only, and older sets become so at the start.
TEST_F(AccountSetMaintenanceTest, SetFoldersAndFilesAreTheServersUsersOnly) {
    const fs::perms folderMode = fs::perms::owner_all, fileMode = fs::perms::owner_read | fs::perms::owner_write;
    auto expectOwnerOnly = [&](const std::string& no) {
        const fs::path folder = root_ / "data" / no;
        EXPECT_EQ(fs::status(folder).permissions(), folderMode) << no;
        int files = 0;
        for (const auto& e : fs::directory_iterator(folder)) {
            EXPECT_EQ(e.status().permissions(), fileMode) << e.path();
            ++files;
        }
        EXPECT_GT(files, 0) << no;
    };
    auto admin = login();
    ASSERT_EQ(admin->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    ASSERT_EQ(admin->call("CreateAccountSet", {Value("002"), Value("二号"), Value("")}).result.asInteger(), 1);
    expectOwnerOnly("002");
    {
        auto c = login("XeuS.datas", "002");
        exec(*c, "update KH set BZ='open' where ID=1");
        expectOwnerOnly("002");  // with its log files
        ASSERT_EQ(c->call("CompactDatabase", {Value(""), Value("")}).result.asInteger(), 1);
    }
    expectOwnerOnly("002");

    restart([&] {
        fs::permissions(root_ / "data" / "001", fs::perms(0755), fs::perm_options::replace);
        fs::permissions(setFile("001"), fs::perms(0644), fs::perm_options::replace);
    });
    expectOwnerOnly("001");
    auto again = connect();
    ASSERT_EQ(again->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
    EXPECT_GT(again->call("Login", {Value("SYS"), Value("pw")}).result.asInteger(), 0) << "the set still opens";
}

std::string fileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string stampOf(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
    return stamp;
}

TEST_F(AccountSetMaintenanceTest, BackupsInOneSecondWriteDistinctCompleteFiles) {
    addAccountSet("002");
    const fs::path dir = root_ / "backup";
    fs::create_directories(dir);
    std::ofstream(root_ / "BackInfo.ini") << "[Back]\nKeep=0\n";  // every backup kept: this is about names
    // Files already there under the names the next two minutes' backups of 001 would take first.
    const std::time_t now = std::time(nullptr);
    std::set<fs::path> squatters;
    for (int s = 0; s < 120; ++s) {
        const fs::path file = dir / (stampOf(now + s) + "_001_备份数据.txt");
        std::ofstream(file) << "squatter";
        squatters.insert(file);
    }

    std::vector<std::future<std::int64_t>> answers;
    for (const char* no : {"001", "002", "001"})
        answers.push_back(std::async(std::launch::async, [this, no] {
            auto c = login("XeuS.datas", no);
            return c->call("BackupData", {Value("")}).result.asInteger();
        }));
    for (auto& a : answers) EXPECT_EQ(a.get(), 1);

    std::vector<fs::path> written;
    for (const auto& e : fs::directory_iterator(dir))
        if (!squatters.count(e.path())) written.push_back(e.path());
    ASSERT_EQ(written.size(), 3u);
    int of001 = 0, of002 = 0;
    const std::string reference = fileBytes(written[0]);
    for (const fs::path& file : written) {
        const std::string name = file.filename().string();
        of001 += name.find("_001_") != std::string::npos;
        of002 += name.find("_002_") != std::string::npos;
        EXPECT_TRUE(name.ends_with("_备份数据.txt")) << name;
        // Every file whole: the sets are copies of one template, so the scripts are the same.
        EXPECT_EQ(fileBytes(file), reference) << name;
    }
    EXPECT_EQ(of001, 2);
    EXPECT_EQ(of002, 1);
    EXPECT_NE(reference.find("delete from KH\r\n"), std::string::npos);
    for (const fs::path& file : squatters) ASSERT_EQ(fileBytes(file), "squatter") << file;
}

// Values a backup used to change: characters outside GBK, blanks at either end, control
// characters, line breaks inside a text (also thousands of them), NUL, empty text beside Null,
// floats that need all their digits, large integers, dates with and without a time, every byte
// in a BLOB.
constexpr const char* kAwkwardTable =
    "create table Odd(ID INTEGER, T VARCHAR(50), C CHAR(10), M LONGTEXT, B BLOB, RQ DATE TEXT, SJ TIME TEXT, "
    "ZT BOOLEAN NOT NULL DEFAULT 0, DJ FLOAT, JE CURRENCY REAL, N INTEGER)";

std::vector<std::vector<Value>> awkwardRows() {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    const double jan31At10 = serialFromCivil({2024, 1, 31, 10, 5, 9});
    const double feb29 = serialFromCivil({2024, 2, 29, 0, 0, 0});
    std::string manyLines;  // a memo of thousands of line breaks and tabs
    for (int i = 0; i < 3000; ++i) manyLines += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\t\t\n");
    return {
        {Value(1), Value("\xF0\x9F\x98\x80 \xF0\xA0\x80\x80\xE3\x90\x80 \xE0\xB8\x81 €"), Value("  x  "),
         Value("line 1\r\nline 2\n\rend\ttab "), Value(Blob{everyByte}), Value(DateTime{jan31At10}), Value("08:30:00"),
         Value(true), Value(0.1 + 0.2), Value(1234567.89), Value(std::int64_t{9007199254740993})},
        {Value(2), Value(""), Value(), Value(std::string("a\0b", 3)), Value(Blob{}), Value(DateTime{feb29}), Value(),
         Value(false), Value(1.0 / 3), Value(-1e-7), Value(-5)},
        {Value(3), Value("'quoted' \x01\x1F\x7F \xEE\x9E\x8D"), Value("\t"), Value(""), Value(), Value(), Value(),
         Value(false), Value(1.7976931348623157e308), Value(2.2250738585072014e-308), Value(std::int64_t{-9007199254740993})},
        {Value(4), Value(), Value(), Value(), Value(), Value(), Value(), Value(false), Value(), Value(), Value()},
        {Value(5), Value(), Value(), Value(manyLines), Value(), Value(), Value(), Value(false), Value(), Value(), Value()},
    };
}

TEST_F(AccountSetMaintenanceTest, ABackupRestoresToTheSameRows) {
    {
        db::Database set(setFile("001").string());
        set.executeNative(kAwkwardTable);
        for (const auto& row : awkwardRows())
            set.execute("insert into Odd(ID, T, C, M, B, RQ, SJ, ZT, DJ, JE, N) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", row);
        set.execute("update KH set MC = ' 散客 \xF0\x9F\x98\x80 ', BZ = 'a' + Chr(13) + Chr(10) + 'b' where ID = 1");
        // An audited receipt: its sums per goods and day are made when the server opens the set,
        // and made again by the restore's inserts, once.
        set.execute("insert into CGSHZB(ID, DJBH, RQ, uFlag) values (1, 'CG1', #2024-03-05#, 1)");
        set.execute("insert into CGSH(RECID, ZBID, HH, HPID, SL, DJ, NZK, NSL) values (1, 1, 1, 5, 2, 10.5, 1, 0)");
        set.execute("insert into CGSH(RECID, ZBID, HH, HPID, SL, DJ, NZK, NSL) values (2, 1, 2, 5, 1, 4.25, 1, 0)");
        // Its ledger rows and an issue of the next month: their sums per goods, warehouse and
        // month likewise.
        for (const char* row : {"(1, #2024-03-05#, 'CS', 1, 'CG1', 5, 1, 2, 10.5, 10.5, 1)", "(2, #2024-03-05#, 'CS', 1, 'CG1', 5, 2, 1, 4.25, 4.25, 1)",
                                "(3, #2024-04-02 10:00:00#, 'LL', -1, 'LL1', 5, 1, 2.5, 8, 8.1, 1)"})
            set.execute(std::string("insert into Inv_ItemList(ID, RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CBDJ, CKID) values ") + row);
    }
    auto c = login();
    ASSERT_EQ(c->call("BackupData", {Value("")}).result.asInteger(), 1);
    fs::path backup;
    for (const auto& e : fs::directory_iterator(root_ / "backup")) backup = e.path();
    const auto lines = readAnsiTextLines(backup);
    ASSERT_TRUE(lines.has_value());
    // Restored before the documents, kept sums would be counted again by the documents' triggers.
    for (const std::string& line : *lines) {
        EXPECT_EQ(line.find("GoodsDaySums"), std::string::npos) << line;
        EXPECT_EQ(line.find("LedgerMonthSums"), std::string::npos) << line;
    }

    // A fresh set of the same schema, the script's statements run on it one line each.
    const fs::path fresh = addAccountSet("restored");
    login("XeuS.datas", "restored");  // opened by the server, as a set a script is restored on: its tables made at opening
    db::Database restored(fresh.string());
    restored.executeNative(kAwkwardTable);
    int statements = 0;
    for (const std::string& line : *lines) {
        if (line.empty()) continue;
        SCOPED_TRACE(line);
        restored.execute(line);
        ++statements;
    }
    EXPECT_GT(statements, 10);

    db::Database original(setFile("001").string());
    std::vector<std::string> tables;
    db::GetDbTableNames(original, tables);
    ASSERT_NE(std::find(tables.begin(), tables.end(), "Odd"), tables.end());
    ASSERT_NE(std::find(tables.begin(), tables.end(), "LedgerMonthSums"), tables.end());
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        const db::ResultSet before = original.query("select * from " + table);
        const db::ResultSet after = restored.query("select * from " + table);
        ASSERT_EQ(after.rows.size(), before.rows.size());
        for (std::size_t r = 0; r < before.rows.size(); ++r)
            for (std::size_t i = 0; i < before.rows[r].size(); ++i)
                EXPECT_EQ(after.rows[r][i], before.rows[r][i])
                    << "row " << r << " column " << before.columns[i].name << ": " << before.rows[r][i].asText();
    }
}

}  // namespace
}  // namespace qz::server::testing
