// The server keeps the business rules whatever a client sends: client SQL of an ordinary user
// never writes the ledger, the counters or the documents' tables, nor defines tables but the
// report work tables; a save locates lines by key and document, checks numbers, values and
// references and derives the header's amount; settled and drawn-on documents keep what the later
// ones rely on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <limits>
#include <thread>

#include "DocumentFixture.h"

namespace qz::server::testing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class BusinessRulesTest : public DocumentFixture {
protected:
    std::unique_ptr<wire::RemoteConnection> clerk(const std::string& items = "Insert,Delete,UnAudit,Auditing1") {
        sql("insert into AppUserGroup (ID, gName, bmid) values (5, '仓管', 1)");
        sql("insert into Sys_GroupFuncRight values ('QZ', 5, '0402', 'mnuCgsh', '" + items + "', '2024-01-31')");
        sql("insert into AppUser(ID,uCode,uName,gID) values (50,'clerk','仓管员','(5)')");
        EXPECT_EQ(conn_->call("SetPassword", {Value("clerk"), Value(""), Value("pw")}).result.asInteger(), 1);
        auto c = connect();
        c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
        EXPECT_GT(c->call("Login", {Value("clerk"), Value("pw")}).result.asInteger(), 0);
        return c;
    }
};

// An ordinary user inserted a million units into the ledger, reset the counters, unaudited by
// SQL and dropped the ledger, after which every save failed.
TEST_F(BusinessRulesTest, ClientSqlOfAnOrdinaryUserLeavesTheEngineTablesAlone) {
    const auto receipt = saveReceipt(*conn_);
    ASSERT_TRUE(receipt.ok) << receipt.message;
    auto user = clerk();
    // The clerk also keeps the goods and the warehouses: what their windows write stays open to him.
    sql("insert into Sys_GroupFuncRight values ('QZ', 5, '0206', 'mnuHp', '', '2024-01-31')");
    sql("insert into Sys_GroupFuncRight values ('QZ', 5, '0205', 'mnuCk', '', '2024-01-31')");
    struct Case {
        std::string sql;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,SL,CKID) values (#2026-12-05#,'CS',1,'X',1,1000000,1)", false},
        {"update MaxBillNo set MaxNo=0", false},
        {"delete from maxbillno", false},
        {"update CGSHZB set uFlag=1, AuditName='我'", false},
        {"update CGSHZB set YFJE=1e9", false},
        {"update [cgsh] set SL=SL*100", false},
        {"delete from LLZB", false},
        {"update GoodsDaySums set JE=0", false},
        {"delete from FifoDraws", false},
        {"insert into CGSHZB(ID,DJBH) select ID+1, DJBH from CGSHZB", false},
        {"drop table Inv_ItemList", false},
        {"drop table MaxBillNo", false},
        {"create table HPX (ID int)", false},
        {"select * into HPCopy from HP", false},
        {"drop table HP", false},
        // What the client itself does: master data, its report work tables, reads of everything.
        {"update HP set PM='甲乙' where ID=1", true},
        {"insert into CK(ID,MC) values (3,'三号仓')", true},
        {"create table rpt_Static_Month(keyid char(20), Qty1 float)", true},
        {"drop table rpt_Static_Month", true},
        {"create table rpt_Static_StockQty(hpid int, AllQty float)", true},
        {"select count(*) from Inv_ItemList", true},
        {"select M.DJBH, L.SL from CGSHZB M inner join CGSH L on L.ZBID=M.ID", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string byExecute = errorOf([&] { exec(*user, c.sql); });
        EXPECT_EQ(byExecute.empty(), c.allowed) << byExecute;
        if (!c.allowed) EXPECT_TRUE(contains(byExecute, "不允许")) << byExecute;
        if (!c.allowed) EXPECT_FALSE(user->executeBatch({"pTmp", {c.sql}}).message.empty());
    }
    // A change log through a provider of an engine table is refused too; SYS keeps every right.
    auto lines = rowsOf(*user, "pCgsh", "ZBID", receipt.id);
    const auto log = changeLog("pCgsh", lines, lines.rows[0], {{"SL", Value(999.0)}});
    EXPECT_TRUE(contains(errorOf([&] { user->applyUpdates({{log}, 0}); }), "不允许"));
    EXPECT_EQ(count("select count(*) from Inv_ItemList where SL=1000000"), 0);
    EXPECT_EQ(count("select count(*) from CGSH where SL=999"), 0);
    EXPECT_NO_THROW(exec(*conn_, "update MaxBillNo set MaxNo=MaxNo where 1=0"));
    // The documents still save and audit through the server's methods.
    const auto again = saveReceipt(*user);
    ASSERT_TRUE(again.ok) << again.message;
    EXPECT_TRUE(audit(*user, "CGSHZB", again.id, 0).ok);
}

// A change claiming to belong to my draft edited and deleted the lines of another, audited
// document; a number of another type's prefix made an audit delete that document's ledger rows.
TEST_F(BusinessRulesTest, LinesAreLocatedByKeyAndDocumentAndNumbersKeepTheirTypesPrefix) {
    const auto audited = saveReceipt(*conn_);
    ASSERT_TRUE(audit(*conn_, "CGSHZB", audited.id, 0).ok);
    const auto mine = saveReceipt(*conn_);
    ASSERT_TRUE(mine.ok);
    auto theirs = rowsOf(*conn_, "pCgsh", "ZBID", audited.id);
    const int zbid = columnIndex(theirs, "ZBID");
    std::vector<Value> claimed = theirs.rows[0];
    claimed[std::size_t(zbid)] = Value(mine.id);  // says it is a line of my draft
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "delete" : "change");
        auto forged = changeLog("pCgsh", theirs, claimed, {{"SL", Value(1.0)}}, remove);
        if (remove) forged.rows[0].newValues.assign(forged.columns.size(), {});
        const auto reply = save(*conn_, "CGSHZB", emptyLog("pCgshzb"), forged);
        EXPECT_FALSE(reply.ok);
        EXPECT_EQ(reply.message, "明细不属于此单据！");
        EXPECT_EQ(count("select count(*) from CGSH where ZBID=" + std::to_string(audited.id) + " and SL=11"), 1);
    }

    struct NumberCase {
        std::string table, headerProvider, lineProvider, number;
        bool allowed;
    };
    const std::string month = "202612";
    const std::vector<NumberCase> numbers = {
        {"CGTHZB", "pCgthzb", "pCgth", audited.number, false},  // a return numbered as the receipt
        {"CGTHZB", "pCgthzb", "pCgth", "CS" + month + "7777", false},
        {"CGTHZB", "pCgthzb", "pCgth", "CT" + month + "7777", true},
        {"XSKDZB", "pXskdzb", "pXskd", "CT" + month + "7777", false},  // taken by the return, another table
    };
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.table + " " + n.number);
        const auto reply = save(*conn_, n.table,
                                insertLog(n.headerProvider, {{{"DJBH", Value(n.number)}, {"RQ", Value("2026-12-05")},
                                                              {n.table == "XSKDZB" ? "KHID" : "GYSID", Value(n.table == "XSKDZB" ? 9 : 7)},
                                                              {"CKID", Value(1)}}}),
                                insertLog(n.lineProvider, {{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(1.0)},
                                                            {"DJ", Value(1.0)}, {"RECID", Value("x")}}}),
                                true);
        EXPECT_EQ(reply.ok, n.allowed) << reply.message;
    }
    EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + audited.number + "'"), 2)
        << "the receipt's ledger rows are where they were";
}

