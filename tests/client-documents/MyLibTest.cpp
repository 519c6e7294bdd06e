// The shared document routines against a server in process: the headers of single documents are
// reloaded with the statements the reports' drill-down sends, the windows of other document types
// are stand-ins registered under their form keys, and the sale price follows the customer's price
// level.
#include "DocumentServerFixture.h"

#include <QFrame>
#include <QPointer>

#include "client/business/documents/Cgsh.h"
#include "client/business/documents/MyLib.h"
#include "client/ui/ComJbzl.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client::testing {

// The stock count as the drill-down sees it: a kind set through its invokable SetPdKind.
class StockCountStandIn : public TFrmRoot {
    Q_OBJECT
public:
    Q_INVOKABLE void SetPdKind(const QString& kind) { pdKind = kind; }
    QString pdKind;
};

// The deposit view: its ID through the property FDepositID.
class DepositViewStandIn : public TFrmRoot {
    Q_OBJECT
    Q_PROPERTY(int FDepositID MEMBER FDepositID)
public:
    int FDepositID = 0;
};

namespace {

// A list window that records each query it would run: pending only, and its bill type.
class ListStandIn : public TfrmComJbzl {
public:
    void OpenDataSet() override {
        queries << (FPendingOnly ? QStringLiteral("pending ") : QStringLiteral("dated ")) + BillType();
    }
    QStringList queries;
};

// What a window held while it was shown modally.
struct Seen {
    QString key, mode, extra;
    bool linkOpened = false, toolBarEnabled = true;
    int headerRows = -1;
};

class MyLibTest : public DocumentServerFixture {
protected:
    void SetUp() override {
        DocumentServerFixture::SetUp();
        savedRegistry_ = WindowRegistry::global();
        run("insert into GYS(ID,BH,MC) values (7,'G7','华东五金')");
        run("insert into SFKFS(ID,MC) values (3,'转帐')");
        run("insert into ZH(ID,MC) values (4,'工行')");
        modalStep = [this](QDialog& d) {
            Seen s;
            s.key = d.property("standInKey").toString();
            if (auto* bill = qobject_cast<TfrmComDj*>(&d)) {
                s.mode = bill->FOpenMode;
                s.linkOpened = bill->FLinkOpened;
                s.toolBarEnabled = bill->ToolBar1->isEnabled();
            }
            if (auto* count = dynamic_cast<StockCountStandIn*>(&d)) s.extra = count->pdKind;
            if (auto* deposit = dynamic_cast<DepositViewStandIn*>(&d)) s.extra = QString::number(deposit->FDepositID);
            if (auto* list = dynamic_cast<ListStandIn*>(&d)) s.extra = list->queries.join(u'|');
            if (!headerDataSet.isEmpty()) s.headerRows = data_->dataSet(headerDataSet).recordCount();
            seen.push_back(s);
            opened.push_back(&d);
            return 0;
        };
    }

    // Registers a stand-in window under the key (in place of any real one).
    template <class W>
    void standIn(const char* key) {
        const QString k = QLatin1String(key);
        WindowRegistry::global().insert(k, [k] {
            QWidget* w = new W;
            w->setProperty("standInKey", k);
            return w;
        });
    }

    void TearDown() override {
        WindowRegistry::global() = savedRegistry_;  // the stand-ins go, the real windows come back
        DocumentServerFixture::TearDown();
    }

