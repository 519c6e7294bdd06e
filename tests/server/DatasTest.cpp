// The server objects over the transport: the login gate, the provider rules, applying change
// logs, the command log, the remote methods and the document-number counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <thread>

#include "ServerFixture.h"
#include "common/CodePage.h"
#include "server/Dms.h"
#include "server/db/Database.h"

namespace qz::server::testing {
namespace {

using wire::ChangeLog;
using wire::ChangeRow;
using wire::FieldValue;
using wire::UpdateKind;

// Adds nothing to ServerFixture. Every test below works through its connect, login, open, exec,
// errorOf and columnIndex helpers, its app_ and root_ members, and the account set "001" it
// prepares.
class DatasTest : public ServerFixture {};

TEST_F(DatasTest, LoginGatesEverythingButTheAccountListAndTheUserList) {
    auto c = connect();
    // The account list is the one provider open before ConnectAct and before Login. A fresh list
    // holds no set, so its packet has no rows.
    EXPECT_EQ(open(*c, "dspAccounts").rows.size(), 0u);  // readable before ConnectAct and login
    // The arguments are engine type 0, an empty server name and the account number "001". An
    // answer of 0 means the set was accepted, and -1, as the next test shows, means it was
    // refused.
    EXPECT_EQ(c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);

    // After ConnectAct but before Login, the user list is readable too. It holds the single SYS
    // user of a new set.
    auto users = open(*c, "pAppUser");
    ASSERT_EQ(users.rows.size(), 1u);
    EXPECT_EQ(columnIndex(users, "uPassword"), -1) << "passwords never leave the server";
    EXPECT_NE(columnIndex(users, "uCode"), -1);

    // A provider, a client text under a readable provider, a statement and a remote method are all
    // refused before Login, each with the same message.
    for (auto fn : std::vector<std::function<void()>>{
             [&] { open(*c, "pKh"); },
             [&] { open(*c, "pAppUser", "select * from KH"); },
             [&] { exec(*c, "delete from KH"); },
             [&] { c->call("GetTableNames", {}); },
         })
        EXPECT_NE(errorOf(fn).find("请先登录"), std::string::npos);

    // An unknown user and a wrong password answer alike.
    EXPECT_EQ(c->call("Login", {Value("nobody"), Value("")}).result.asInteger(), 0);
    // A wrong password returns 0 just as an unknown user does.
    EXPECT_EQ(c->call("Login", {Value("SYS"), Value("wrong")}).result.asInteger(), 0);
    // Lower-case "sys" with the empty password logs in, so user codes are compared without regard
    // to case.
    EXPECT_GT(c->call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
    // A new set holds one customer, so pKh returns a single row.
    EXPECT_EQ(open(*c, "pKh").rows.size(), 1u);  // the walk-in customer

    // Changing one's own password needs the old one; the new one then logs in.
    EXPECT_EQ(c->call("SetPassword", {Value("SYS"), Value("bad"), Value("s3cret")}).result.asInteger(), 0);
    // The old password is the empty one SYS started with. SetPassword answers 1 only when that old
    // password matches.
    EXPECT_EQ(c->call("SetPassword", {Value("SYS"), Value(""), Value("s3cret")}).result.asInteger(), 1);
    // A second connection shows that the password change outlasts the session that made it.
    auto other = connect();
    other->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    EXPECT_EQ(other->call("Login", {Value("SYS"), Value("")}).result.asInteger(), 0);
    EXPECT_GT(other->call("Login", {Value("SYS"), Value("s3cret")}).result.asInteger(), 0);
}

TEST_F(DatasTest, ConnectActAcceptsOnlyPlainAccountNumbers) {
    auto c = connect();
    // Names that could climb out of the data directory, that are empty, or that hold a space are
    // refused with -1 before any file is touched.
    for (const char* bad : {"..", "../001", "001/../..", "", "a b"})
        EXPECT_EQ(c->call("ConnectAct", {Value(0), Value(""), Value(bad), Value(""), Value("")}).result.asInteger(), -1)
            << bad;
    // A set without a database is accepted here and fails at the first request.
    EXPECT_EQ(c->call("ConnectAct", {Value(0), Value(""), Value("999"), Value(""), Value("")}).result.asInteger(), 0);
    // Login is the first request that needs the set's file. With "999" it fails there, with some
    // error message.
    EXPECT_FALSE(errorOf([&] { c->call("Login", {Value("SYS"), Value("")}); }).empty());

    // The arguments come in their declared order: the account set is DataBaseName, the third; the
    // server name beside it is not used (a client naming its server must still reach its set).
    auto named = connect();
    // The second argument names a server, yet the set is still found from the third argument
    // alone.
    EXPECT_EQ(named->call("ConnectAct", {Value(0), Value("qz-server"), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
    EXPECT_GT(named->call("Login", {Value("SYS"), Value("")}).result.asInteger(), 0);
}

TEST_F(DatasTest, ProvidersWriteTheirTableByTheKeyAlone) {
    auto c = login();
    // The supplier row gives the bill a GYSID, so its lookup column aGYSMC has a name to show.
    exec(*c, "insert into GYS(ID,BH,MC) values (1,'G1','甲')");
    // The hash-delimited date literal is accepted by the server's SQL the same way as in the other
    // tests.
    exec(*c, "insert into CGSHZB(ID,DJBH,RQ,GYSID,CKID,JE) values (7,'CS2024010007',#2024-01-05#,1,1,10)");
    auto p = open(*c, "pCgshzb");
    ASSERT_EQ(p.rows.size(), 1u);
    // ID is the key of CGSHZB, JE is a plain field, and aGYSMC comes from the joined supplier
    // table.
    const int id = columnIndex(p, "ID"), je = columnIndex(p, "JE"), mc = columnIndex(p, "aGYSMC");
    ASSERT_GE(id, 0);
    ASSERT_GE(mc, 0);
    // Only the key is flagged for the where clause. Ordinary fields are only written, and lookup
    // columns carry no flags, so they are never written.
    EXPECT_EQ(p.columns[std::size_t(id)].flags, wire::pfInUpdate | wire::pfInWhere);
    EXPECT_EQ(p.columns[std::size_t(je)].flags, wire::pfInUpdate);
    EXPECT_EQ(p.columns[std::size_t(mc)].flags, 0);

    // The row changed meanwhile except its key: located by ID alone, the change applies.
    exec(*c, "update CGSHZB set BZ='changed elsewhere' where ID=7");
    // The empty text makes the provider use its own statement. The rows are added after the one
    // change row is built.
    ChangeLog log{"pCgshzb", "", p.columns, {}};
    // The new values start as all null and only the changed fields are set, while the old values
    // are a copy of the row as read.
    ChangeRow row{UpdateKind::Modify, {}, std::vector<FieldValue>(p.columns.size())};
    for (const auto& v : p.rows[0]) row.oldValues.emplace_back(v);
    row.newValues[std::size_t(je)] = Value(99.5);
    // This write to the lookup column must be dropped, because its flags are 0.
    row.newValues[std::size_t(mc)] = Value("never written");
    log.rows.push_back(row);
    // The second member, 0, is the error limit. The next test shows it deciding between
    // all-or-nothing and a partial commit.
    auto result = c->applyUpdates({{log}, 0});
    EXPECT_TRUE(result.committed);
    EXPECT_EQ(result.errorCount, 0);
    auto after = open(*c, "pTmp", "select JE, BZ from CGSHZB where ID=7");
    EXPECT_EQ(after.rows[0][0].asFloat(), 99.5);
    // BZ keeps the value written by the other statement, because the update only sets JE.
    EXPECT_EQ(after.rows[0][1].asText(), "changed elsewhere");
    // The logged statement proves that the set list held JE alone and that the where clause held
    // ID alone.
    EXPECT_NE(app_->context().log().text().find("update CGSHZB set JE = ? where ID = ?"), std::string::npos);
}

TEST_F(DatasTest, ClientTextDecidesTheTableAndMustKeepPersistentFields) {
    auto c = login();
    exec(*c, "insert into CGTH(RECID,ZBID,HH,HPID,SL) values ('r1',1,1,1,5)");
    // pCgsh over a text whose first table is CGTH writes CGTH.
    auto p = open(*c, "pCgsh", "select M.*, 0 as DDID, '' as SHDH, '' as QGDH, '' as aBH, '' as aPM, '' as aDW, '' as aGG, 0 as HPHSFSID, '' as TypeName from CGTH M");
    ASSERT_EQ(p.rows.size(), 1u);
    const int sl = columnIndex(p, "SL");
    ChangeRow row{UpdateKind::Modify, {}, std::vector<FieldValue>(p.columns.size())};
    for (const auto& v : p.rows[0]) row.oldValues.emplace_back(v);
    row.newValues[std::size_t(sl)] = Value(8);
    // The same text has to come back with the change log, so the server again resolves the table
    // as CGTH.
    ChangeLog log{"pCgsh", "select M.*, 0 as DDID, '' as SHDH, '' as QGDH, '' as aBH, '' as aPM, '' as aDW, '' as aGG, 0 as HPHSFSID, '' as TypeName from CGTH M",
                  p.columns, {row}};
    EXPECT_TRUE(c->applyUpdates({{log}, 0}).committed);
    EXPECT_EQ(open(*c, "pTmp", "select SL from CGTH").rows[0][0].asFloat(), 8);

    // A client text that lacks a persistent field fails naming it.
    EXPECT_NE(errorOf([&] { open(*c, "pCgsh", "select RECID from CGSH"); }).find("找不到字段"), std::string::npos);
    // Provider names ignore case.
    EXPECT_NO_THROW(open(*c, "pRS_ZJ"));
    // For an unknown provider, the error text carries the name that was asked for.
    EXPECT_NE(errorOf([&] { open(*c, "pNoSuch"); }).find("pNoSuch"), std::string::npos);
}

TEST_F(DatasTest, ErrorLimitDecidesWhatIsCommitted) {
    auto c = login();
    auto p = open(*c, "pKh", "", 0);
    const int id = columnIndex(p, "ID"), bh = columnIndex(p, "BH"), mc = columnIndex(p, "MC");
    // Each insert sets only the key, the code and the name. Every other column stays null.
    auto insert = [&](int key) {
        ChangeRow r{UpdateKind::Insert, {}, std::vector<FieldValue>(p.columns.size())};
        r.newValues[std::size_t(id)] = Value(key);
        r.newValues[std::size_t(bh)] = Value("K" + std::to_string(key));
        r.newValues[std::size_t(mc)] = Value("客户" + std::to_string(key));
        return r;
    };
    // Row 2 collides with the walk-in customer's key 1.
    ChangeLog log{"pKh", "", p.columns, {insert(10), insert(1), insert(11)}};

    // With limit 0, one error rolls back the whole log. Only that single error is reported, and KH
    // keeps just its original row.
    auto strict = c->applyUpdates({{log}, 0});
    EXPECT_FALSE(strict.committed);
    ASSERT_EQ(strict.errors.size(), 1u);
    EXPECT_EQ(strict.errors[0].row, 1u);
    EXPECT_EQ(open(*c, "pTmp", "select count(*) as n from KH").rows[0][0].asInteger(), 1);

    // Limit -1 tolerates the error. Rows 10 and 11 commit, which brings the count to 1 + 2 = 3.
    auto lenient = c->applyUpdates({{log}, -1});
    EXPECT_TRUE(lenient.committed);
    ASSERT_EQ(lenient.errors.size(), 1u);
    // The failed row comes back with the values the table holds now, so the client sees the
    // walk-in customer it collided with.
    ASSERT_FALSE(lenient.errors[0].currentValues.empty());
    EXPECT_EQ(lenient.errors[0].currentValues[std::size_t(mc)]->asText(), "散客");
    EXPECT_EQ(open(*c, "pTmp", "select count(*) as n from KH").rows[0][0].asInteger(), 3);

    // A row that no longer matches is an error of that row; AppLog has no key to locate by.
    ChangeRow gone{UpdateKind::Delete, std::vector<FieldValue>(p.columns.size()), {}};
    gone.oldValues[std::size_t(id)] = Value(404);
    auto missing = c->applyUpdates({{ChangeLog{"pKh", "", p.columns, {gone}}}, 0});
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].message.find("记录不存在"), std::string::npos) << missing.errors[0].message;

    exec(*c, "insert into AppLog(RQ,uName,SJ) values (#2024-01-01#,'a','10:00:00')");
    auto logRows = open(*c, "pAppLog");
    ChangeRow edit{UpdateKind::Modify, {}, std::vector<FieldValue>(logRows.columns.size())};
    for (const auto& v : logRows.rows[0]) edit.oldValues.emplace_back(v);
    edit.newValues[std::size_t(columnIndex(logRows, "uName"))] = Value("x");
    // AppLog's columns have no key flag, so a modify cannot build its where clause and fails with
    // the missing-key message.
    auto keyless = c->applyUpdates({{ChangeLog{"pAppLog", "", logRows.columns, {edit}}}, 0});
    ASSERT_EQ(keyless.errors.size(), 1u);
    EXPECT_NE(keyless.errors[0].message.find("没有指定关键字段"), std::string::npos);
}

TEST_F(DatasTest, CommandLogGuardsAndKeepsWholeLines) {
    auto c = login();
    CommandLog& log = app_->context().log();
    // An update without SET is refused before it reaches SQLite. It is still logged with a "Not
    // Execute: " prefix.
    EXPECT_NE(errorOf([&] { exec(*c, "update KH where ID=1"); }).find("语句没有执行"), std::string::npos);
    // rfind at position 0 checks for a prefix, so the newest entry sits at the head of the log.
    EXPECT_EQ(log.text().rfind("Not Execute: update KH where ID=1", 0), 0u);
    // The SET check ignores case. Exactly one row, ID 1, changes.
    EXPECT_EQ(exec(*c, "UpDaTe KH sEt BZ='x' where ID=1"), 1);
    // "SET" inside a value lets a statement pass the guard (SQLite then judges it).
    EXPECT_EQ(errorOf([&] { exec(*c, "update KH where BZ='SETTLE'"); }).find("语句没有执行"), std::string::npos);
    // The server's own statements stand in the log beside the client's: the login reads the user.
    EXPECT_NE(log.text().find("select ID, uCode from AppUser where uCode = ?"), std::string::npos);
    // A statement that does not parse is refused and still stands in the log.
    EXPECT_FALSE(errorOf([&] { open(*c, "pTmp", "select from KH where"); }).empty());
    // The statement that failed to parse was logged before it ran, so it heads the log, ending in
    // CRLF.
    EXPECT_EQ(log.text().rfind("select from KH where\r\n", 0), 0u) << log.text().substr(0, 200);

    // Several connections at once: every line stays whole, the log stays at its limit.
    std::vector<std::thread> threads;
    // Four threads each log 40 distinct selects, 160 entries in all, racing with each other.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            auto own = login();
            for (int i = 0; i < 40; ++i)
                open(*own, "pTmp", "select " + std::to_string(t) + " as thread_" + std::to_string(t) + ", " +
                                       std::to_string(i) + " as n from CK");
        });
    for (auto& th : threads) th.join();
    const std::string text = log.text();
    // The log may run past kMaxChars but stays within three times it.
    EXPECT_LE(text.size(), 3 * CommandLog::kMaxChars);
    std::size_t start = 0, whole = 0;
    while (true) {
        // Entries are separated by a blank line, "\r\n\r\n". Text after the last separator is
        // never checked.
        std::size_t end = text.find("\r\n\r\n", start);
        if (end == std::string::npos) break;
        std::string line = text.substr(start, end - start);
        // Only the threads' own selects are checked. Each must run whole, from "select " to " from
        // CK", with no other entry spliced into it.
        if (line.rfind("select ", 0) == 0 && line.find(" as thread_") != std::string::npos) {
            EXPECT_NE(line.find(" from CK"), std::string::npos) << line;
            ++whole;
        }
        start = end + 4;
    }
    // Trimming to the limit drops older entries, but more than 50 of the 160 must survive whole.
    EXPECT_GT(whole, 50u);
}

// Six threads each draw 15 numbers for the same prefix and month, 90 draws at once.
TEST_F(DatasTest, BillNumbersAreDistinctUnderConcurrency) {
    constexpr int kThreads = 6, kEach = 15;
    std::vector<std::vector<std::string>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            auto c = login();
            for (int i = 0; i < kEach; ++i)
                drawn[std::size_t(t)].push_back(
                    c->call("GetMaxBillNo", {Value("CS"), Value("2024-03-15"), Value("CS")}).result.asText());
        });
    for (auto& th : threads) th.join();
    std::set<std::string> all;
    for (const auto& d : drawn) all.insert(d.begin(), d.end());
    // No number is handed out twice: 90 draws give 90 different numbers.
    EXPECT_EQ(all.size(), std::size_t(kThreads * kEach));
    EXPECT_EQ(*all.begin(), "CS2024030001");
    // 90 is below 100, so it is padded with "00" to give CS2024030090, the highest of 0001 to
    // 0090.
    EXPECT_EQ(*all.rbegin(), "CS202403" + std::string(kThreads * kEach < 100 ? "00" : "0") + std::to_string(kThreads * kEach));
    auto c = login();
    // The counter row is keyed by prefix and month and holds the next number, so 90 draws leave
    // 91.
    EXPECT_EQ(open(*c, "pTmp", "select MaxNo from MaxBillNo where TableName='CS202403'").rows[0][0].asInteger(),
              kThreads * kEach + 1);
}

