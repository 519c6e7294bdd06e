// Table listing, the script dump over a database and back, compaction, and the result text of
// the command-line harness.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>

#include "common/DateTime.h"
#include "server/db/Maintenance.h"
#include "server/db/ResultText.h"
#include "server/schema/Template.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A temporary folder of this file's tests.
struct TempDir : qz::testing::TempDir {
    TempDir() : qz::testing::TempDir("qzmaint") {}
};

// Every kind of column the dump writes.
constexpr const char* kAllKindsTable =
    "create table KH(ID INTEGER, BH CHAR(4), MC VARCHAR(50), ZT BOOLEAN NOT NULL DEFAULT 0, BZ LONGTEXT, "
    "PIC BLOB, RQ DATE TEXT, SJ TIME TEXT, DJ FLOAT, JE CURRENCY REAL)";

// The fixture gives each test a fresh folder and a QzData.mdb path inside it. dir is declared
// before file because members are built in declaration order and file reads dir.path().
class MaintenanceTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path file = dir.path() / "QzData.mdb";
};

TEST_F(MaintenanceTest, TableNamesInSchemaOrderWithoutMSysAndRpt) {
    {
        // The block closes the connection that creates the tables before a second connection lists
        // them.
        qz::db::Database db(file.string(), true);
        db.executeNative(
            "create table HP(ID INTEGER);"
            "create table MSysObjects(ID INTEGER);"
            "create table rpt_Static_Month(ID INTEGER);"
            "create table KH(ID INTEGER PRIMARY KEY AUTOINCREMENT, MC VARCHAR(20));"
            "create view vi_Stock as select ID from HP;"
            "create table AB(ID INTEGER);");
    }
    qz::db::Database db(file.string());
    struct Case {
        bool system, views;
        std::vector<std::string> expected;
    };
    // Names come in creation order (HP, KH, AB), not alphabetical order. The views flag adds
    // vi_Stock at its own place, while MSysObjects and the rpt_ table never appear.
    const Case cases[] = {
        {false, false, {"HP", "KH", "AB"}},
        {false, true, {"HP", "KH", "vi_Stock", "AB"}},
    };
    for (const Case& c : cases) {
        // The list starts non-empty to prove that GetDbTableNames replaces its contents rather
        // than appending.
        std::vector<std::string> list{"stale"};
        qz::db::GetDbTableNames(db, list, c.system, c.views);
        EXPECT_EQ(list, c.expected) << c.system << c.views;
    }

    // With system names on, SQLite's sqlite_sequence appears, since KH uses AUTOINCREMENT. MSys
    // and rpt_ names still stay out, and so does the view, because views is false.
    std::vector<std::string> withSystem;
    qz::db::GetDbTableNames(db, withSystem, true, false);
    EXPECT_NE(std::find(withSystem.begin(), withSystem.end(), "sqlite_sequence"), withSystem.end());
    for (const std::string& name : withSystem) {
        EXPECT_EQ(name.find("MSys"), std::string::npos);
        EXPECT_EQ(name.find("rpt_"), std::string::npos);
        EXPECT_NE(name, "vi_Stock");
    }
}

TEST_F(MaintenanceTest, EmptyDatabaseListsNoTable) {
    qz::db::Database db(file.string(), true);
    // On an empty database, the stale entry must still be cleared.
    std::vector<std::string> list{"stale"};
    qz::db::GetDbTableNames(db, list);
    EXPECT_TRUE(list.empty());
}

TEST_F(MaintenanceTest, DumpOfCustomerRowQuotesMemo) {
    qz::db::Database db(file.string(), true);
    db.executeNative("create table KH(ID INTEGER, BH VARCHAR(20), MC VARCHAR(50), ZT BOOLEAN NOT NULL DEFAULT 0, BZ LONGTEXT)");
    db.execute("insert into KH(ID, BH, MC, ZT, BZ) values(1, '001', '老王''s 商店', True, '月结客户')");

    struct Case {
        int databaseType;
        const char* boolean;
    };
    // databaseType 0 writes a boolean as True and 1 writes it as 1. Either way the dump is one
    // "delete from" line, then one insert per row ending in " \r\n", with the quote in the text
    // doubled.
    for (Case c : {Case{0, "True"}, Case{1, "1"}}) {
        qz::db::DatabaseScriptDataset ds(db);
        std::vector<std::string> list;
        qz::DumpTableAsSql(ds, "KH", list, c.databaseType);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0], "delete from KH");
        EXPECT_EQ(list[1], std::string("insert into KH(ID,BH,MC,ZT,BZ) Values(1,'001','老王''s 商店',") + c.boolean +
                               ",'月结客户') \r\n");
    }
}