// Quantities -5, 1e300, Inf and NaN, goods 999999 and supplier 999 were saved and posted; a
// header total of 1e9 over lines worth 30 was settled in full.
TEST_F(BusinessRulesTest, AbsurdValuesAreRefusedAndTheHeaderTotalComesFromTheLines) {
    struct Case {
        std::string what;
        Fields line, header;
        std::string message;
    };
    const double inf = std::numeric_limits<double>::infinity();
    std::string chinese21;  // 21 characters of 3 bytes each: the size counts characters
    for (int i = 0; i < 21; ++i) chinese21 += "中";
    const std::vector<Case> cases = {
        {"negative quantity", {{"SL", Value(-5.0)}}, {}, "数量不能为负数"},
        {"huge quantity", {{"SL", Value(1e300)}}, {}, "超出范围"},
        {"infinite quantity", {{"SL", Value(inf)}}, {}, "超出范围"},
        {"negative price", {{"DJ", Value(-1.0)}}, {}, "单价不能为负数"},
        {"unknown goods", {{"HPID", Value(999999)}}, {}, "货品不存在"},
        {"unknown supplier", {}, {{"GYSID", Value(999)}}, "供应商不存在"},
        {"unknown warehouse", {}, {{"CKID", Value(99)}}, "仓库不存在"},
        {"text beyond its size", {}, {{"BZ", Value(std::string(30000, 'x'))}}, "BZ 最多 40 个字符"},
        {"Chinese text beyond its size", {}, {{"PH", Value(chinese21)}},
         "PH 最多 20 个字符"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fields line{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(10.0)}, {"DJ", Value(3.0)}, {"RECID", Value("x")}};
        for (const auto& f : c.line)
            for (auto& l : line)
                if (l.first == f.first) l.second = f.second;
        Fields header{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}, {"GYSID", Value(7)}, {"CKID", Value(1)},
                      {"CGLX", Value(2)}};
        for (const auto& f : c.header) header.push_back(f);
        const auto before = count("select count(*) from CGSHZB");
        const auto reply = save(*conn_, "CGSHZB", insertLog("pCgshzb", {header}), insertLog("pCgsh", {line}));
        EXPECT_FALSE(reply.ok);
        EXPECT_TRUE(contains(reply.message, c.message)) << reply.message;
        EXPECT_EQ(count("select count(*) from CGSHZB"), before);
    }
    // A header total of 1e9 over lines worth 30 is stored as 30.
    const auto reply = save(*conn_, "CGSHZB",
                            insertLog("pCgshzb", {{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}, {"GYSID", Value(7)},
                                                   {"CKID", Value(1)}, {"CGLX", Value(2)}, {"JE", Value(1e9)}}}),
                            insertLog("pCgsh", {{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(10.0)},
                                                 {"DJ", Value(3.0)}, {"NZK", Value(0.5)}, {"RECID", Value("x")}},
                                                {{"HH", Value(2)}, {"HPID", Value(2)}, {"SL", Value(5.0)},
                                                 {"DJ", Value(3.0)}, {"RECID", Value("y")}}}));
    ASSERT_TRUE(reply.ok) << reply.message;
    EXPECT_DOUBLE_EQ(value("select JE from CGSHZB where ID=" + std::to_string(reply.id)).asFloat(), 30.0)
        << "10 x 3 at half price plus 5 x 3";
    // Client SQL of SYS meets the declared sizes too.
    EXPECT_TRUE(contains(errorOf([&] { sql("update HP set PM='" + std::string(300, 'y') + "' where ID=1"); }), "PM"));
}

