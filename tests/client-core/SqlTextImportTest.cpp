// The text SQL import against a server in process: statements that fail are counted, kept in
// file order in ErorSql.txt in the client's folder and do not take the good statements of their
// batch with them; comments and empty lines run nothing; GBK and UTF-8 scripts; interruption.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "client-core/DmServerFixture.h"
#include "client/core/SqlTextImport.h"
#include "common/AnsiTextFile.h"
#include "common/CodePage.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using testing::DmServer;

// Server fixture for the import tests. SetUp makes sure the application object exists before the
// server fixture starts.
class SqlTextImportServer : public DmServer {
protected:
    void SetUp() override {
        ensureApplication();
        DmServer::SetUp();
    }

    // Writes the bytes unchanged in binary mode, so each test controls the encoding and the line
    // endings.
    std::filesystem::path script(const std::string& bytes) {
        const auto path = root_ / "script.txt";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Lists customers with ID 10 and above as "ID:name", which leaves out the rows that are seeded
    // below 10.
    std::vector<std::string> customers() {
        std::vector<std::string> out;
        for (const auto& r : open(data_->cn, "pTmp", "select ID, MC from KH where ID >= 10 order by ID").rows)
            out.push_back(r[0].asText() + ":" + r[1].asText());
        return out;
    }

    // The error file is expected in the client's home folder, not beside the script under root_.
    std::filesystem::path errorFile() const { return home_ / kSqlErrorFileName; }
};

TEST_F(SqlTextImportServer, CountsFailuresAndWritesThemToErorSqlInTheClientFolder) {
    const std::string text =
        "// 客户\r\n"
        "\r\n"
        "insert into KH(ID,BH,MC) values (11,'k1','甲')\r\n"
        " // a leading blank makes it a statement\r\n"
        "insert into KH(ID,BH,MC) values (11,'k1','重复')\r\n"
        "insert into KH(ID,BH,MC) values (12,'k2','乙')\r\n"
        "bogus 语句\r\n"
        "insert into KH(ID,BH,MC) values (13,'k3','丙')\r\n";
    SqlTextImportOptions options;
    options.batchStatements = 3;  // failures in the middle and at the end of batches
    // The script is written to disk in GBK, so the import has to read that encoding.
    const SqlTextImportResult r = ImportSqlTextFile(script(utf8ToGbk(text)), data_->cn, home_, {}, options);

    // Of eight lines, the leading comment and the blank line are skipped, leaving six statements.
    // In batches of three, the blank-led comment and the duplicate key fail in the first batch and
    // the bogus line fails in the second, so 3 run and 3 fail.
    EXPECT_EQ(r.lines, 8);
    EXPECT_EQ(r.executed, 3);
    EXPECT_EQ(r.failed, 3);
    EXPECT_EQ(customers(), (std::vector<std::string>{"11:甲", "12:乙", "13:丙"}))
        << "the good statements of a batch run once, whatever failed beside them";
    ASSERT_EQ(r.errorFile, errorFile());
    EXPECT_EQ(readAnsiTextLines(errorFile()),
              (std::vector<std::string>{" // a leading blank makes it a statement",
                                        "insert into KH(ID,BH,MC) values (11,'k1','重复')", "bogus 语句"}));
    // The raw bytes are read here because readAnsiTextLines above hides the encoding and the line
    // endings.
    std::ifstream in(errorFile(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_NE(bytes.str().find(utf8ToGbk("bogus 语句") + "\r\n"), std::string::npos) << "GBK with CR LF";

    const QString summary = SqlTextImportSummary(r);
    EXPECT_TRUE(summary.startsWith("导入完成！"));
    EXPECT_NE(summary.indexOf("成功执行 3 条语句，失败 3 条"), -1) << summary.toStdString();
    EXPECT_NE(summary.indexOf(QString::fromStdString(errorFile().string())), -1) << "the path is shown";
}

TEST_F(SqlTextImportServer, OnlyCommentsAndEmptyLinesRunNothingAndWriteNoErrorFile) {
    // The last line has no line ending, and one line holds only spaces; neither counts as a
    // statement, so no error file is created.
    const SqlTextImportResult r = ImportSqlTextFile(script("// one\r\n\r\n   \r\n//two"), data_->cn, home_);
    EXPECT_EQ(r.executed, 0);
    EXPECT_EQ(r.failed, 0);
    EXPECT_TRUE(r.errorFile.empty());
    EXPECT_FALSE(std::filesystem::exists(errorFile()));
    EXPECT_EQ(SqlTextImportSummary(r), "导入完成！\n成功执行 0 条语句，失败 0 条。");
}

TEST_F(SqlTextImportServer, ReadsUtf8ScriptsAsWellAsGbk) {
    const SqlTextImportResult r =
        ImportSqlTextFile(script("\xEF\xBB\xBFinsert into KH(ID,BH,MC) values (14,'k','丁')\n"), data_->cn, home_);
    EXPECT_EQ(r.executed, 1);
    EXPECT_EQ(customers(), (std::vector<std::string>{"14:丁"}));
}

// A restore empties the user table and inserts it again: the server keeps each user's password
// when his row comes back in the batch that emptied the table, wherever the emptying falls.
TEST_F(SqlTextImportServer, ARestoredUserKeepsHisPasswordWhereverTheBatchesFall) {
    // Gives the user a password before the restore; the test requires SetPassword to return 1.
    exec(data_->cn, "insert into AppUser (ID, uCode, uName, gID) values (2, 'li', '李四', '')");
    ASSERT_EQ(data_->cn.call("SetPassword", {Value("li"), Value(""), Value("li-pw")}).result.asInteger(), 1);
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) lines.push_back("insert into KH(ID,BH,MC) values (" + std::to_string(20 + i) + ",'k','客')");
    lines.push_back("delete from AppUser");
    lines.push_back("insert into AppUser (ID, uCode, uName, gID) values (1, 'SYS', '管理员', '')");
    lines.push_back("insert into AppUser (ID, uCode, uName, gID) values (2, 'li', '李四', '')");
    SqlTextImportOptions options;
    options.batchStatements = 6;  // the emptying would end the first batch
    const SqlTextImportResult r = RunSqlTextLines(lines, data_->cn, {}, options);
    // All eight statements run: five customers, the delete and two users.
    EXPECT_EQ(r.executed, 8);
    EXPECT_EQ(r.failed, 0);
    // A fresh connection logs in as the restored user; a positive Login result shows that the
    // password survived the delete and the reinsert.
    wire::RemoteConnection li;
    li.setHost("127.0.0.1");
    li.setPort(app_->port());
    li.setServerName("XeuS.datas");
    li.open();
    li.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    EXPECT_GT(li.call("Login", {Value("li"), Value("li-pw")}).result.asInteger(), 0);
}

TEST_F(SqlTextImportServer, StoppingRunsWhatCameBeforeAndNothingAfter) {
    std::vector<std::string> lines;
    for (int id = 20; id < 26; ++id) lines.push_back("insert into KH(ID,BH,MC) values (" + std::to_string(id) + ",'k','m')");
    std::vector<int> seen;
    // The callback is asked before each line, with its index and the line count, and returns
    // whether to go on. The false answer at index 3 stops the run before that line, so rows 20 to
    // 22 are inserted.
    const SqlTextImportResult r = RunSqlTextLines(lines, data_->cn, [&](int index, int count, const QString&) {
        EXPECT_EQ(count, 6);
        seen.push_back(index);
        return index < 3;  // "Yes" before the fourth line
    });
    EXPECT_TRUE(r.interrupted);
    EXPECT_EQ(r.executed, 3);
    // Index 3 is in the list because the callback is asked before the line runs, and the stop
    // comes from that answer.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(customers(), (std::vector<std::string>{"20:m", "21:m", "22:m"}));
    EXPECT_NE(SqlTextImportSummary(r).indexOf("中断"), -1);
}

TEST_F(SqlTextImportServer, AMissingFileIsReportedNotCompleted) {
    // There is no none.txt under root_, so the result carries an error text instead of a completed
    // summary.
    const SqlTextImportResult r = ImportSqlTextFile(root_ / "none.txt", data_->cn, home_);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(SqlTextImportSummary(r).startsWith("导入完成"));
}

}  // namespace
}  // namespace qz::client
