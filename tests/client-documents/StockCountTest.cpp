// The stock count and adjustment: the kind from the list decides whether the book quantity is read
// and shown (a count) or the quantity is the change itself (an adjustment), and the list shows one
// kind.
#include "StockDocumentFixture.h"

#include <QLabel>

#include "client/business/documents/Kcpd.h"
#include "client/business/documents/Kcpdzb.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client::testing {
namespace {

class StockCountTest : public StockDocumentTest {
protected:
    void SetUp() override {
        StockDocumentTest::SetUp();
        makeDataSets("Kcpdzb", "Kcpd", {{"CKID", FieldKind::Integer, 0}, {"aCKMC", FieldKind::String, 16}},
                     {{"CKID", FieldKind::Integer, 0}, {"KCSL", FieldKind::Float, 0}});
        services.stock[{11, 1}] = 10;
        services.stock[{11, 2}] = 4;
        services.stock[{12, 1}] = 7;
    }
    StockCountHooks hooks{DataModuleWarehouseNames()};
};

// A count reads the book quantity of the counted warehouse for each line and sends it with the
// counted quantity, so that the server posts 8 - 10 = -2; the kind is stored as BillType.
TEST_F(StockCountTest, ACountReadsTheBookQuantityOfItsWarehouse) {
    hooks.kind = QStringLiteral("KCPD");
    DocumentModel& m = makeModel(StockCountConfig(QStringLiteral("盘点单")), StockCountTraits(true), &hooks);
    EXPECT_EQ(header.fieldByName("BillType").asString(), "KCPD");
    EXPECT_EQ(header.fieldByName("CKID").asInteger(), 1) << "the user's default warehouse";
    EXPECT_EQ(header.fieldByName("aCKMC").asString(), "一号仓");
    EXPECT_TRUE(header.fieldByName("DJBH").asString().startsWith("PD"));
    enterLine("A001", 8);
    EXPECT_DOUBLE_EQ(lines.fieldByName("KCSL").asFloat(), 10);
    ASSERT_TRUE(m.save()) << prompts.texts().join('|').toStdString();
    const wire::ChangeLog& sent = methods.saves.at(0).lines;
    ASSERT_EQ(sent.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(logValue(sent, 0, "KCSL")->asFloat(), 10);
    EXPECT_DOUBLE_EQ(logValue(sent, 0, "SL")->asFloat(), 8);
    EXPECT_EQ(logValue(sent, 0, "CKID")->asInteger(), 1);
}

// Lines entered before the warehouse or the date was changed would post the difference against the
// wrong book: another warehouse or day reads every line's book quantity again.
TEST_F(StockCountTest, AnotherWarehouseReadsTheBookQuantitiesAgain) {
    hooks.kind = QStringLiteral("kcpd");
    makeModel(StockCountConfig(QStringLiteral("盘点单")), StockCountTraits(true), &hooks);
    enterLine("A001", 8);
    lines.next();
    enterLine("B002", 7);
    header.fieldByName("CKID").setValue(Value(2));
    EXPECT_EQ(header.fieldByName("aCKMC").asString(), "二号仓");
    lines.first();
    EXPECT_DOUBLE_EQ(lines.fieldByName("KCSL").asFloat(), 4);
    lines.next();
    EXPECT_DOUBLE_EQ(lines.fieldByName("KCSL").asFloat(), 0);
    const int asked = services.stockAsked;
    header.fieldByName("RQ").setAsDateTime(QDateTime(QDate(2026, 11, 30), QTime(0, 0)));
    EXPECT_EQ(services.stockAsked, asked + 2) << "one book quantity per line with goods";
}

// An adjustment neither reads nor shows a book quantity: its quantity is the change, sent as typed,
// and a change of warehouse reads nothing.
TEST_F(StockCountTest, AnAdjustmentSendsTheChangeAsTyped) {
    hooks.kind = QStringLiteral("KCTZ");
    DocumentModel& m = makeModel(StockCountConfig(QStringLiteral("库存调整单")), StockCountTraits(false), &hooks);
    EXPECT_EQ(header.fieldByName("BillType").asString(), "KCTZ");
    enterLine("A001", -3);
    header.fieldByName("CKID").setValue(Value(2));
    EXPECT_EQ(services.stockAsked, 0);
    ASSERT_TRUE(m.save());
    const wire::ChangeLog& sent = methods.saves.at(0).lines;
    EXPECT_DOUBLE_EQ(logValue(sent, 0, "SL")->asFloat(), -3);
    EXPECT_DOUBLE_EQ(logValue(sent, 0, "KCSL").value_or(Value(0.0)).asFloat(), 0);
}

// The list's kind sets the caption, the warehouse label and the columns; the window of a count
// fills the book quantity when goods are entered.
TEST_F(StockCountTest, TheKindShapesTheWindow) {
    struct Case {
        const char* kind;
        const char* caption;
        const char* label;
        QStringList titles;
    };
    const Case cases[] = {
        {"KCPD", "盘点单", "盘点仓：", {"货品编号", "货品名称", "规格", "单位", "帐面数量", "盘点数量", "价格", "金额"}},
        {"KCTZ", "库存调整单", "仓  库：", {"货品编号", "货品名称", "规格", "单位", "数量", "价格", "金额"}},
        {"kccs", "库存初始单", "仓  库：", {"货品编号", "货品名称", "规格", "单位", "数量", "价格", "金额"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto& w = openWindow<TFrmpd>("TFrmpd", "I", [&](TFrmpd& f) { f.SetPdKind(QLatin1String(c.kind)); });
        EXPECT_EQ(w.Caption(), c.caption);
        EXPECT_EQ(w.Label1->text(), c.caption);
        EXPECT_EQ(w.Label6->text(), c.label);
        EXPECT_EQ(shownTitles(*w.DBGrid1), c.titles);
        EXPECT_EQ(header.fieldByName("BillType").asString(), QString::fromLatin1(c.kind).toUpper());
        EXPECT_EQ(w.wwDBLookupCombo1->currentText(), "一号仓");
        w.model()->goodsCodeEntered("A001");
        EXPECT_DOUBLE_EQ(lines.fieldByName("KCSL").asFloat(), QLatin1String(c.kind) == QLatin1String("KCPD") ? 10 : 0);
        if (QLatin1String(c.kind) == QLatin1String("KCPD")) grab(w, "stock-count.png");
        w.model()->cancelChanges();
        w.Close();
        delete window.data();
        qz::testing::flushDeletes();
    }
    EXPECT_EQ(contextAskedFor.value(0), "mnuKcpd");
}

// The list shows one kind under its caption; without a kind it runs no query; the kind and the
// user's warehouses reach the SQL as they should.
TEST_F(StockCountTest, TheListShowsOneKind) {
    auto& l = openList<TFrmPdWork>("TFrmPdWork");
    EXPECT_EQ(l.objectName(), "FrmPdWork");
    EXPECT_TRUE(header.commandText.isEmpty());
    l.SetBillType("KCTZ");
    EXPECT_EQ(l.Caption(), "库存调整单总表");
    EXPECT_TRUE(header.commandText.contains("  and Z.BillType = 'KCTZ' order by Z.DJBH")) << header.commandText.toStdString();
    l.SetBillType("KCPD");
    EXPECT_EQ(l.Caption(), "库存盘点单总表");
    grab(l, "stock-count-list.png");
    const QString sql = StockCountListSql(" and uFlag >= 1", "KC'PD", " (select * from CK where BMID in (1)) C ");
    EXPECT_EQ(sql,
              " select Z.*, C.MC as aCKMC from KCPDZB Z inner join  (select * from CK where BMID in (1)) C  on Z.CKID = "
              "C.ID where 1=1  and uFlag >= 1  and Z.BillType = 'KC''PD' order by Z.DJBH");
}

}  // namespace
}  // namespace qz::client::testing