    WindowRegistry savedRegistry_;
    QString headerDataSet;
    std::vector<Seen> seen;
    std::vector<QPointer<QDialog>> opened;
};

// A report row of a purchase payment opens it read-only: the payments reloaded with that one
// document, tool bar off, no moving to other documents; the window is freed afterwards.
TEST_F(MyLibTest, DrillDownOpensAPaymentReadOnlyWithOnlyThatDocument) {
    run("insert into CGFKZB(ID,DJBH,GYSID,SFKFSID,ZHID,FKLX) values (2026120001,'CK2026120001',7,3,4,1)");
    run("insert into CGFKZB(ID,DJBH,GYSID,SFKFSID,ZHID,FKLX) values (2026120002,'CK2026120002',7,3,4,2)");
    WindowRegistry::global().insert(QStringLiteral("TfrmCgfk"), [] { return static_cast<QWidget*>(new TfrmPurIn); });
    headerDataSet = QStringLiteral("Cgfkzb");
    OpenBillById(QStringLiteral("采购付款"), QStringLiteral("2026120002"));
    ASSERT_EQ(seen.size(), 1u) << messages.shown.join('|').toStdString();
    EXPECT_EQ(seen[0].mode, "V");
    EXPECT_TRUE(seen[0].linkOpened);
    EXPECT_FALSE(seen[0].toolBarEnabled);
    EXPECT_EQ(seen[0].headerRows, 1);
    ClientDataSet& payments = data_->dataSet(QStringLiteral("Cgfkzb"));
    EXPECT_EQ(payments.fieldByName("DJBH").asString(), "CK2026120002");
    EXPECT_EQ(payments.fieldByName("aFKLX").asString(), "预付款");
    EXPECT_TRUE(opened[0].isNull()) << "the window is freed after it closes";
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A purchase receipt row opens the receipt editable with navigation on.
TEST_F(MyLibTest, DrillDownOpensAReceiptEditable) {
    run("insert into CGSHZB(ID,DJBH,GYSID,CKID) values (2026120003,'CS2026120003',7,1)");
    headerDataSet = QStringLiteral("Cgshzb");
    OpenBillById(QStringLiteral("挂帐采购"), 2026120003);
    ASSERT_EQ(seen.size(), 1u) << messages.shown.join('|').toStdString();
    EXPECT_EQ(seen[0].mode, "M");
    EXPECT_FALSE(seen[0].linkOpened);
    EXPECT_TRUE(seen[0].toolBarEnabled);
    EXPECT_EQ(seen[0].headerRows, 1);
    EXPECT_EQ(data_->dataSet(QStringLiteral("Cgshzb")).fieldByName("aCKMC").asString(), "总仓库");
}

// A transfer row opens the transfer window of the document's own kind: a production requisition
// (SCLL) is titled 生产领料单, not 仓库调拨单.
TEST_F(MyLibTest, DrillDownOpensATransferAsItsOwnKind) {
    run("insert into CKDBZB(ID,DJBH,DCCID,DRCID,DBTYPE) values (2026120007,'DB2026120007',1,1,'SCLL')");
    run("insert into CKDBZB(ID,DJBH,DCCID,DRCID,DBTYPE) values (2026120008,'DB2026120008',1,1,'CKDB')");
    QStringList titles;
    modalStep = [&titles](QDialog& d) {
        titles << d.windowTitle();
        return 0;
    };
    OpenBillById(QStringLiteral("仓库调出"), 2026120007);
    OpenBillById(QStringLiteral("仓库调拨"), 2026120008);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("生产领料单"), QStringLiteral("仓库调拨单")}))
        << messages.shown.join('|').toStdString();
}

// "库存调整" opens the stock count with the kind KCTZ, and only a count of that kind.
TEST_F(MyLibTest, StockAdjustmentOpensTheCountOfItsKind) {
    run("insert into KCPDZB(ID,DJBH,CKID,BillType) values (2026120005,'PD2026120005',1,'KCTZ')");
    run("insert into KCPDZB(ID,DJBH,CKID,BillType) values (2026120006,'PD2026120006',1,'KCPD')");
    standIn<StockCountStandIn>("TFrmpd");
    headerDataSet = QStringLiteral("Kcpdzb");
    OpenBillById(QStringLiteral("库存调整"), 2026120005);
    OpenBillById(QStringLiteral("库存调整"), 2026120006);  // a count of the other kind
    OpenBillById(QStringLiteral("库存盘点"), 2026120006);
    ASSERT_EQ(seen.size(), 3u) << messages.shown.join('|').toStdString();
    EXPECT_EQ(seen[0].extra, "KCTZ");
    EXPECT_EQ(seen[0].headerRows, 1);
    EXPECT_EQ(seen[1].headerRows, 0);
    EXPECT_EQ(seen[2].extra, "KCPD");
    EXPECT_EQ(seen[2].headerRows, 1);
}

