// The purchase and stock documents against a server in process: every list and line SELECT is
// one the server's translator takes, the goods request's lines show what receipts received
// against them, the header look-ups quote what the user typed, and a requisition goes from the
// window through the server's budget warning to the stock ledger.
#include <gtest/gtest.h>

#include "client-core/DmServerFixture.h"
#include "client/business/documents/Cgdd.h"
#include "client/business/documents/Cgddzb.h"
#include "client/business/documents/Cgshzb.h"
#include "client/business/documents/Cgsq.h"
#include "client/business/documents/Cgsqzb.h"
#include "client/business/documents/Cgth.h"
#include "client/business/documents/Cgthzb.h"
#include "client/business/documents/DocumentLookups.h"
#include "client/business/documents/DocumentRules.h"
#include "client/business/documents/Ll.h"
#include "client/business/documents/Llzb.h"
#include "client/business/documents/Tl.h"
#include "client/business/documents/Tlzb.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/ScopeSql.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/WindowRegistry.h"
#include "server/db/Database.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

#include <sqlite3.h>

#include <QApplication>
#include <QToolButton>

namespace qz::client::testing {
namespace {

class PurchaseStockSqlTest : public DmServer {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        DmServer::SetUp();
        Data = data_.get();
    }
    void TearDown() override {
        Data = nullptr;
        DmServer::TearDown();
    }
    void exec(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = QStringLiteral("pTmp");
        ASSERT_TRUE(ExecSQLOnDataSet(sql, tmp)) << sql.toStdString() << ": " << lastSqlError().toStdString();
    }
    // The rows of a query, columns joined by ":"; fails the test when the server refuses it.
    QStringList rows(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = QStringLiteral("pTmp");
        EXPECT_TRUE(OpenSQL(tmp, sql)) << sql.toStdString() << ": " << lastSqlError().toStdString();
        QStringList out;
        if (!tmp.active()) return out;
        for (tmp.first(); !tmp.eof(); tmp.next()) {
            QStringList cols;
            for (int i = 0; i < tmp.fieldCount(); ++i) cols << tmp.field(i)->asString();
            out << cols.join(u':');
        }
        return out;
    }
};

// A document list of a period holds the documents of its first day from midnight and of its last
// day until midnight, in number order whatever their dates; and it walks the number index in
// that order, so its first rows go out before the period's other documents are read (a search by
// date sorts every document of the period first: a year of 100,000 receipts waited 130 ms).
TEST_F(PurchaseStockSqlTest, AReceiptListTakesThePeriodsEdgesInNumberOrderWithoutASort) {
    exec("delete from CGSHZB");
    struct Receipt {
        const char* number;
        const char* date;
    };
    for (const Receipt& r : {Receipt{"CS2026110009", "2026-11-30 23:59:59"}, Receipt{"CS2026120003", "2026-12-01 00:00:00"},
                             Receipt{"CS2026110010", "2026-12-31 23:59:00"}, Receipt{"CS2026120001", "2026-12-15"},
                             Receipt{"CS2027010001", "2027-01-01 00:00:00"}})
        exec(QStringLiteral("insert into CGSHZB(ID,DJBH,RQ,uFlag) values (%1,'%2',#%3#,0)")
                 .arg(QString::fromLatin1(r.number).mid(2).toLongLong())
                 .arg(QString::fromLatin1(r.number), QString::fromLatin1(r.date)));
    const QString sql = PurchaseReceiptListSql(DocumentListWhere(false, true, QDate(2026, 12, 1), QDate(2026, 12, 31), {}, 1));
    QStringList numbers;
    for (const QString& row : rows(sql)) numbers << row.section(u':', 1, 1);
    EXPECT_EQ(numbers, (QStringList{"CS2026110010", "CS2026120001", "CS2026120003"}));

    db::Database db((root_ / "data" / "001" / "QzData.mdb").string());
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), ("EXPLAIN QUERY PLAN " + db.translate(sql.toStdString())).c_str(), -1, &st, nullptr),
              SQLITE_OK);
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW) plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "\n";
    sqlite3_finalize(st);
    EXPECT_NE(plan.find("CGSHZB_List"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

// A list or a document that the server refuses would open empty with an error: every SELECT of
// the five lists and documents runs.
TEST_F(PurchaseStockSqlTest, EveryListAndLineSelectRuns) {
    const QString where = DocumentListWhere(false, true, QDate(2026, 12, 1), QDate(2026, 12, 31), DocumentStatusWhere(2, 1), 1);
    for (const QString& sql : {PurchaseReturnListSql(where), RequisitionListSql(scope::kStockFrom, where, " and Z.CZY='李四'"),
                               GoodsReturnListSql(scope::kStockFrom, where), PurchaseRequisitionListSql(where),
                               GoodsRequestListSql(where)})
        rows(sql);
    for (const DocumentConfig& c : {PurchaseReturnConfig(), GoodsRequisitionConfig(), GoodsReturnConfig(),
                                    PurchaseRequisitionConfig(), GoodsRequestConfig()})
        rows(c.lineSelect.arg(0));
}

// Each line of a goods request shows what the receipts that took it over received (their
// SRCNO and SRCSEQ name it) and what is still open; a line nobody received shows it all open.
TEST_F(PurchaseStockSqlTest, GoodsRequestLinesShowReceivedAndOpenQuantities) {
    exec("delete from HP");
    exec("insert into HP(ID,BH,PM) values (1,'A001','螺丝')");
    exec("insert into CGDDZB(ID,DJBH,RQ,uFlag) values (7,'CD2026120001',#2026-12-01#,1)");
    exec("insert into CGDD(RECID,ZBID,HH,HPID,SL,DJBH) values ('7_1',7,1,1,10,'CD2026120001')");
    exec("insert into CGDD(RECID,ZBID,HH,HPID,SL,DJBH) values ('7_2',7,2,1,10,'CD2026120001')");
    exec("insert into CGSH(RECID,ZBID,HH,HPID,SL,SRCNO,SRCSEQ) values ('8_1',8,1,1,4,'CD2026120001',1)");
    exec("insert into CGSH(RECID,ZBID,HH,HPID,SL,SRCNO,SRCSEQ) values ('8_2',8,2,1,8,'CD2026120001',1)");
    exec("insert into CGSH(RECID,ZBID,HH,HPID,SL,SRCNO,SRCSEQ) values ('9_1',9,1,1,5,'CQ2026120001',2)");
    ClientDataSet lines;
    lines.setConnection(&data_->cn);
    lines.providerName = QStringLiteral("pTmp");
    ASSERT_TRUE(OpenSQL(lines, GoodsRequestConfig().lineSelect.arg(7))) << lastSqlError().toStdString();
    ASSERT_EQ(lines.recordCount(), 2);
    lines.first();
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "A001");
    EXPECT_EQ(lines.fieldByName("TMP").asInteger(), 1);
    EXPECT_DOUBLE_EQ(lines.fieldByName("aSHSL").asFloat(), 12);
    EXPECT_DOUBLE_EQ(lines.fieldByName("aMSSL").asFloat(), -2);
    lines.next();
    EXPECT_TRUE(lines.fieldByName("aSHSL").isNull());
    EXPECT_DOUBLE_EQ(lines.fieldByName("aMSSL").asFloat(), 10);
}

// The supplier and employee look-ups find by code and take a quote in the typed text as text.
TEST_F(PurchaseStockSqlTest, HeaderLookupsFindByCodeAndQuoteTheTypedText) {
    exec("delete from GYS");
    exec("insert into GYS(ID,BH,MC) values (7,'G7','华东五金')");
    exec("insert into GYS(ID,BH,MC) values (8,'G''8','引号供应商')");
    exec("delete from YG");
    exec("insert into YG(ID,BH,XM) values (21,'E01','赵六')");
    const DocumentLookups l = ProgramDocumentLookups();
    const auto g7 = l.supplierByCode(QStringLiteral("G7"));
    ASSERT_TRUE(g7);
    EXPECT_EQ(g7->id, 7);
    EXPECT_EQ(g7->name, "华东五金");
    const auto quoted = l.supplierByCode(QStringLiteral("G'8"));
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->id, 8);
    EXPECT_FALSE(l.supplierByCode(QStringLiteral("x' or '1'='1")));
    EXPECT_EQ(l.supplierById(7)->code, "G7");
    EXPECT_EQ(l.employeeByCode(QStringLiteral("E01"))->name, "赵六");
    EXPECT_FALSE(l.employeeByCode(QStringLiteral("赵六")));
}

