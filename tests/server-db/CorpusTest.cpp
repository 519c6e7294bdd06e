// Runs the Jet SQL corpus (tests/server-db/corpus/*.jet) against fresh account sets.
//
// A corpus file is a list of entries:
//
//   == entry_name
//   # comment lines (only before the SQL)
//   one or more lines of Jet SQL
//   -- expect
//   the result as the harness prints it (header and TAB-separated rows, or "OK n")
//
// "-- error" instead of "-- expect" says the statement must fail; an entry with neither must
// only run without error. Every file gets a new account set filled by fixture.jet; its entries
// then run in file order on one connection. Each entry is one test case, named by file and
// entry; a case replays the entries before it when it runs on its own (CTest runs every case in
// a process of its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/db/Database.h"
#include "server/db/ResultText.h"
#include "server/schema/Template.h"
#include "support/PostgresAccountSet.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

enum class Expect { RunsOnly, Output, Error };

struct Entry {
    std::string file;  // file name, e.g. "dates.jet"
    std::string name;
    int line = 0;      // line of the "== " header
    std::string sql;
    Expect expect = Expect::RunsOnly;
    std::string expected;  // each line ends with "\n"
};

// Shown by GoogleTest for a failing case.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.file << ":" << e.line << " " << e.name; }

fs::path corpusDir() { return fs::path(QZ_TEST_DATA_DIR) / "corpus"; }

constexpr std::string_view kFixture = "fixture.jet";

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

bool isBlank(std::string_view s) { return trimmed(s).empty(); }

// Parses one corpus file; malformed entries end up as entries whose SQL is empty, so that the
// test of that entry fails with a message instead of the whole run aborting.
std::vector<Entry> parseCorpusFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(std::move(l));
    }

    std::vector<Entry> entries;
    const std::string file = path.filename().string();
    std::size_t i = 0;
    while (i < lines.size() && !startsWith(lines[i], "== ")) ++i;
    while (i < lines.size()) {
        Entry e;
        e.file = file;
        e.name = trimmed(std::string_view(lines[i]).substr(3));
        e.line = static_cast<int>(i) + 1;
        ++i;
        // Comments and blank lines before the SQL.
        while (i < lines.size() && !startsWith(lines[i], "== ") && (isBlank(lines[i]) || startsWith(lines[i], "#"))) ++i;
        std::vector<std::string> sql;
        while (i < lines.size() && !startsWith(lines[i], "== ") && lines[i] != "-- expect" && lines[i] != "-- error")
            sql.push_back(lines[i++]);
        while (!sql.empty() && isBlank(sql.back())) sql.pop_back();
        for (std::size_t k = 0; k < sql.size(); ++k) {
            if (k) e.sql += '\n';
            e.sql += sql[k];
        }
        if (i < lines.size() && lines[i] == "-- error") {
            e.expect = Expect::Error;
            ++i;
        } else if (i < lines.size() && lines[i] == "-- expect") {
            e.expect = Expect::Output;
            ++i;
            std::vector<std::string> expected;
            while (i < lines.size() && !startsWith(lines[i], "== ")) expected.push_back(lines[i++]);
            while (!expected.empty() && isBlank(expected.back())) expected.pop_back();
            for (const std::string& l : expected) e.expected += l + "\n";
        }
        while (i < lines.size() && !startsWith(lines[i], "== ")) ++i;  // stray text after "-- error"
        entries.push_back(std::move(e));
    }
    return entries;
}

