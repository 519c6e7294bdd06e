// The SQL script format: lines of a table dump, value literals by field kind, skipped tables,
// and the saved file's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

#include "common/DateTime.h"
#include "common/SqlScript.h"

namespace {

// One table in memory, with its columns and its rows in order.
struct FakeTable {
    std::vector<qz::ScriptColumn> columns;
    std::vector<std::vector<qz::Value>> rows;
};

// Serves "select * from T" over tables held in memory; an unknown table fails like a database.
class FakeDataset : public qz::ScriptDataset {
public:
    // Tables keyed by the exact name that follows "select * from ".
    std::map<std::string, FakeTable> tables;
    // Every SQL text passed to reopen, in order, so tests can see which tables were queried and
    // which were skipped without a query.
    std::vector<std::string> opened;

    // DumpTableAsSql calls reopen before columns and next; reopen points the cursor at the first
    // row of the named table, or throws for any other SQL or an unknown table.
    void reopen(const std::string& sql) override {
        opened.push_back(sql);
        const std::string prefix = "select * from ";
        if (sql.rfind(prefix, 0) != 0) throw std::runtime_error("unexpected SQL: " + sql);
        auto it = tables.find(sql.substr(prefix.size()));
        if (it == tables.end()) throw std::runtime_error("no such table: " + sql.substr(prefix.size()));
        current_ = &it->second;
        next_ = 0;
    }
    const std::vector<qz::ScriptColumn>& columns() const override { return current_->columns; }
    // Copies the next row and advances; returns false once every row has been read, and starts
    // over only after another reopen.
    bool next(std::vector<qz::Value>& row) override {
        if (next_ >= current_->rows.size()) return false;
        row = current_->rows[next_++];
        return true;
    }

private:
    // Null until the first successful reopen, which columns and next both rely on.
    const FakeTable* current_ = nullptr;
    std::size_t next_ = 0;
};

using qz::FieldKind;

// One customer row: an auto-increment ID, texts containing a quote and non-ASCII letters, a
// boolean, and a memo.
FakeTable customerTable() {
    return {{{"ID", FieldKind::AutoInc},
             {"BH", FieldKind::String},
             {"MC", FieldKind::String},
             {"ZT", FieldKind::Boolean},
             {"BZ", FieldKind::Memo}},
            {{qz::Value(1), qz::Value("001"), qz::Value("老王's 商店"), qz::Value(true), qz::Value("月结客户")}}};
}

TEST(SqlScript, CustomerRowGivesDeleteAndOneInsertLine) {
    struct Case {
        int databaseType;
        const char* boolean;
    };
    // Database type 0 writes booleans as True/False, and type 1 writes them as 1/0.
    for (Case c : {Case{0, "True"}, Case{1, "1"}}) {
        FakeDataset ds;
        ds.tables["KH"] = customerTable();
        // Lines are appended, so what the list already holds stays first.
        std::vector<std::string> list{"earlier line"};
        qz::DumpTableAsSql(ds, "KH", list, c.databaseType);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0], "earlier line");
        EXPECT_EQ(list[1], "delete from KH");
        // The quote in the name is doubled, the auto-increment column is written with its value,
        // and the insert line ends in a space and CR LF.
        EXPECT_EQ(list[2], std::string("insert into KH(ID,BH,MC,ZT,BZ) Values(1,'001','老王''s 商店',") + c.boolean +
                               ",'月结客户') \r\n");
        EXPECT_EQ(ds.opened, std::vector<std::string>{"select * from KH"});
    }
}