// End to end over the data module: a requisition for an employee whose department is over its
// budget is saved with the server's warning, numbered LL, and its audit posts it out of stock.
TEST_F(PurchaseStockSqlTest, ARequisitionOverBudgetIsSavedWarnedAndPostedOutOfStock) {
    for (const char* t : {"BM", "YG", "LLZB", "LL", "HP", "CK", "Inv_ItemList"}) exec(QStringLiteral("delete from ") + QLatin1String(t));
    exec("insert into BM(ID,MC,JE) values (1,'行政部',1000)");
    exec("insert into YG(ID,BH,XM,BMID) values (21,'E01','赵六',1)");
    exec("insert into HP(ID,BH,PM,HPHSFSID,JJ) values (1,'A001','螺丝',1,2.5)");
    exec("insert into CK(ID,MC) values (1,'一号仓')");
    exec("insert into LLZB(ID,DJBH,RQ,CKID,YGID,JE,uFlag) values (1,'LL1',Date(),1,21,1200,1)");
    ASSERT_TRUE(OpenSQL(ds("Llzb"), RequisitionListSql(scope::kStockFrom, " and 1=0", {}))) << lastSqlError().toStdString();

    qz::testing::TempDir folder{"qzll"};
    const DocumentEnvironment saved = documentEnvironment();
    DocumentEnvironment& env = documentEnvironment();
    env.context = [&](const QString&) {
        DocumentContext c;
        c.rights = DocumentRights::All();
        c.userCode = QStringLiteral("SYS");
        c.userName = QStringLiteral("系统管理员");
        c.defaultStockId = 1;
        c.localFolder = QString::fromStdString(folder.path().string());
        return c;
    };
    env.pick = [](const QString&, const PickRequest&) { return std::optional<PickResult>(PickResult{QStringLiteral("21"), QStringLiteral("赵六")}); };
    env.tableColumns = [](const QString&) { return std::vector<TableColumnSetting>{}; };
    qz::testing::MessageCapture messages;
    messages.answer = MsgAnswer::Yes;
    {
        std::unique_ptr<TfrmStockLl> w(static_cast<TfrmStockLl*>(WindowRegistry::global().create("TfrmStockLl")));
        w->FOpenMode = QStringLiteral("I");
        w->RunCreate();
        w->show();
        QApplication::processEvents();
        w->btnEmp->click();
        w->model()->goodsCodeEntered(QStringLiteral("A001"));
        ds("Ll").fieldByName("SL").setValue(Value(2.0));
        ds("Ll").post();
        w->aSave->trigger();
        EXPECT_TRUE(messages.shown.contains("已经超过部门[行政部]年定金额：1200")) << messages.shown.join('|').toStdString();
        const QString number = w->model()->billNumber();
        EXPECT_TRUE(number.startsWith("LL")) << number.toStdString();
        EXPECT_EQ(rows("select JSR, YGID, CKID from LLZB where DJBH='" + number + "'"), QStringList{"赵六:21:1"});
        w->aAudit->trigger();
        EXPECT_EQ(rows("select Flag, SL, YGID, CKID from Inv_ItemList where DJBH='" + number + "'"), QStringList{"-1:2:21:1"});
        w->Close();
    }
    qz::testing::flushDeletes();
    documentEnvironment() = saved;
}

}  // namespace
}  // namespace qz::client::testing