TEST_F(MyLibTest, AccountTransferRowsShowTheDepositAndStockChangesOpenNothing) {
    standIn<DepositViewStandIn>("TfrmYhckqkCk");
    OpenBillById(QStringLiteral("帐户转入"), QStringLiteral("31"));
    OpenBillById(QStringLiteral("其它库存变动-减少"), 12);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].extra, "31");
    EXPECT_TRUE(messages.shown.isEmpty());
}

// A row that names no document type, no ID, a type of no row or a window that is not installed:
// "不能打开此单据。" and nothing opens.
TEST_F(MyLibTest, RowsThatCannotBeOpenedAreRefusedWithTheMessage) {
    WindowRegistry::global().remove(QStringLiteral("TfrmSalOunt"));
    messages.shown.clear();
    for (const auto& [type, id] : std::initializer_list<std::pair<QVariant, QVariant>>{
             {QString(), 5}, {QStringLiteral("采购收货"), 0}, {QStringLiteral("采购收货"), QStringLiteral("abc")},
             {QStringLiteral("采购收货"), -3}, {QStringLiteral("盘点报告"), 5}, {QStringLiteral("销售出库"), 5}})
        OpenBillById(type, id);
    EXPECT_EQ(messages.shown, QStringList(6, QStringLiteral("不能打开此单据。")));
    EXPECT_TRUE(seen.empty());
}

// Every header statement of the drill-down runs on the account set's schema, on the data module's
// dataset its row names (a statement the server cannot run would fail only when a user clicks).
TEST_F(MyLibTest, EveryReloadStatementRunsOnItsDataSet) {
    for (const char* type : {"销售订单", "销售出库", "销售退货", "销售收款", "销售收款过程", "采购订单", "采购收货",
                             "采购退货", "采购付款", "采购付款过程", "领料", "退料", "产品进仓", "库存盘点", "仓库调拨",
                             "退还过程", "费用开支", "其它收入"}) {
        const QString name = QString::fromUtf8(type);
        const BillOpenRoute* route = FindBillOpenRoute(name);
        ASSERT_NE(route, nullptr) << type;
        ClientDataSet* ds = data_->findDataSet(QString::fromUtf8(route->headerDataSet));
        ASSERT_NE(ds, nullptr) << route->headerDataSet;
        ds->close();
        ds->commandText = BillReloadSql(*route, 1, name);
        EXPECT_NO_THROW(ds->open()) << type << ": " << ds->commandText.toStdString();
        ds->close();
    }
}

// The reminder's lists: the list of the type, pending only from its first query, with the kind
// its documents are listed by; freed after it closes.
TEST_F(MyLibTest, PendingListsOpenModallyWithTheirKind) {
    standIn<ListStandIn>("TfrmPurInWork");
    standIn<ListStandIn>("TFrmPdWork");
    standIn<ListStandIn>("TfrmStockdbWork");
    OpenBillList(QStringLiteral("采购入库"));
    OpenBillList(QStringLiteral("库存盘点"));
    OpenBillList(QStringLiteral("仓库调拨"));
    ASSERT_EQ(seen.size(), 3u) << messages.shown.join('|').toStdString();
    EXPECT_EQ(seen[0].key, "TfrmPurInWork");
    EXPECT_EQ(seen[0].extra, "");  // no bill type: its first query runs when it shows
    EXPECT_EQ(seen[1].key, "TFrmPdWork");
    EXPECT_EQ(seen[1].extra, "pending KCPD");
    EXPECT_EQ(seen[2].extra, "pending CKDB");
    for (const auto& w : opened) EXPECT_TRUE(w.isNull());
    WindowRegistry::global().remove(QStringLiteral("TfrmQtkcbdzb"));
    OpenBillList(QStringLiteral("库存变动"));
    OpenBillList(QStringLiteral("盘点报告"));
    EXPECT_EQ(messages.shown, QStringList(2, QStringLiteral("不能打开此单据。")));
}