// Texts are quoted with doubled quotes, and control bytes become Chr(n) joined by +; nulls become
// Null and blobs X'hex'. Dates and times are normalised to canonical text, booleans follow the
// database type, and floats carry enough digits to read back unchanged; a non-number in an integer
// field is quoted rather than written bare.
TEST(SqlScript, ValueLiteralsByKind) {
    // Date cases are built as day serials from civil dates.
    const double jan31 = qz::serialFromCivil({2024, 1, 31, 0, 0, 0});
    const double jan31At10 = qz::serialFromCivil({2024, 1, 31, 10, 5, 9});
    struct Case {
        FieldKind kind;
        qz::Value value;
        int databaseType;
        std::string literal;
    };
    const Case cases[] = {
        // Texts exactly as stored: blanks kept, control characters as Chr(n) on the same line.
        {FieldKind::String, qz::Value("   "), 0, "'   '"},
        {FieldKind::String, qz::Value(""), 0, "''"},
        {FieldKind::String, qz::Value(" \t甲\r\n"), 0, "' ' + Chr(9) + '甲' + Chr(13) + Chr(10) + ''"},
        {FieldKind::String, qz::Value(std::string("a\0b\x1F\x7F", 5)), 0, "'a' + Chr(0) + 'b' + Chr(31) + Chr(127) + ''"},
        {FieldKind::String, qz::Value("\n"), 0, "'' + Chr(10) + ''"},
        // More than eight parts are grouped, so that a text of many lines nests only a few levels.
        {FieldKind::Memo, qz::Value("a\tb\tc\td\te"), 0, "('a' + Chr(9) + 'b' + Chr(9) + 'c' + Chr(9) + 'd' + Chr(9)) + 'e'"},
        {FieldKind::String, qz::Value("a'b''c"), 0, "'a''b''''c'"},
        {FieldKind::String, qz::Value(), 0, "Null"},
        {FieldKind::FixedChar, qz::Value("0012  "), 0, "'0012  '"},
        // Characters outside GBK stay as they are (GB18030 has codes for them), but for the few
        // private-use code points it has none for.
        {FieldKind::String, qz::Value("\xF0\x9F\x98\x80\xF0\xA0\x80\x80"), 0, "'\xF0\x9F\x98\x80\xF0\xA0\x80\x80'"},
        {FieldKind::String, qz::Value("x\xEE\x9E\x8D"), 0, "'x' + Chr(59277) + ''"},
        {FieldKind::String, qz::Value(qz::Blob{std::string("\x01\xFF", 2)}), 0, "X'01FF'"},
        {FieldKind::Time, qz::Value("8:30"), 0, "'08:30:00'"},
        {FieldKind::Time, qz::Value(qz::DateTime{0.75}), 0, "'18:00:00'"},
        {FieldKind::Date, qz::Value(qz::DateTime{jan31}), 0, "'2024-01-31'"},
        {FieldKind::DateTime, qz::Value(qz::DateTime{jan31At10}), 0, "'2024-01-31 10:05:09'"},
        {FieldKind::DateTime, qz::Value("2024/1/31"), 0, "'2024-01-31'"},
        {FieldKind::Memo, qz::Value("  line 1\r\nline 2  "), 0, "'  line 1' + Chr(13) + Chr(10) + 'line 2  '"},
        {FieldKind::Memo, qz::Value(), 0, "Null"},
        {FieldKind::Blob, qz::Value(qz::Blob{std::string("\x0A\x1B\x00\xFF", 4)}), 0, "X'0A1B00FF'"},
        {FieldKind::Blob, qz::Value(qz::Blob{}), 0, "X''"},
        {FieldKind::Boolean, qz::Value(0), 0, "False"},
        {FieldKind::Boolean, qz::Value(1), 1, "1"},
        {FieldKind::Boolean, qz::Value(false), 1, "0"},
        {FieldKind::Integer, qz::Value(-42), 0, "-42"},
        {FieldKind::Float, qz::Value(2.5), 0, "2.5"},
        {FieldKind::Currency, qz::Value(1234567.89), 0, "1234567.89"},
        {FieldKind::Float, qz::Value(3), 0, "3"},
        // Every digit a float needs to read back the same; the usual text where that is enough.
        {FieldKind::Float, qz::Value(0.1 + 0.2), 0, "0.30000000000000004"},
        {FieldKind::Float, qz::Value(1.0 / 3), 0, "0.3333333333333333"},
        {FieldKind::Float, qz::Value(-1e-7), 0, "-1E-7"},
        {FieldKind::Float, qz::Value(1.7976931348623157e308), 0, "1.7976931348623157e+308"},
        {FieldKind::Integer, qz::Value(std::int64_t{9007199254740993}), 0, "9007199254740993"},
        {FieldKind::Integer, qz::Value("7 or 1=1"), 0, "'7 or 1=1'"},
    };
    // Each case dumps a one-column, one-row table, which gives the delete line and a single insert
    // line whose literal is checked.
    for (const Case& c : cases) {
        FakeDataset ds;
        ds.tables["T"] = {{{"V", c.kind}}, {{c.value}}};
        std::vector<std::string> list;
        qz::DumpTableAsSql(ds, "T", list, c.databaseType);
        // The delete line is list[0], so list[1] holds the only insert.
        ASSERT_EQ(list.size(), 2u) << c.literal;
        EXPECT_EQ(list[1], "insert into T(V) Values(" + c.literal + ") \r\n") << qz::fieldKindName(c.kind);
    }
}

