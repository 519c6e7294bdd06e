// The SQL script format: lines of a table dump, value literals by field kind, skipped tables,
// and the saved file's bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "common/DateTime.h"
#include "common/SqlScript.h"

namespace {

struct FakeTable {
    std::vector<qz::ScriptColumn> columns;
    std::vector<std::vector<qz::Value>> rows;
};

// Serves "select * from T" over tables held in memory; an unknown table fails like a database.
class FakeDataset : public qz::ScriptDataset {
public:
    std::map<std::string, FakeTable> tables;
    std::vector<std::string> opened;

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
    bool next(std::vector<qz::Value>& row) override {
        if (next_ >= current_->rows.size()) return false;
        row = current_->rows[next_++];
        return true;
    }

private:
    const FakeTable* current_ = nullptr;
    std::size_t next_ = 0;
};

using qz::FieldKind;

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
    for (Case c : {Case{0, "True"}, Case{1, "1"}}) {
        FakeDataset ds;
        ds.tables["KH"] = customerTable();
        std::vector<std::string> list{"earlier line"};
        qz::DumpTableAsSql(ds, "KH", list, c.databaseType);
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0], "earlier line");
        EXPECT_EQ(list[1], "delete from KH");
        EXPECT_EQ(list[2], std::string("insert into KH(ID,BH,MC,ZT,BZ) Values(1,'001','老王''s 商店',") + c.boolean +
                               ",'月结客户') \r\n");
        EXPECT_EQ(ds.opened, std::vector<std::string>{"select * from KH"});
    }
}

TEST(SqlScript, ValueLiteralsByKind) {
    const double jan31 = qz::serialFromCivil({2024, 1, 31, 0, 0, 0});
    const double jan31At10 = qz::serialFromCivil({2024, 1, 31, 10, 5, 9});
    struct Case {
        FieldKind kind;
        qz::Value value;
        int databaseType;
        std::string literal;
    };
    const Case cases[] = {
        {FieldKind::String, qz::Value("   "), 0, "''"},
        {FieldKind::String, qz::Value(" \t甲\r\n"), 0, "'甲'"},
        {FieldKind::String, qz::Value("a'b''c"), 0, "'a''b''''c'"},
        {FieldKind::String, qz::Value(), 0, "Null"},
        {FieldKind::FixedChar, qz::Value("0012  "), 0, "'0012'"},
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
        {FieldKind::Integer, qz::Value("7 or 1=1"), 0, "'7 or 1=1'"},
    };
    for (const Case& c : cases) {
        FakeDataset ds;
        ds.tables["T"] = {{{"V", c.kind}}, {{c.value}}};
        std::vector<std::string> list;
        qz::DumpTableAsSql(ds, "T", list, c.databaseType);
        ASSERT_EQ(list.size(), 2u) << c.literal;
        EXPECT_EQ(list[1], "insert into T(V) Values(" + c.literal + ") \r\n") << qz::fieldKindName(c.kind);
    }
}

TEST(SqlScript, EmptyAndSkippedTablesGiveNoLines) {
    FakeDataset ds;
    ds.tables["Empty"] = {{{"ID", FieldKind::Integer}}, {}};
    for (const char* name : {"vi_Report", "MSysObjects", "QY1", "QY3"}) ds.tables[name] = customerTable();
    std::vector<std::string> list;
    for (const char* name : {"Empty", "vi_Report", "MSysObjects", "QY1", "QY3"}) qz::DumpTableAsSql(ds, name, list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(ds.opened, std::vector<std::string>{"select * from Empty"});

    ds.tables["QY10"] = customerTable();
    qz::DumpTableAsSql(ds, "QY10", list);
    EXPECT_EQ(list.size(), 2u);
}

TEST(SqlScript, UnreadableTableRaisesAndKeepsEarlierLines) {
    FakeDataset ds;
    ds.tables["KH"] = customerTable();
    std::vector<std::string> list;
    qz::DumpTableAsSql(ds, "KH", list);
    EXPECT_THROW(qz::DumpTableAsSql(ds, "Missing", list), std::runtime_error);
    EXPECT_EQ(list.size(), 2u);
}

TEST(SqlScript, SavedFileIsGbkWithAnEmptyLineAfterEachInsert) {
    std::string dir = (std::filesystem::temp_directory_path() / "qzscript.XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::filesystem::path file = std::filesystem::path(dir) / "backup.txt";

    FakeDataset ds;
    ds.tables["KH"] = {{{"ID", FieldKind::Integer}, {"MC", FieldKind::String}},
                       {{qz::Value(1), qz::Value("中")}, {qz::Value(2), qz::Value("B")}}};
    std::vector<std::string> list;
    qz::DumpTableAsSql(ds, "KH", list);
    qz::SaveScript(list, file.string());

    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes,
              "delete from KH\r\n"
              "insert into KH(ID,MC) Values(1,'\xD6\xD0') \r\n\r\n"
              "insert into KH(ID,MC) Values(2,'B') \r\n\r\n");

    EXPECT_THROW(qz::SaveScript(list, (std::filesystem::path(dir) / "no" / "such.txt").string()), std::runtime_error);
    std::filesystem::remove_all(dir);
}

}  // namespace