TEST_F(DatasTest, MaintenanceMethods) {
    auto c = login();
    // The lengths pin down the shape of the answer: 10 characters for the date, 19 for the date
    // and time.
    EXPECT_EQ(c->call("GetServerDate", {}).result.asText().size(), 10u);
    EXPECT_EQ(c->call("GetServerDateTime", {}).result.asText().size(), 19u);
    exec(*c, "create table rpt_Static_Month(keyid char(20))");
    const std::string names = c->call("GetTableNames", {}).result.asText();
    // The names are separated by "|". Wrapping the list in bars lets a first or last HP match too.
    EXPECT_NE(("|" + names + "|").find("|HP|"), std::string::npos);
    // rpt_ tables, like the one just created, are left out of the list.
    EXPECT_EQ(names.find("rpt_"), std::string::npos);
    EXPECT_EQ(c->call("GetAccounts", {}).result.asInteger(), -1);  // the list holds no set yet

    // Another connection on the same set: no compaction.
    auto other = login();
    // Compaction needs sole use of the set, so it is refused while another connection is open on
    // it.
    EXPECT_NE(errorOf([&] { c->call("CompactDatabase", {Value(""), Value("")}); }).find("不能压缩"), std::string::npos);
    other.reset();
    // The other connection's end is seen once its thread has finished.
    for (int i = 0; i < 1000 && app_->connectionCount() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(c->call("CompactDatabase", {Value(""), Value("")}).result.asInteger(), 1);
    // After compaction the set's file reopens on the next request.
    EXPECT_EQ(open(*c, "pKh").rows.size(), 1u);  // opens again

    // The doubled quote stores a single quote, which the backup must double again.
    exec(*c, "update KH set BZ='O''Brien' where ID=1");
    EXPECT_EQ(c->call("BackupData", {Value("")}).result.asInteger(), 1);
    std::filesystem::path file;
    // The backup directory is expected to hold one file, so the last entry seen is that backup.
    for (const auto& e : std::filesystem::directory_iterator(root_ / "backup")) file = e.path();
    ASSERT_FALSE(file.empty());
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The backup is written in GBK and converted to UTF-8 so it can be searched with UTF-8
    // literals.
    const std::string text = gbkToUtf8(bytes);
    // Each table is emptied in the script before its rows are inserted again.
    EXPECT_NE(text.find("delete from KH\r\n"), std::string::npos);
    EXPECT_NE(text.find("'O''Brien'"), std::string::npos);
    EXPECT_NE(text.find("散客"), std::string::npos);
}

TEST_F(DatasTest, PacketsAndDeferredBlobs) {
    auto c = login();
    for (int i = 2; i <= 5; ++i) exec(*c, "insert into KH(ID,BH,MC,BZ) values (" + std::to_string(i) + ",'k','m','note')");
    // Five customers in packets of two: 2 come now, then 2, then 1 with eof.
    auto first = open(*c, "pKh", "", 2);
    EXPECT_EQ(first.rows.size(), 2u);
    EXPECT_FALSE(first.eof);
    auto second = c->fetchNext(first.cursorId, 2);
    auto third = c->fetchNext(first.cursorId, 2);
    EXPECT_EQ(second.rows.size() + third.rows.size(), 3u);
    EXPECT_TRUE(third.eof);

    // A query with no rows still carries its column kinds: the date type of RQ and the Boolean
    // type of ZT.
    auto none = open(*c, "pTmp", "select ID, RQ, JE, ZT from CGDDZB where 1=2");
    ASSERT_EQ(none.columns.size(), 4u);
    EXPECT_EQ(none.columns[1].kind, FieldKind::Date);
    EXPECT_EQ(none.columns[3].kind, FieldKind::Boolean);

    exec(*c, "insert into Hp_Pict(ID,YGID,Ext,pict) values (1,1,'.png',X'00FF10')");
    auto pict = open(*c, "pHp_Pict");
    const int blob = columnIndex(pict, "pict");
    ASSERT_GE(blob, 0);
    // The blob column arrives null in the packet, and the packet is marked as deferring blobs.
    EXPECT_TRUE(pict.blobsDeferred);
    EXPECT_TRUE(pict.rows[0][std::size_t(blob)].isNull());
    // fetchBlobs is given the provider, the text, the columns and one row, and returns that row's
    // values with the blobs filled in.
    auto values = c->fetchBlobs({"pHp_Pict", "", pict.columns, pict.rows[0]});
    // The three-byte literal, including its zero byte, comes back byte for byte.
    EXPECT_EQ(values[std::size_t(blob)].blob().bytes, std::string("\x00\xFF\x10", 3));
}

TEST_F(DatasTest, ReportObjectReadsOnlyItsOwnLoggedInSet) {
    // This connection goes to the report object by its ProgID. It enforces the same login gate as
    // the data object.
    auto bb = connect("XeuS.DatasBb");
    EXPECT_NE(errorOf([&] { open(*bb, "pKhXsHz", "select * from KH"); }).find("请先登录"), std::string::npos);
    auto logged = login("XeuS.DatasBb");
    EXPECT_EQ(open(*logged, "pKhXsHz", "select MC from KH").rows.size(), 1u);
    // An unknown ProgID fails at connect, and the message names the ProgID.
    EXPECT_NE(errorOf([&] { connect("XeuS.Nothing"); }).find("ProgID"), std::string::npos);
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

// Every digit run is padded with leading zeros to the width, or cut to its last width digits.
// "12345" at width 4 becomes "2345". Text without digits, or empty text, comes back unchanged.
TEST(PadDigitRunsTest, PadsAndCutsEveryRun) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* expected;
    } cases[] = {{"7", 4, "0007"}, {"12345", 4, "2345"}, {"CS7-12", 3, "CS007-012"}, {"abc", 4, "abc"}, {"", 4, ""}};
    for (const auto& c : cases) EXPECT_EQ(PadDigitRuns(c.text, c.width), c.expected) << c.text;
}