TEST(SqlScript, EmptyAndSkippedTablesGiveNoLines) {
    FakeDataset ds;
    ds.tables["Empty"] = {{{"ID", FieldKind::Integer}}, {}};
    // Views, system tables, QY1 and QY3 are skipped without being opened, while an empty table is
    // opened but adds no delete line.
    for (const char* name : {"vi_Report", "MSysObjects", "QY1", "QY3"}) ds.tables[name] = customerTable();
    std::vector<std::string> list;
    for (const char* name : {"Empty", "vi_Report", "MSysObjects", "QY1", "QY3"}) qz::DumpTableAsSql(ds, name, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(ds.opened, std::vector<std::string>{"select * from Empty"});

    // QY10 is dumped, so the skip list matches whole names, not the QY1 prefix.
    ds.tables["QY10"] = customerTable();
    qz::DumpTableAsSql(ds, "QY10", list);
    EXPECT_EQ(list.size(), 2u);
}

TEST(SqlScript, UnreadableTableRaisesAndKeepsEarlierLines) {
    FakeDataset ds;
    ds.tables["KH"] = customerTable();
    std::vector<std::string> list;
    qz::DumpTableAsSql(ds, "KH", list);
    // The failure comes from reopen before anything is appended, so the two lines from KH remain.
    EXPECT_THROW(qz::DumpTableAsSql(ds, "Missing", list), std::runtime_error);
    EXPECT_EQ(list.size(), 2u);
}

TEST(SqlScript, SavedFileIsGbkWithAnEmptyLineAfterEachInsert) {
    // mkdtemp replaces the XXXXXX in dir's own buffer with a unique suffix and creates that
    // folder.
    std::string dir = (std::filesystem::temp_directory_path() / "qzscript.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::filesystem::path file = std::filesystem::path(dir) / "backup.txt";

    FakeDataset ds;
    ds.tables["KH"] = {{{"ID", FieldKind::Integer}, {"MC", FieldKind::String}},
                       {{qz::Value(1), qz::Value("中")}, {qz::Value(2), qz::Value("B")}}};
    std::vector<std::string> list;
    qz::DumpTableAsSql(ds, "KH", list);
    // SaveScript ends each list line with CR LF, and because insert lines already carry one, an
    // empty line follows each insert.
    qz::SaveScript(list, file.string());

    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes,
              "delete from KH\r\n"
              "insert into KH(ID,MC) Values(1,'\xD6\xD0') \r\n\r\n"
              "insert into KH(ID,MC) Values(2,'B') \r\n\r\n");

    // A missing folder is not created; saving throws instead.
    EXPECT_THROW(qz::SaveScript(list, (std::filesystem::path(dir) / "no" / "such.txt").string()), std::runtime_error);
    std::filesystem::remove_all(dir);
}

TEST(SqlScript, TextsOutsideGbkAreSavedInGb18030) {
    // A line is given CR LF, and a character GBK cannot encode is written as its four-byte GB18030
    // sequence.
    EXPECT_EQ(qz::EncodeScript({"insert into T(V) Values('中\xF0\x9F\x98\x80') "}),
              "insert into T(V) Values('\xD6\xD0\x94\x39\xFC\x36') \r\n");
}

// Reads a whole file as raw bytes.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Backups of one second share a stem: each must get a file of its own, whole, and none may
// overwrite a file that is there.
TEST(SqlScript, NewFilesNeverOverwriteAndNeverShareAName) {
    std::string dir = (std::filesystem::temp_directory_path() / "qzscript.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::filesystem::path stem = std::filesystem::path(dir) / "20240131101010_001";
    const std::string ending = "_备份数据.txt";
    // A file already named with the stem plus ending must be left untouched, so each new file
    // needs a further suffix after the stem.
    std::ofstream(std::filesystem::path(dir) / ("20240131101010_001" + ending)) << "earlier";

    // Eight threads save under the same stem at once, to force name collisions.
    constexpr int kWriters = 8;
    std::vector<std::filesystem::path> written(kWriters);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i)
        threads.emplace_back([&, i] {
            // Each thread's 200 lines carry its own number, so a file mixed from two writers or
            // cut short fails the byte check.
            const std::vector<std::string> list(200, "insert into T(V) Values(" + std::to_string(i) + ") ");
            // Each thread writes only its own slot, and join makes all the results visible to the
            // checks below.
            written[std::size_t(i)] = qz::SaveScriptAsNewFile(list, stem, ending);
        });
    for (auto& t : threads) t.join();

    EXPECT_EQ(fileBytes(std::filesystem::path(dir) / ("20240131101010_001" + ending)), "earlier");
    // All eight returned paths differ.
    EXPECT_EQ(std::set<std::filesystem::path>(written.begin(), written.end()).size(), std::size_t(kWriters));
    for (int i = 0; i < kWriters; ++i) {
        const std::filesystem::path& file = written[std::size_t(i)];
        // Each generated name keeps the stem, adds an underscore and a distinguishing part, then
        // the ending.
        EXPECT_TRUE(file.filename().string().starts_with("20240131101010_001_")) << file;
        EXPECT_TRUE(file.filename().string().ends_with(ending)) << file;
        std::string expected;
        for (int k = 0; k < 200; ++k) expected += "insert into T(V) Values(" + std::to_string(i) + ") \r\n";
        EXPECT_EQ(fileBytes(file), expected) << file;
    }
    // As with SaveScript, a missing folder throws rather than being created.
    EXPECT_THROW(qz::SaveScriptAsNewFile({"x"}, std::filesystem::path(dir) / "no" / "such", ending), std::runtime_error);
    std::filesystem::remove_all(dir);
}

}  // namespace