// The demo set's SYS, who has no password, created sets, deleted every set whose SYS had none
// (every new one) and replaced the client release every user downloads; an ordinary user must do
// none of it.
TEST_F(BusinessRulesTest, SetsAndReleasesAreManagedOnlyByAnAdministratorWithAPassword) {
    ASSERT_EQ(conn_->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    for (const char* no : {"002", "011", "012", "013"})
        ASSERT_EQ(conn_->call("CreateAccountSet", {Value(no), Value("帐套"), Value("")}).result.asInteger(), 1) << no;
    const std::string noPassword = "请先为SYS设置密码", notAdministrator = "管理员";
    struct Case {
        const char* caller;
        std::unique_ptr<wire::RemoteConnection> conn;
        std::string create, remove, upload;  // empty: allowed; otherwise a part of the refusal
    };
    // The release (and the list of sets) may also be written by SQL on the account list.
    auto sysWithPassword = [&] {
        auto c = connect();
        c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
        EXPECT_GT(c->call("Login", {Value("sys"), Value("pw")}).result.asInteger(), 0);
        return c;
    };
    Case cases[] = {
        {"SYS with a password", sysWithPassword(), "", "", ""},
        {"SYS without a password", login("XeuS.datas", "002"), noPassword, noPassword, noPassword},
        {"ordinary user", clerk(), notAdministrator, notAdministrator, notAdministrator},
    };
    const char* created[] = {"021", "022", "023"};
    const char* deleted[] = {"011", "012", "013"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Case& c = cases[i];
        const std::string version = "9.9." + std::to_string(i);
        auto outcome = [&](const std::string& method, std::vector<Value> args) {
            return errorOf([&] { EXPECT_EQ(c.conn->call(method, std::move(args)).result.asInteger(), 1) << c.caller; });
        };
        // The call runs first, then `done` tells whether it did its work.
        auto check = [&](const std::string& what, const std::string& error, const std::string& expected,
                         const std::function<bool()>& done) {
            if (expected.empty()) EXPECT_EQ(error, "") << c.caller << " " << what;
            else EXPECT_TRUE(contains(error, expected)) << c.caller << " " << what << ": " << error;
            EXPECT_EQ(done(), expected.empty()) << c.caller << " " << what;
        };
        check("create", outcome("CreateAccountSet", {Value(created[i]), Value("新帐套"), Value("")}), c.create,
              [&] { return std::filesystem::exists(root_ / "data" / created[i] / "QzData.mdb"); });
        check("delete", outcome("DeleteAccountSet", {Value(deleted[i]), Value("")}), c.remove,
              [&] { return !std::filesystem::exists(root_ / "data" / deleted[i] / "QzData.mdb"); });
        check("upload",
              outcome("UploadClient", {Value("QzClient"), Value("qzclient"), Value(version),
                                       Value(signedRelease("QzClient", version, "program " + version))}),
              c.upload, [&] { return conn_->call("GetClientVersion", {Value("QzClient")}).result.asText() == version; });
        const std::string byList = "8.8." + std::to_string(i);
        check("release by SQL",
              errorOf([&] { exec(*c.conn, "update VersionInfor set sVersion='" + byList + "'", "pAccountTemp"); }), c.upload,
              [&] { return conn_->call("GetClientVersion", {Value("QzClient")}).result.asText() == byList; });
    }
}

// An unsigned release was stored and offered to every client, which then refused it: the server
// checks the signature the client checks before it stores a release.
TEST_F(BusinessRulesTest, OnlyAReleaseTheClientsWouldInstallIsStored) {
    ASSERT_EQ(conn_->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    auto upload = [&](const Blob& release, const char* version = "V2.0") {
        return errorOf([&] { conn_->call("UploadClient", {Value("QzClient"), Value("qzclient"), Value(version), Value(release)}); });
    };
    ASSERT_EQ(upload(signedRelease("QzClient", "V1.0", "first"), "V1.0"), "");
    const ReleaseKeyPair otherKey = GenerateReleaseKey();
    const std::string program = "second";
    struct Case {
        const char* what;
        Blob release;
    };
    const Case cases[] = {
        {"unsigned", Blob{program}},
        {"a signature of zeros", Blob{PackRelease(program, std::string(kReleaseSignatureBytes, '\0'))}},
        {"signed for another version", signedRelease("QzClient", "V1.0", program)},
        {"signed for another product", signedRelease("Other", "V2.0", program)},
        {"signed with another key", Blob{PackRelease(program, SignRelease(otherKey.privatePem, "QzClient", "V2.0", program))}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(contains(upload(c.release), "签名")) << c.what;
        EXPECT_EQ(conn_->call("GetClientVersion", {Value("QzClient")}).result.asText(), "V1.0") << c.what;
    }
    EXPECT_EQ(upload(signedRelease("QzClient", "V2.0", program)), "");
    EXPECT_EQ(conn_->call("GetClientVersion", {Value("QzClient")}).result.asText(), "V2.0");
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

// Any user could back up without limit into world-readable files holding the password hashes.
TEST_F(BusinessRulesTest, BackupsNeedTheRightAreOwnerOnlyAndKeepTheNewest) {
    namespace fs = std::filesystem;
    std::ofstream(root_ / "BackInfo.ini") << "[Back]\nKeep=2\n";
    auto user = clerk();
    EXPECT_TRUE(contains(errorOf([&] { user->call("BackupData", {}); }), "备份数据"));
    sql("insert into Sys_GroupFuncRight values ('QZ', 5, '0105', 'mnuBackup', '', '2024-01-31')");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(user->call("BackupData", {}).result.asInteger(), 1);
    EXPECT_EQ(conn_->call("BackupData", {}).result.asInteger(), 1) << "SYS always may";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(root_ / "backup")) files.push_back(e.path());
    EXPECT_EQ(files.size(), 2u) << "the newest two are kept";
    for (const auto& f : files) {
        struct stat st {};
        ASSERT_EQ(::stat(f.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

class DrawnDocumentsTest : public BusinessRulesTest {
protected:
    // An audited receipt of goods 3 (costed first in, first out) into warehouse 1.
    wire::DocumentReply receipt(double sl, double dj, const std::string& date) {
        const auto r = save(*conn_, "CGSHZB",
                            insertLog("pCgshzb", {{{"DJBH", Value("新单")}, {"RQ", Value(date)}, {"GYSID", Value(7)},
                                                   {"CKID", Value(1)}, {"CGLX", Value(1)}}}),
                            insertLog("pCgsh", {{{"HH", Value(1)}, {"RQ", Value(date)}, {"CKID", Value(1)}, {"HPID", Value(3)},
                                                 {"SL", Value(sl)}, {"DJ", Value(dj)}, {"RECID", Value("x")}}}));
        EXPECT_TRUE(r.ok) << r.message;
        EXPECT_TRUE(audit(*conn_, "CGSHZB", r.id, 0).ok);
        return r;
    }
    // A requisition of goods 3 at a typed price of 1, its line drawn from `source` (a number).
    wire::DocumentReply requisition(double sl, const std::string& source = "") {
        Fields line{{"HH", Value(1)}, {"RQ", Value("2026-12-03")}, {"CKID", Value(1)}, {"HPID", Value(3)},
                    {"SL", Value(sl)}, {"DJ", Value(1.0)}, {"RECID", Value("x")}};
        if (!source.empty()) {
            line.push_back({"SRCNO", Value(source)});
            line.push_back({"SRCSEQ", Value(1)});
        }
        return save(*conn_, "LLZB",
                    insertLog("pLlzb", {{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-03")}, {"CKID", Value(1)}}}),
                    insertLog("pLl", {line}));
    }
    double price(std::int64_t requisitionId) {
        return value("select DJ from LL where ZBID=" + std::to_string(requisitionId)).asFloat();
    }
};

// Requisitions of goods costed first in, first out were stored at the typed price: the server
// costs them over the ledger's layers while it saves them.
TEST_F(DrawnDocumentsTest, RequisitionsAreCostedFirstInFirstOutAtSave) {
    receipt(10, 5, "2026-12-01");
    receipt(10, 6, "2026-12-02");
    const auto first = requisition(15);
    ASSERT_TRUE(first.ok) << first.message;
    EXPECT_DOUBLE_EQ(price(first.id), 5.33) << "(10 x 5 + 5 x 6) / 15";
    EXPECT_DOUBLE_EQ(value("select JE from LLZB where ID=" + std::to_string(first.id)).asFloat(), 79.95);
    ASSERT_TRUE(audit(*conn_, "LLZB", first.id, 0).ok);
    const auto second = requisition(2);
    ASSERT_TRUE(second.ok) << second.message;
    EXPECT_DOUBLE_EQ(price(second.id), 6.0) << "the posted 15 took the first layer and half the second";
    // Goods costed otherwise keep the price typed for them.
    sql("update HP set HPHSFSID=1 where ID=3");
    const auto third = requisition(2);
    EXPECT_DOUBLE_EQ(price(third.id), 1.0);
}

// A receipt whose layer a requisition had drawn could be unaudited or deleted (stock -4, drawn
// quantity -4); a settled receipt could move to another supplier or to cash.
TEST_F(DrawnDocumentsTest, DrawnAndSettledDocumentsKeepWhatLaterOnesRelyOn) {
    const auto source = receipt(10, 5, "2026-12-01");
    const auto drawn = requisition(4, source.number);
    ASSERT_TRUE(drawn.ok) << drawn.message;
    ASSERT_TRUE(audit(*conn_, "LLZB", drawn.id, 0).ok);
    const auto refused = unaudit(*conn_, "CGSHZB", source.id, 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(contains(refused.message, drawn.number)) << refused.message;
    EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + source.number + "'"), 1);
    ASSERT_TRUE(unaudit(*conn_, "LLZB", drawn.id, 1).ok);
    EXPECT_TRUE(unaudit(*conn_, "CGSHZB", source.id, 1).ok) << "once the requisition is unaudited";

    sql("insert into GYS(ID,BH,MC) values (8,'G8','别家')");
    sql("insert into SFKFS(ID,MC) values (1,'现金')");
    sql("insert into ZH(ID,MC) values (1,'现金')");
    const auto credit = saveReceipt(*conn_);  // on credit (CGLX 2), worth 46
    const auto paid = save(*conn_, "CGFKZB",
                           insertLog("pCgfkzb", {{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}, {"GYSID", Value(7)},
                                                  {"FKLX", Value(1)}, {"SFKFSID", Value(1)}, {"ZHID", Value(1)},
                                                  {"JE", Value(10.0)}}}),
                           insertLog("pCgfk", {{{"HH", Value(1)}, {"RQ", Value("2026-12-05")}, {"DDID", Value(credit.id)},
                                                {"JE", Value(10.0)}}}));
    ASSERT_TRUE(paid.ok) << paid.message;
    for (const auto& [field, to] : std::vector<std::pair<std::string, int>>{{"GYSID", 8}, {"CGLX", 1}}) {
        SCOPED_TRACE(field);
        const auto read = rowsOf(*conn_, "pCgshzb", "ID", credit.id);
        const auto moved = save(*conn_, "CGSHZB", changeLog("pCgshzb", read, read.rows[0], {{field, Value(to)}}),
                                emptyLog("pCgsh"));
        EXPECT_FALSE(moved.ok);
        EXPECT_TRUE(contains(moved.message, paid.number)) << moved.message;
    }
    EXPECT_EQ(count("select GYSID from CGSHZB where ID=" + std::to_string(credit.id)), 7);
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

// SYS of one set (empty password) deleted another set whose SYS had a password.
TEST_F(BusinessRulesTest, ASetIsDeletedOnlyWithItsOwnAdministratorsPassword) {
    ASSERT_EQ(conn_->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    EXPECT_EQ(conn_->call("CreateAccountSet", {Value("002"), Value("二号"), Value("公司")}).result.asInteger(), 1);
    EXPECT_EQ(conn_->call("CreateAccountSet", {Value("003"), Value("三号"), Value("公司")}).result.asInteger(), 1);
    {
        auto owner = login("XeuS.datas", "002");
        ASSERT_EQ(owner->call("SetPassword", {Value("SYS"), Value(""), Value("secret")}).result.asInteger(), 1);
    }
    for (int i = 0; i < 1000 && app_->connectionCount() > 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(contains(errorOf([&] { conn_->call("DeleteAccountSet", {Value("002")}); }), "密码"));
    EXPECT_TRUE(contains(errorOf([&] { conn_->call("DeleteAccountSet", {Value("002"), Value("guess")}); }), "密码"));
    EXPECT_TRUE(std::filesystem::exists(root_ / "data" / "002" / "QzData.mdb"));
    EXPECT_EQ(conn_->call("DeleteAccountSet", {Value("002"), Value("secret")}).result.asInteger(), 1);
    EXPECT_EQ(conn_->call("DeleteAccountSet", {Value("003")}).result.asInteger(), 1) << "its SYS has no password";
}

}  // namespace
}  // namespace qz::server::testing