// The counter row is seeded at 9999, the last four-digit number.
TEST_F(DatasTest, BillNumbersPastTheFourDigitsKeepAllDigits) {
    auto c = login();
    exec(*c, "insert into MaxBillNo(TableName,MaxNo) values ('XS202401',9999)");
    auto draw = [&] { return c->call("GetMaxBillNo", {Value("XS"), Value("2024-01-20"), Value("XS")}).result.asText(); };
    EXPECT_EQ(draw(), "XS2024019999");
    // The count past 9999 keeps all five digits and is not cut back to four.
    EXPECT_EQ(draw(), "XS20240110000");
    exec(*c, "update MaxBillNo set MaxNo=0 where TableName='XS202401'");
    // A counter set to 0 starts again at 0001.
    EXPECT_EQ(draw(), "XS2024010001");
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

// A second ConnectAct on a logged-in connection answered 0 and went on serving the first set, and
// a failed Login kept the session it was tried on.
TEST_F(DatasTest, ALoggedInConnectionKeepsItsSetAndAFailedLoginEndsItsSession) {
    // A second set, "002", is added so the connection has somewhere else to point.
    addAccountSet("002");
    auto c = login();
    // Marking the row in 001 lets bz() tell which set's file answers.
    exec(*c, "update KH set BZ='001' where ID=1");
    auto bz = [&] { return open(*c, "pTmp", "select BZ from KH where ID=1").rows.at(0).at(0).asText(); };
    // While logged in, a second ConnectAct throws and leaves the session on 001.
    EXPECT_NE(errorOf([&] { c->call("ConnectAct", {Value(0), Value(""), Value("002"), Value(""), Value("")}); }).find("重新连接"),
              std::string::npos);
    EXPECT_EQ(bz(), "001") << "the session stays on its set";

    // The failed Login returns 0 and ends the session. After it, reads and writes both need a
    // login again.
    EXPECT_EQ(c->call("Login", {Value("SYS"), Value("wrong")}).result.asInteger(), 0);
    EXPECT_NE(errorOf([&] { open(*c, "pKh"); }).find("请先登录"), std::string::npos);
    EXPECT_NE(errorOf([&] { exec(*c, "update KH set BZ='after' where ID=1"); }).find("请先登录"), std::string::npos);

    // Not logged in, the connection may be pointed at another set.
    EXPECT_EQ(c->call("ConnectAct", {Value(0), Value(""), Value("002"), Value(""), Value("")}).result.asInteger(), 0);
    EXPECT_GT(c->call("Login", {Value("SYS"), Value("")}).result.asInteger(), 0);
    EXPECT_NE(bz(), "001");
}

// A list written before the sets' engines were recorded: its sets are SQLite files, also for a
// client asking for another database type.
TEST_F(DatasTest, AnOlderAccountListReadsAsSqliteSets) {
    const auto list = root_ / "data" / "QzSys.mdb";
    // restart runs the lambda while the server is down. The list and its WAL and SHM files are
    // replaced by a list whose table has no DbType column.
    restart([&] {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(list.string() + suffix);
        db::Database old(list.string(), true);
        old.executeNative(
            "CREATE TABLE Act_QZSys (CompanyCode VARCHAR(50) COLLATE JET, AccountNo VARCHAR(50) COLLATE JET NOT NULL, "
            "AccountName VARCHAR(50) COLLATE JET, CompanyName VARCHAR(50) COLLATE JET, UNIQUE (AccountNo));"
            "CREATE TABLE VersionInfor (sName VARCHAR(50) COLLATE JET NOT NULL, sFileName VARCHAR(50) COLLATE JET, "
            "sVersion VARCHAR(50) COLLATE JET, pict BLOB, UNIQUE (sName));"
            "INSERT INTO Act_QZSys VALUES ('x', '001', '演示帐套', '演示公司');");
    });
    auto c = connect();
    const wire::DataPacket accounts = open(*c, "dspAccounts");
    ASSERT_EQ(accounts.rows.size(), 1u);
    const int engine = columnIndex(accounts, "DbType");
    // Starting the server adds the DbType column and gives the old row 0.
    ASSERT_GE(engine, 0) << "the start adds the column";
    EXPECT_EQ(accounts.rows[0][std::size_t(engine)].asInteger(), 0);
    // No database server is configured: type 1 reaches the listed file all the same.
    EXPECT_EQ(c->call("ConnectAct", {Value(1), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
    EXPECT_GT(c->call("Login", {Value("SYS"), Value("")}).result.asInteger(), 0);
    EXPECT_EQ(open(*c, "pKh").rows.size(), 1u);
}

TEST_F(DatasTest, AccountSetsAreCreatedAndDeletedByTheServer) {
    auto c = login();
    // SYS must have a password before he can manage sets, so one is set first.
    ASSERT_EQ(c->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    const auto data = root_ / "data";
    // The set gets its own directory with a QzData.mdb, and the list gains one row.
    EXPECT_EQ(c->call("CreateAccountSet", {Value("002"), Value("二号"), Value("公司")}).result.asInteger(), 1);
    EXPECT_TRUE(std::filesystem::exists(data / "002" / "QzData.mdb"));
    EXPECT_EQ(open(*c, "dspAccounts").rows.size(), 1u);
    // Path climbing, empty names and names with a slash are all refused, and so is a repeated
    // "002".
    for (const char* bad : {"..", "../x", "", "a/b"})
        EXPECT_FALSE(errorOf([&] { c->call("CreateAccountSet", {Value(bad), Value("x"), Value("")}); }).empty()) << bad;
    EXPECT_FALSE(errorOf([&] { c->call("CreateAccountSet", {Value("002"), Value("again"), Value("")}); }).empty());

    // An existing database is kept, not overwritten.
    std::filesystem::create_directories(data / "003");
    // A four-byte file already sits where set 003's database would go.
    std::ofstream(data / "003" / "QzData.mdb") << "kept";
    c->call("CreateAccountSet", {Value("003"), Value("三号"), Value("")});
    EXPECT_EQ(open(*c, "dspAccounts").rows.size(), 2u);
    // The set is listed, but its file keeps its four bytes and is not replaced by a fresh
    // database.
    EXPECT_EQ(std::filesystem::file_size(data / "003" / "QzData.mdb"), 4u);

    // A set another connection holds open is not deleted; the set in use neither.
    auto other = connect();
    other->call("ConnectAct", {Value(0), Value(""), Value("002"), Value(""), Value("")});
    other->call("Login", {Value("SYS"), Value("")});
    // 002 is held open by the other connection, and 001 is the one c itself uses. Both deletions
    // are refused, and the list keeps its two rows.
    EXPECT_NE(errorOf([&] { c->call("DeleteAccountSet", {Value("002")}); }).find("正在使用"), std::string::npos);
    EXPECT_NE(errorOf([&] { c->call("DeleteAccountSet", {Value("001")}); }).find("正在使用"), std::string::npos);
    EXPECT_EQ(open(*c, "dspAccounts").rows.size(), 2u);
    other.reset();
    // The wait is the same ten-second poll as in the maintenance test, until only c remains.
    for (int i = 0; i < 1000 && app_->connectionCount() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(c->call("DeleteAccountSet", {Value("002")}).result.asInteger(), 1);
    EXPECT_FALSE(std::filesystem::exists(data / "002"));
    // Deletion removes the set's directory, but the template file in the data directory stays.
    EXPECT_TRUE(std::filesystem::exists(data / "QzData.mdb")) << "the template stays";
    EXPECT_EQ(open(*c, "dspAccounts").rows.size(), 1u);

    // Only the administrator manages sets.
    exec(*c, "insert into AppUser(ID,uCode,uName,uPassword) values (2,'u2','用户','x')");
    // SYS gives u2 a password, so u2 can log in with "pw".
    c->call("SetPassword", {Value("u2"), Value(""), Value("pw")});
    auto user = connect();
    user->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    EXPECT_GT(user->call("Login", {Value("u2"), Value("pw")}).result.asInteger(), 0);
    // A logged-in user other than the administrator is refused with the administrator message.
    EXPECT_NE(errorOf([&] { user->call("CreateAccountSet", {Value("004"), Value("x"), Value("")}); }).find("管理员"),
              std::string::npos);
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

// Packets read ahead while the client is busy come out in order, whatever sizes it asks for.
TEST_F(DatasTest, PacketsOfChangingSizesKeepEveryRowInOrder) {
    auto c = login();
    for (int i = 2; i <= 30; ++i) exec(*c, "insert into KH(ID,BH,MC) values (" + std::to_string(i) + ",'k','m')");
    // Thirty customers are read by ID in a first packet of 5.
    auto p = open(*c, "pTmp", "select ID from KH order by ID", 5);
    std::vector<std::int64_t> ids;
    for (auto& r : p.rows) ids.push_back(r[0].asInteger());
    // The sizes 5, 2, 9 and 1 bring the count to 22. The 20-row request returns the last 8, with
    // eof.
    for (int size : {5, 2, 9, 1, 20}) {
        if (p.eof) break;
        auto next = c->fetchNext(p.cursorId, size);
        // No packet may hold more rows than were asked for, even when more were read ahead.
        EXPECT_LE(next.rows.size(), std::size_t(size));
        for (auto& r : next.rows) ids.push_back(r[0].asInteger());
        p.eof = next.eof;
    }
    ASSERT_EQ(ids.size(), 30u);
    // All thirty IDs arrive once, in order, 1 to 30.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], std::int64_t(i + 1));
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

// The database assigns TableColumns.ID; it is never written, yet it locates the row.
TEST_F(DatasTest, AnAutoIncrementKeyLocatesRowsWithoutBeingWritten) {
    auto c = login();
    auto p = open(*c, "pTableColumns", "", 0);
    const int id = columnIndex(p, "ID"), name = columnIndex(p, "FieldName");
    ASSERT_GE(id, 0);
    // The database assigns ID, so ID is not written. It still goes in the where clause.
    EXPECT_EQ(p.columns[std::size_t(id)].flags & wire::pfInUpdate, 0);
    EXPECT_NE(p.columns[std::size_t(id)].flags & wire::pfInWhere, 0);

    // The insert sets only FieldName and leaves ID null.
    ChangeRow insert{UpdateKind::Insert, {}, std::vector<FieldValue>(p.columns.size())};
    insert.newValues[std::size_t(name)] = Value("SL");
    auto inserted = c->applyUpdates({{ChangeLog{"pTableColumns", "", p.columns, {insert}}}, 0});
    ASSERT_TRUE(inserted.committed);
    ASSERT_EQ(inserted.changed.size(), 1u);
    // The committed change comes back with the ID the database assigned.
    const Value newId = *inserted.changed[0].values[std::size_t(id)];

    // The modify locates the row by that ID and the old FieldName.
    ChangeRow edit{UpdateKind::Modify, std::vector<FieldValue>(p.columns.size()), std::vector<FieldValue>(p.columns.size())};
    edit.oldValues[std::size_t(id)] = newId;
    edit.oldValues[std::size_t(name)] = Value("SL");
    edit.newValues[std::size_t(name)] = Value("DJ");
    EXPECT_TRUE(c->applyUpdates({{ChangeLog{"pTableColumns", "", p.columns, {edit}}}, 0}).committed);
    // The table's first row now reads "DJ".
    EXPECT_EQ(open(*c, "pTmp", "select FieldName from TableColumns").rows[0][0].asText(), "DJ");
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

// A cursor that fails reports it once and goes: it never starts again at its first row.
TEST_F(DatasTest, AFailedReadNeverRepeatsRows) {
    auto c = login();
    for (int i = 2; i <= 9; ++i) exec(*c, "insert into KH(ID,BH,MC) values (" + std::to_string(i) + ",'k','m')");
    // Reading x divides by zero at ID 6. Packets of two deliver IDs 1–2 and 3–4, and the packet
    // holding 5 and 6 fails.
    auto p = open(*c, "pTmp", "select ID, 1/(ID-6) as x from KH order by ID", 2);
    std::vector<std::int64_t> ids;
    for (auto& r : p.rows) ids.push_back(r[0].asInteger());
    std::string failure;
    for (int i = 0; i < 10 && !p.eof; ++i) {
        try {
            auto next = c->fetchNext(p.cursorId, 2);
            for (auto& r : next.rows) ids.push_back(r[0].asInteger());
            p.eof = next.eof;
        } catch (const std::exception& e) {
            // The first failure is kept. A second one ends the loop.
            if (failure.empty()) failure = e.what();
            else break;
        }
    }
    EXPECT_NE(failure.find("除数为零"), std::string::npos) << failure;
    // Only IDs 1 to 4 arrive. The failed packet sends none of its rows, and the cursor never
    // starts over.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3, 4}));
}

// A connection still reading a large result can write after another connection has committed.
TEST_F(DatasTest, AnOpenReadDoesNotBlockTheReadersOwnWrites) {
    auto a = login();
    auto b = login();
    for (int i = 2; i <= 9; ++i) exec(*a, "insert into KH(ID,BH,MC) values (" + std::to_string(i) + ",'k','m')");
    // a keeps a cursor open with 6 of its 9 rows still unread.
    auto p = open(*a, "pTmp", "select ID from KH order by ID", 3);
    ASSERT_FALSE(p.eof);
    // b commits while a's read is still open.
    EXPECT_EQ(exec(*b, "update KH set BZ='b' where ID=1"), 1);
    EXPECT_EQ(exec(*a, "update KH set BZ='a' where ID=2"), 1);
    // a can also write the counter. No number was drawn for May, so it starts at 0001.
    EXPECT_EQ(a->call("GetMaxBillNo", {Value("CS"), Value("2024-05-01"), Value("CS")}).result.asText(), "CS2024050001");
    std::size_t rows = p.rows.size();
    while (!p.eof) {
        auto next = a->fetchNext(p.cursorId, 3);
        rows += next.rows.size();
        p.eof = next.eof;
    }
    // a's cursor still delivers all nine rows.
    EXPECT_EQ(rows, 9u);
}

TEST_F(DatasTest, OnlyTheAdministratorWritesTheAccountList) {
    auto c = login();
    exec(*c, "insert into AppUser(ID,uCode,uName,uPassword) values (2,'u2','用户','x')");
    c->call("SetPassword", {Value("u2"), Value(""), Value("pw")});
    auto user = connect();
    user->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    ASSERT_GT(user->call("Login", {Value("u2"), Value("pw")}).result.asInteger(), 0);
    // The account list rejects statements and batches from a user other than the administrator.
    EXPECT_NE(errorOf([&] { exec(*user, "delete from Act_QZSys", "dspAccounts"); }).find("管理员"), std::string::npos);
    EXPECT_NE(errorOf([&] { user->executeBatch({"dspAccounts", {"delete from Act_QZSys"}}); }).find("管理员"),
              std::string::npos);
    // SYS writes it once he has a password.
    EXPECT_NE(errorOf([&] { exec(*c, "update Act_QZSys set AccountName='x' where 1=2", "dspAccounts"); }).find("请先为SYS设置密码"),
              std::string::npos);
    ASSERT_EQ(c->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    // "where 1=2" changes no row, so only the permission check is under test.
    EXPECT_NO_THROW(exec(*c, "update Act_QZSys set AccountName='x' where 1=2", "dspAccounts"));
}

}  // namespace
}  // namespace qz::server::testing