// The sale price by the customer's level: the goods' column of the level; the latest delivery to
// that customer (by number, audited or not) for "最后销售价", JJJ when there is none; 0 for an
// empty price.
TEST_F(MyLibTest, SalePriceFollowsTheCustomersPriceLevel) {
    run("insert into HP(ID,BH,PM,JJJ,F1,F2,F3) values (11,'A001','螺丝',10,11,12,13)");
    run("insert into HP(ID,BH,PM) values (12,'A002','垫圈')");
    run("update HP set JJJ=null where ID=12");
    struct Case {
        int customer;
        const char* level;
        qint64 goods;
        double price;
    };
    const Case cases[] = {{21, "", 11, 10},         {22, "销售价", 11, 10},   {23, "销售价二", 11, 11},
                          {24, "销售价三", 11, 12}, {25, "销售价四", 11, 13}, {26, "会员价", 11, 10},
                          {27, "最后销售价", 11, 10}, {28, "最后销售价", 11, 9.5}, {21, "", 12, 0}};
    for (const Case& c : cases)
        if (c.goods == 11)
            run("insert into KH(ID,BH,MC,PriceLevel) values (" + std::to_string(c.customer) + ",'K" +
                std::to_string(c.customer) + "','客户','" + c.level + "')");
    run("insert into XSKDZB(ID,DJBH,KHID) values (2026110001,'XS2026110001',28)");
    run("insert into XSKDZB(ID,DJBH,KHID) values (2026120001,'XS2026120001',28)");
    run("insert into XSKDZB(ID,DJBH,KHID) values (2026120002,'XS2026120002',27)");
    run("insert into XSKD(RECID,ZBID,HPID,DJ) values ('r1',2026120001,11,9.5)");
    run("insert into XSKD(RECID,ZBID,HPID,DJ) values ('r2',2026110001,11,8)");
    run("insert into XSKD(RECID,ZBID,HPID,DJ) values ('r3',2026120002,12,7)");  // other goods
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(GetSalePrice(c.goods, c.customer), c.price) << c.customer << " " << c.level << " " << c.goods;
}

TEST_F(MyLibTest, StatementsAndStringListsReportFailuresAndKeepRowOrder) {
    ClientDataSet& tmp = data_->dataSet(QStringLiteral("Tmp"));
    EXPECT_TRUE(ExecSQLText(tmp, QStringLiteral("insert into CK(ID,XH,MC) values (2,2,'东区仓')")));
    EXPECT_TRUE(ExecSQLText(tmp, QStringLiteral("insert into CK(ID,XH,MC) values (3,3,'北区仓')")));
    EXPECT_FALSE(ExecSQLText(tmp, QStringLiteral("insert into NoSuchTable values (1)")));
    EXPECT_FALSE(ExecSQLText(tmp, QStringLiteral("insert into CK(ID,XH,MC) values (2,9,'重复')")));  // ID is unique
    EXPECT_TRUE(messages.shown.isEmpty()) << "a refused statement is told by the result only";
    QStringList names{QStringLiteral("旧的")};
    FillStringsFromSQL(names, QStringLiteral("select MC from CK order by XH desc"));
    EXPECT_EQ(names, (QStringList{"北区仓", "东区仓", "总仓库"}));
    EXPECT_ANY_THROW(FillStringsFromSQL(names, QStringLiteral("select MC from NoSuchTable")));
    EXPECT_TRUE(names.isEmpty());
}

}  // namespace
}  // namespace qz::client::testing

#include "MyLibTest.moc"