std::vector<fs::path> corpusFiles() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& de : fs::directory_iterator(corpusDir(), ec))
        if (de.is_regular_file() && de.path().extension() == ".jet" && de.path().filename() != kFixture)
            files.push_back(de.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<Entry> allEntries() {
    std::vector<Entry> all;
    for (const fs::path& f : corpusFiles()) {
        std::vector<Entry> entries = parseCorpusFile(f);
        all.insert(all.end(), entries.begin(), entries.end());
    }
    return all;
}

// Runs one statement and renders its result; throws what the database layer throws.
std::string runStatement(qz::db::Database& db, const std::string& sql) {
    if (db.returnsRows(sql)) return qz::db::formatResultSet(db.query(sql));
    return qz::db::formatChangeCount(db.execute(sql));
}

// A temporary folder of this file's tests.
struct TempDir : qz::testing::TempDir {
    TempDir() : qz::testing::TempDir("qzcorpus") {}
};

// One corpus file's database: a new account set with the fixture, and how many of the file's
// entries have run on it.
struct Session {
    TempDir dir;
    std::unique_ptr<qz::db::Database> db;
    std::size_t done = 0;
    std::string setupError;  // the account set or the fixture failed
};

std::unique_ptr<Session> openSession() {
    auto s = std::make_unique<Session>();
    const std::string file = (s->dir.path() / "QzData.mdb").string();
    try {
        qz::schema::createAccountSet(file);
        s->db = std::make_unique<qz::db::Database>(file);
    } catch (const std::exception& e) {
        s->setupError = std::string("creating the account set: ") + e.what();
        return s;
    }
    for (const Entry& e : parseCorpusFile(corpusDir() / kFixture)) {
        try {
            runStatement(*s->db, e.sql);
        } catch (const std::exception& ex) {
            s->setupError = std::string(kFixture) + ":" + std::to_string(e.line) + " " + e.name + ": " + ex.what() +
                            "\n  SQL: " + e.sql;
            return s;
        }
    }
    return s;
}

std::map<std::string, std::unique_ptr<Session>>& sessions() {
    static std::map<std::string, std::unique_ptr<Session>> all;
    return all;
}

std::string translated(qz::db::Database& db, const std::string& sql) {
    try {
        return db.translate(sql);
    } catch (const std::exception& e) {
        return std::string("(not translated: ") + e.what() + ")";
    }
}

class Corpus : public ::testing::TestWithParam<Entry> {
protected:
    // The session of the entry's file, with every earlier entry of the file run on it.
    Session& sessionFor(const Entry& entry, std::size_t index) {
        std::erase_if(sessions(), [&](const auto& kv) { return kv.first != entry.file; });
        auto& slot = sessions()[entry.file];
        if (!slot || slot->done > index) slot = openSession();
        if (slot->setupError.empty() && slot->done < index) {
            const std::vector<Entry> entries = parseCorpusFile(corpusDir() / entry.file);
            for (std::size_t k = slot->done; k < index && k < entries.size(); ++k) {
                try {
                    runStatement(*slot->db, entries[k].sql);
                } catch (const std::exception&) {
                    // An earlier entry's failure is reported by its own case.
                }
            }
            slot->done = index;
        }
        return *slot;
    }

    static std::size_t indexInFile(const Entry& entry) {
        const std::vector<Entry> entries = parseCorpusFile(corpusDir() / entry.file);
        for (std::size_t k = 0; k < entries.size(); ++k)
            if (entries[k].line == entry.line) return k;
        return entries.size();
    }
};

TEST_P(Corpus, Statement) {
    const Entry& entry = GetParam();
    ASSERT_FALSE(entry.sql.empty()) << entry.file << ":" << entry.line << " entry " << entry.name << " has no SQL";

    Session& session = sessionFor(entry, indexInFile(entry));
    ASSERT_TRUE(session.setupError.empty()) << session.setupError;
    qz::db::Database& db = *session.db;

    std::string actual;
    std::string error;
    try {
        actual = runStatement(db, entry.sql);
    } catch (const std::exception& e) {
        error = e.what();
    }
    ++session.done;

    const std::string where = entry.file + ":" + std::to_string(entry.line) + " " + entry.name;
    const std::string context = "\n  Jet SQL:    " + entry.sql + "\n  translated: " + translated(db, entry.sql);
    switch (entry.expect) {
    case Expect::Error:
        EXPECT_FALSE(error.empty()) << where << ": expected an error, got\n" << actual << context;
        break;
    case Expect::RunsOnly:
        EXPECT_TRUE(error.empty()) << where << ": " << error << context;
        break;
    case Expect::Output:
        ASSERT_TRUE(error.empty()) << where << ": " << error << context;
        EXPECT_EQ(actual, entry.expected) << where << context;
        break;
    }
}

std::string caseName(const ::testing::TestParamInfo<Entry>& info) {
    std::string stem = fs::path(info.param.file).stem().string();
    std::string name = stem + "_" + info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Jet, Corpus, ::testing::ValuesIn(allEntries()), caseName);

// Every corpus file on a fresh PostgreSQL account set, entry after entry on one connection, as
// on SQLite: a user whose account set lives on the database server sees the same rows, errors and
// counts. (One test: the cluster is started once for the whole corpus.)
TEST(CorpusOnPostgres, EveryEntryGivesTheSameRowsAsOnSqlite) {
    QZ_REQUIRE_POSTGRES();
    const std::vector<Entry> fixture = parseCorpusFile(corpusDir() / kFixture);
    int fileNo = 0;
    for (const fs::path& f : corpusFiles()) {
        const auto parts = qz::testing::newPgAccountSet("corpus" + std::to_string(++fileNo));
        qz::db::Database db(parts, 10);
        for (const Entry& e : fixture) {
            try {
                runStatement(db, e.sql);
            } catch (const std::exception& ex) {
                ADD_FAILURE() << "fixture " << e.name << ": " << ex.what() << "\n  translated: " << translated(db, e.sql);
            }
        }
        for (const Entry& entry : parseCorpusFile(f)) {
            std::string actual, error;
            try {
                actual = runStatement(db, entry.sql);
            } catch (const std::exception& ex) {
                error = ex.what();
            }
            const std::string where = entry.file + ":" + std::to_string(entry.line) + " " + entry.name;
            const std::string context = "\n  Jet SQL:    " + entry.sql + "\n  translated: " + translated(db, entry.sql);
            switch (entry.expect) {
            case Expect::Error: EXPECT_FALSE(error.empty()) << where << ": expected an error, got\n" << actual << context; break;
            case Expect::RunsOnly: EXPECT_TRUE(error.empty()) << where << ": " << error << context; break;
            case Expect::Output:
                EXPECT_TRUE(error.empty()) << where << ": " << error << context;
                if (error.empty()) {
                    EXPECT_EQ(actual, entry.expected) << where << context;
                }
                break;
            }
        }
    }
}

// The corpus itself: a fixture, and entries that each have SQL and a name of their own.
TEST(CorpusFiles, EntriesAreNamedUniquelyAndHaveSql) {
    const std::vector<Entry> fixture = parseCorpusFile(corpusDir() / kFixture);
    EXPECT_FALSE(fixture.empty());
    std::vector<std::string> names;
    for (const Entry& e : allEntries()) {
        EXPECT_FALSE(e.sql.empty()) << e.file << ":" << e.line;
        names.push_back(caseName(::testing::TestParamInfo<Entry>(e, 0)));
    }
    EXPECT_FALSE(names.empty());
    std::sort(names.begin(), names.end());
    const auto dup = std::adjacent_find(names.begin(), names.end());
    EXPECT_EQ(dup, names.end()) << "duplicate entry " << (dup == names.end() ? "" : *dup);
}

}  // namespace