TEST_F(MaintenanceTest, DumpRunBackRestoresTheRows) {
    qz::db::Database db(file.string(), true);
    db.executeNative(kAllKindsTable);
    using qz::Value;
    // The rows cover nulls and a blob holding a zero byte, high bytes and a quote. They also cover
    // a memo with line breaks and edge spaces, a date from civil parts, a tiny negative float and
    // zero.
    const std::vector<std::vector<Value>> rows = {
        {Value(1), Value("0012"), Value("老王's 商店"), Value(true), Value("  第一行\r\n第二行 'x' "),
         Value(qz::Blob{std::string("\x00\x01\xFE\xFF'", 5)}),
         Value(qz::DateTime{qz::serialFromCivil({2024, 1, 31, 10, 0, 0})}), Value("08:30:00"), Value(0.1),
         Value(1234567.89)},
        {Value(2), Value(), Value("B"), Value(false), Value(), Value(), Value("2024-02-29"), Value(), Value(-1e-7),
         Value(0.0)},
    };
    for (const auto& row : rows)
        db.execute("insert into KH(ID, BH, MC, ZT, BZ, PIC, RQ, SJ, DJ, JE) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", row);
    const qz::db::ResultSet before = db.query("select * from KH order by ID");
    ASSERT_EQ(before.rows.size(), 2u);

    std::vector<std::string> list;
    qz::db::DatabaseScriptDataset ds(db);
    qz::DumpTableAsSql(ds, "KH", list);
    // The list holds 3 lines: the delete and one insert for each of the 2 rows.
    ASSERT_EQ(list.size(), 3u);
    // A memo's line breaks stay inside one script line, so the script can be read line by line.
    for (const auto& line : list) {
        const std::string body = line.ends_with("\r\n") ? line.substr(0, line.size() - 2) : line;
        EXPECT_EQ(body.find_first_of("\r\n"), std::string::npos) << body;
    }

    // Changing values and adding row 3 means the replay must both remove the extra row, via the
    // leading delete, and restore every original value.
    db.execute("update KH set MC = 'changed', BZ = null, PIC = null");
    db.execute("insert into KH(ID, MC) values(3, 'extra')");
    // The trailing "\r\n" is cut before each statement is run.
    for (std::string statement : list) {
        if (statement.size() >= 2 && statement.compare(statement.size() - 2, 2, "\r\n") == 0)
            statement.resize(statement.size() - 2);
        db.execute(statement);
    }
    const qz::db::ResultSet after = db.query("select * from KH order by ID");
    // Rows are compared value by value, so any loss in quoting, blob hex or float text fails here.
    EXPECT_EQ(after.rows, before.rows);
}

// Creates Ballast and fills it with rows of 200 'x' in one transaction, so the inserts are
// committed together.
void fillBallast(qz::db::Database& db, int rows) {
    db.executeNative("create table Ballast(ID INTEGER, TXT VARCHAR(255))");
    qz::db::Transaction t(db);
    for (int i = 0; i < rows; ++i)
        db.execute("insert into Ballast(ID, TXT) values(?, ?)", {qz::Value(i), qz::Value(std::string(200, 'x'))});
    t.commit();
}

TEST(Compaction, ShrinksTheAccountSetAndLeavesNoTemporaryFile) {
    TempDir dir;
    const fs::path folder = dir.path() / "001";
    fs::create_directories(folder);
    const fs::path file = folder / "QzData.mdb";
    qz::schema::createAccountSet(file.string());
    {
        qz::db::Database db(file.string());
        // Writing 4000 rows and keeping 100 leaves free space, which the compaction must give
        // back.
        fillBallast(db, 4000);
        db.execute("delete from Ballast where ID >= 100");
    }
    const auto sizeBefore = fs::file_size(file);

    EXPECT_TRUE(qz::db::CompactAccessDatabase(file.string(), std::string(qz::db::kDefaultDatabasePassword)));

    EXPECT_LT(fs::file_size(file), sizeBefore);
    // db1.mdb and QzData.$$$ are the compaction's temporary names, as the repair cases below show,
    // and neither may remain.
    EXPECT_FALSE(fs::exists(folder / "db1.mdb"));
    EXPECT_FALSE(fs::exists(folder / "QzData.$$$"));
    qz::db::Database db(file.string());
    EXPECT_EQ(db.query("select count(*) from Ballast").rows.at(0).at(0).asInteger(), 100);
}

