// Moving a firm to PostgreSQL as the README says: its SQLite set, with documents saved, audited
// and settled through the server, is backed up by the server (BackupData, the exit dialog's
// 备份退出), a set is made through 帐套管理 (CreateAccountSet, on the database server or as a
// file), and the backup is restored into it as 恢复数据 runs a script. The restored set holds the
// same rows in every table, and its next document takes the next number and posts.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/core/SqlTextImport.h"
#include "common/AnsiTextFile.h"
#include "common/DateTime.h"
#include "server/DocumentFixture.h"
#include "support/PostgresAccountSet.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using server::testing::Fields;
using server::testing::insertLog;

// The engine of the set the backup is restored into: a file like the first, or the database server.
class SetRestore : public server::testing::DocumentFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        qz::testing::ensureApplication();
        if (GetParam() == 1) {
            QZ_REQUIRE_POSTGRES();
            static int made = 0;
            link_ = "qzmove" + std::to_string(++made);  // the new set's database is named after it
            serverIni_ = qz::testing::pgServerIni(qz::testing::pgParts(link_));
        }
        DocumentFixture::SetUp();
    }

    // The rows of a table as the server reads them, each row as text, sorted: the engines return
    // them in their own order.
    static std::vector<std::string> rowsRead(wire::RemoteConnection& c, const std::string& query, std::string* columns = nullptr) {
        const wire::DataPacket p = open(c, "pTmp", query);
        if (columns) {
            columns->clear();
            for (const auto& col : p.columns) *columns += col.name + ",";
        }
        std::vector<std::string> out;
        for (const auto& row : p.rows) {
            std::string text;
            for (const auto& v : row) text += (v.isNull() ? std::string("<null>") : v.asText()) + "|";
            out.push_back(text);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string link_;
};

Fields lineOf(int hh, int hpid, double sl, double dj) {
    return {{"HH", Value(hh)}, {"RQ", Value("2026-12-05")}, {"CKID", Value(1)}, {"HPID", Value(hpid)},
            {"SL", Value(sl)}, {"DJ", Value(dj)}};
}

TEST_P(SetRestore, ABackupOfAFileSetRestoredInANewSetKeepsTheBooksAndNumbersGoOn) {
    // The firm's books on its SQLite set, made through the server.
    sql("insert into SFKFS(ID,MC) values (1,'现金')");
    sql("insert into ZH(ID,MC) values (1,'现金')");
    sql("update CompanyInfo set HP_SX1='颜色'");
    sql("delete from DQ");  // the firm keeps no regions: the new set's first region is not its
    // Values a script carries with care: line breaks, tabs and quotes, blanks at either end,
    // characters written as Chr(n), every byte in a BLOB, a date with its time, a boolean, a float
    // that needs all its digits.
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    wire::ExecuteRequest employee;
    employee.provider = "pTmp";
    employee.commandText =
        "insert into YG(ID,BH,XM,ZZ,CSRQ,BYRQ,HF,LZ,YGIMAGE,JBGZ) values (5,'Y5',?,?,?,?,True,False,?,?)";
    employee.params = {Value(" 张\xF0\x9F\x98\x80 \xEE\x9E\x8D "), Value("一路 'A'\r\n二路\t\x01 C:\\\\d 末"),
                       Value(DateTime{serialFromCivil({1990, 2, 28, 0, 0, 0})}),
                       Value(DateTime{serialFromCivil({2024, 1, 31, 10, 5, 9})}), Value(Blob{everyByte}), Value(0.1 + 0.2)};
    conn_->execute(employee);
    sql("update HP set PM='  乙 ''双'' ', JHY=1234567.8901234567, SX=-0.0000001, ZT=True where ID=2");
    const auto receipt = saveReceipt(*conn_);
    ASSERT_TRUE(receipt.ok) << receipt.message;
    ASSERT_TRUE(audit(*conn_, "CGSHZB", receipt.id, 0).ok);
    const auto sale = save(*conn_, "XSKDZB",
                           insertLog("pXskdzb", {{{"RQ", Value("2026-12-06")}, {"KHID", Value(9)}, {"CKID", Value(1)},
                                                  {"XSLX", Value(2)}, {"BZ", Value("首单 'A'")}}}),
                           insertLog("pXskd", {lineOf(1, 1, 4, 9.5), lineOf(2, 2, 3, 7.25)}));
    ASSERT_TRUE(sale.ok) << sale.message;
    ASSERT_TRUE(audit(*conn_, "XSKDZB", sale.id, 0).ok);
    // A payment of `amount` settling the receipt `id`.
    auto pay = [](wire::RemoteConnection& c, std::int64_t id, double amount) {
        return save(c, "CGFKZB",
                    insertLog("pCgfkzb", {{{"RQ", Value("2026-12-07")}, {"GYSID", Value(7)}, {"FKLX", Value(1)},
                                           {"SFKFSID", Value(1)}, {"ZHID", Value(1)}, {"SYJY", Value(0)}, {"JE", Value(amount)}}}),
                    insertLog("pCgfk", {{{"HH", Value(1)}, {"RQ", Value("2026-12-07")}, {"DDID", Value(id)}, {"JE", Value(amount)}}}));
    };
    const auto payment = pay(*conn_, receipt.id, 30);
    ASSERT_TRUE(payment.ok) << payment.message;
    ASSERT_TRUE(audit(*conn_, "CGFKZB", payment.id, 0).ok);
    ASSERT_GT(count("select count(*) from Inv_ItemList"), 3);
    ASSERT_DOUBLE_EQ(value("select YFJE from CGSHZB where ID=" + std::to_string(receipt.id)).asFloat(), 30);

    // The server backs the file set up, then 帐套管理 makes the new set.
    ASSERT_EQ(conn_->call("BackupData", {Value("")}).result.asInteger(), 1);
    std::filesystem::path backup;
    for (const auto& e : std::filesystem::directory_iterator(root_ / "backup")) backup = e.path();
    ASSERT_FALSE(backup.empty());
    ASSERT_EQ(conn_->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    ASSERT_EQ(conn_->call("CreateAccountSet", {Value("101"), Value("迁移帐套"), Value("公司"), Value(GetParam())}).result.asInteger(), 1)
        << app_->context().log().text();

    // The new set's SYS logs in (the client sends database type 0), sets his password, and
    // restores the backup as 恢复数据 does.
    auto moved = connect();
    ASSERT_EQ(moved->call("ConnectAct", {Value(0), Value(""), Value("101"), Value(""), Value("")}).result.asInteger(), 0);
    ASSERT_GT(moved->call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
    ASSERT_EQ(moved->call("SetPassword", {Value("SYS"), Value(""), Value("new")}).result.asInteger(), 1);
    const auto clientDir = root_ / "client";
    std::filesystem::create_directories(clientDir);
    // Restored twice, as a user may run it again: the script empties each table before it fills it.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run ? "restored again" : "restored");
        const SqlTextImportResult restored = ImportSqlTextFile(backup, *moved, clientDir);
        EXPECT_TRUE(restored.error.isEmpty()) << restored.error.toStdString();
        // Only the password table's lines are refused, and listed for the user.
        const auto script = readAnsiTextLines(backup);
        ASSERT_TRUE(script.has_value());
        const auto passwordLines = std::count_if(script->begin(), script->end(), [](const std::string& line) {
            return line.find("AppUserPassword") != std::string::npos;
        });
        EXPECT_EQ(passwordLines, 2) << "the emptying of the table and SYS's hash";
        std::string refused;
        for (const auto& s : restored.failedStatements) refused += s.substr(0, 300) + "\n";
        EXPECT_EQ(restored.failed, passwordLines) << refused;
        for (const auto& s : restored.failedStatements) EXPECT_NE(s.find("AppUserPassword"), std::string::npos) << s;
        EXPECT_EQ(readAnsiTextLines(clientDir / kSqlErrorFileName), restored.failedStatements) << "listed in ErorSql.txt";
        EXPECT_EQ(restored.executed + restored.failed,
                  std::count_if(script->begin(), script->end(), [](const std::string& line) { return !line.empty(); }));
        {
            auto again = connect();
            ASSERT_EQ(again->call("ConnectAct", {Value(0), Value(""), Value("101"), Value(""), Value("")}).result.asInteger(), 0);
            EXPECT_GT(again->call("Login", {Value("SYS"), Value("new")}).result.asInteger(), 0)
                << "SYS keeps the password he set on the new set";
        }
        if (run == 1)
            std::cout << "[ figures  ] " << restored.executed << " statements restored, " << restored.failed << " refused"
                      << std::endl;
        }

    // Every table the backup holds, and the goods day sums its triggers made again.
    const std::string names = conn_->call("GetTableNames", {}).result.asText();
    std::vector<std::string> tables;
    for (std::size_t at = 0; at <= names.size();) {
        const std::size_t bar = std::min(names.find('|', at), names.size());
        if (bar > at) tables.push_back(names.substr(at, bar - at));
        at = bar + 1;
    }
    ASSERT_GT(tables.size(), 50u);
    std::size_t rowsCompared = 0, tablesWithRows = 0;
    for (const std::string& table : tables) {
        if (table == "AppUserPassword") continue;  // the passwords set on each
        SCOPED_TRACE(table);
        std::string columnsBefore, columnsAfter;
        const auto before = rowsRead(*conn_, "select * from " + table, &columnsBefore);
        const auto after = rowsRead(*moved, "select * from " + table, &columnsAfter);
        EXPECT_EQ(columnsAfter, columnsBefore);
        EXPECT_EQ(after, before);
        rowsCompared += before.size();
        tablesWithRows += !before.empty();
    }
    std::cout << "[ figures  ] " << tables.size() << " tables, " << tablesWithRows << " with rows, " << rowsCompared
              << " rows compared" << std::endl;

    // What the reports read: stock by goods and store, and what is owed.
    for (const char* report : {
             "select HPID, CKID, sum(SL*Flag) as SL, sum(JE*Flag) as JE from Inv_ItemList group by HPID, CKID order by HPID, CKID",
             "select GYSID, sum(JE - YFJE) as QK from CGSHZB where uFlag = 1 group by GYSID order by GYSID",
             "select KHID, sum(JE - YSJE) as QK from XSKDZB where uFlag = 1 group by KHID order by KHID",
         }) {
        SCOPED_TRACE(report);
        EXPECT_EQ(rowsRead(*moved, report), rowsRead(*conn_, report));
    }

    // The next receipt on the new set takes the next number and key, and posts.
    const std::int64_t ledgerBefore = open(*moved, "pTmp", "select count(*) from Inv_ItemList").rows.at(0).at(0).asInteger();
    const auto next = saveReceipt(*moved);
    ASSERT_TRUE(next.ok) << next.message;
    EXPECT_EQ(next.number, receipt.number.substr(0, receipt.number.size() - 4) + "0002") << receipt.number;
    EXPECT_GT(next.id, receipt.id);
    const auto posted = audit(*moved, "CGSHZB", next.id, 0);
    ASSERT_TRUE(posted.ok) << posted.message;
    EXPECT_EQ(open(*moved, "pTmp", "select count(*) from Inv_ItemList").rows.at(0).at(0).asInteger(), ledgerBefore + 2);
    const auto nextLines = open(*moved, "pTmp", "select count(*) from CGSH where ZBID=" + std::to_string(next.id));
    EXPECT_EQ(nextLines.rows.at(0).at(0).asInteger(), 2);
    // And the next payment too, settling the new receipt.
    const auto nextPayment = pay(*moved, next.id, 5);
    ASSERT_TRUE(nextPayment.ok) << nextPayment.message;
    EXPECT_GT(nextPayment.id, payment.id);
    EXPECT_DOUBLE_EQ(open(*moved, "pTmp", "select YFJE from CGSHZB where ID=" + std::to_string(next.id)).rows.at(0).at(0).asFloat(), 5);
}

INSTANTIATE_TEST_SUITE_P(Engines, SetRestore, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
    return std::string(info.param == 0 ? "File" : "DatabaseServer");
});

}  // namespace
}  // namespace qz::client