TEST(Compaction, FailureLeavesTheFileAndRemovesTemporaryFiles) {
    TempDir dir;
    const fs::path file = dir.path() / "QzData.mdb";
    const std::string junk(4096, 'j');
    // All three files are junk here, and the two temporary ones exist before the call. The failed
    // compaction must leave the database's bytes as they were and still remove both of them.
    for (const char* name : {"QzData.mdb", "db1.mdb", "QzData.$$$"}) std::ofstream(dir.path() / name) << junk;

    EXPECT_THROW(qz::db::CompactAccessDatabase(file.string(), ""), qz::db::DbError);

    ASSERT_TRUE(fs::exists(file));
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, junk);
    EXPECT_FALSE(fs::exists(dir.path() / "db1.mdb"));
    EXPECT_FALSE(fs::exists(dir.path() / "QzData.$$$"));
}

TEST(Compaction, RefusesADatabaseOpenElsewhere) {
    TempDir dir;
    const fs::path file = dir.path() / "QzData.mdb";
    qz::db::Database db(file.string(), true);
    fillBallast(db, 10);

    // The database is still open through db, so compaction must throw. Afterwards the same
    // connection must keep working: 10 rows plus 1 gives 11.
    EXPECT_THROW(qz::db::CompactAccessDatabase(file.string(), ""), qz::db::DbError);

    EXPECT_FALSE(fs::exists(dir.path() / "db1.mdb"));
    EXPECT_FALSE(fs::exists(dir.path() / "QzData.$$$"));
    db.execute("insert into Ballast(ID) values(10)");
    EXPECT_EQ(db.query("select count(*) from Ballast").rows.at(0).at(0).asInteger(), 11);
}

// An account-set folder with a database of 100 rows in Ballast, for the compaction's faults.
struct CompactionSet {
    TempDir dir;
    fs::path folder = dir.path() / "001";
    fs::path file = folder / "QzData.mdb";

    // Writing 400 rows and deleting down to 100 leaves free space to compact.
    CompactionSet() {
        fs::create_directories(folder);
        qz::schema::createAccountSet(file.string());
        qz::db::Database db(file.string());
        fillBallast(db, 400);
        db.execute("delete from Ballast where ID >= 100");
    }
    // Opens a new connection on each call, so it reads whatever file sits at the path after a
    // compaction or repair.
    std::int64_t rows() const {
        qz::db::Database db(file.string());
        return db.query("select count(*) from Ballast").rows.at(0).at(0).asInteger();
    }
};

struct CompactionHookReset {
    // Clears the global step hook when the test ends, even on an early return, so that a hook
    // capturing a local set cannot outlive it.
    ~CompactionHookReset() { qz::db::SetCompactionStepHook({}); }
};

TEST(Compaction, AFailedRenameLeavesTheDatabaseWhole) {
    CompactionSet set;
    CompactionHookReset reset;
    // The copy vanishes just before it is renamed over the database: the rename itself fails.
    qz::db::SetCompactionStepHook([&](std::string_view step) {
        // At the "replace" step, the hook deletes the copy.
        if (step == "replace") fs::remove(set.folder / "db1.mdb");
    });

    EXPECT_THROW(qz::db::CompactAccessDatabase(set.file.string(), ""), qz::db::DbError);

    EXPECT_EQ(set.rows(), 100);
    // After the failed rename, the database still holds all 100 rows, and the repair finds nothing
    // to do.
    EXPECT_EQ(qz::db::RepairAccountSetFolder(set.folder.string()), std::vector<std::string>{});
}

// A server killed at any step of a compaction leaves a folder that the next start makes whole,
// with every row.
TEST(Compaction, AKillAtAnyStepLeavesAFolderTheRepairMakesWhole) {
    // A forked child runs the compaction and leaves through _exit(9) at the named step, like a
    // killed server. _exit skips destructors and exit handlers, so the child does not clean up.
    for (const char* step : {"copy", "flush", "replace", "replaced"}) {
        SCOPED_TRACE(step);
        CompactionSet set;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            qz::db::SetCompactionStepHook([step](std::string_view s) {
                if (s == step) ::_exit(9);
            });
            try {
                qz::db::CompactAccessDatabase(set.file.string(), "");
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        // Exit code 9 proves the named step was reached. A compaction that finished without it
        // would exit 0 and fail here.
        ASSERT_EQ(WEXITSTATUS(status), 9);

        // The first repair must restore the folder. The second must then report nothing left to
        // do.
        qz::db::RepairAccountSetFolder(set.folder.string());
        EXPECT_EQ(set.rows(), 100);
        EXPECT_FALSE(fs::exists(set.folder / "db1.mdb"));
        EXPECT_TRUE(qz::db::RepairAccountSetFolder(set.folder.string()).empty());
    }
}

TEST(Compaction, RepairPutsBackAWholeDatabaseAndRemovesLeftovers) {
    const std::string junk(4096, 'j');
    auto writeJunk = [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << junk; };
    auto smallDatabase = [](const fs::path& p) {
        qz::db::Database db(p.string(), true);
        fillBallast(db, 5);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> make;
        // A value of -1 means no database is expected afterwards.
        std::int64_t rows;  // -1: no database
        const char* said;   // a part of the first line of the repair
    };
    // In the case where the original was set aside as QzData.$$$ beside a 5-row copy, the 100-row
    // original is taken back. In the last case, no sound file exists, so nothing is put back and
    // the partial copy is kept.
    const Case cases[] = {
        {"whole folder", [](const fs::path&) {}, 100, nullptr},
        {"a partial copy beside the database", [&](const fs::path& f) { writeJunk(f / "db1.mdb"); }, 100,
         "removed db1.mdb"},
        {"a complete copy beside the database",
         [](const fs::path& f) { fs::copy_file(f / "QzData.mdb", f / "db1.mdb"); }, 100, "removed db1.mdb"},
        {"stopped between the renames of earlier versions: the original is taken back",
         [&](const fs::path& f) {
             fs::rename(f / "QzData.mdb", f / "QzData.$$$");
             smallDatabase(f / "db1.mdb");
         },
         100, "put back QzData.$$$"},
        {"only the complete copy",
         [](const fs::path& f) { fs::rename(f / "QzData.mdb", f / "db1.mdb"); }, 100, "put back db1.mdb"},
        {"a log without its database is not replayed",
         [&](const fs::path& f) {
             fs::rename(f / "QzData.mdb", f / "QzData.$$$");
             writeJunk(f / "QzData.mdb-wal");
         },
         100, "set aside QzData.mdb-wal"},
        {"only a partial copy: nothing to put back, nothing removed",
         [&](const fs::path& f) {
             fs::remove(f / "QzData.mdb");
             writeJunk(f / "db1.mdb");
         },
         -1, "no file left beside it is a sound database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompactionSet set;
        c.make(set.folder);
        const std::vector<std::string> done = qz::db::RepairAccountSetFolder(set.folder.string());
        if (c.said) {
            ASSERT_FALSE(done.empty());
            EXPECT_NE(done.front().find(c.said), std::string::npos) << done.front();
        } else {
            EXPECT_TRUE(done.empty());
        }
        // For the case with no sound database, the folder is left as found: no QzData.mdb, and
        // db1.mdb still present.
        if (c.rows < 0) {
            EXPECT_FALSE(fs::exists(set.file));
            EXPECT_TRUE(fs::exists(set.folder / "db1.mdb"));
            continue;
        }
        EXPECT_EQ(set.rows(), c.rows);
        for (const char* leftover : {"db1.mdb", "QzData.$$$", "QzData.mdb-wal"})
            EXPECT_FALSE(fs::exists(set.folder / leftover)) << leftover;
    }
}

// formatResultSet writes a tab-separated header, then one line per row. It shows NULL for nulls,
// True or False for booleans, and 0x plus uppercase hex for blobs. A date shows its time only when
// the time is set.
TEST_F(MaintenanceTest, ResultTextWritesEachKindPlainly) {
    qz::db::Database db(file.string(), true);
    db.executeNative(kAllKindsTable);
    db.execute(
        "insert into KH(ID, BH, MC, ZT, BZ, PIC, RQ, SJ, DJ, JE) "
        "values(7, '0012', '甲', True, 'memo', null, #2024-01-31 10:00:00#, '08:30:00', 0.1, 2.5)");
    // Row 8 leaves ZT to its default 0, so ZT reads False while the other unset columns read NULL.
    db.execute("insert into KH(ID, MC, RQ) values(8, null, #2024-02-29#)");
    db.execute("update KH set PIC = ? where ID = 7", {qz::Value(qz::Blob{std::string("\x0A\xFF", 2)})});

    EXPECT_EQ(qz::db::formatResultSet(db.query("select * from KH order by ID")),
              "ID\tBH\tMC\tZT\tBZ\tPIC\tRQ\tSJ\tDJ\tJE\n"
              "7\t0012\t甲\tTrue\tmemo\t0x0AFF\t2024-01-31 10:00:00\t08:30:00\t0.1\t2.5\n"
              "8\tNULL\tNULL\tFalse\tNULL\tNULL\t2024-02-29\tNULL\tNULL\tNULL\n");
    // formatChangeCount writes "OK" and the number of rows changed: the update touches both rows,
    // so the result is 2.
    EXPECT_EQ(qz::db::formatChangeCount(db.execute("update KH set DJ = 1")), "OK 2\n");
}

}  // namespace
