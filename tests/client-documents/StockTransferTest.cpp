// The warehouse transfer: its kind from the list, the two warehouses that may not be the same, the
// stock check of the warehouse the goods leave, and its list of one kind.
#include "StockDocumentFixture.h"

#include <QLabel>
#include <QToolButton>

#include "client/business/documents/Ckdb.h"
#include "client/business/documents/Ckdbzb.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client::testing {
namespace {

class StockTransferTest : public StockDocumentTest {
protected:
    void SetUp() override {
        StockDocumentTest::SetUp();
        makeDataSets("Ckdbzb", "Ckdb",
                     {{"DCCID", FieldKind::Integer, 0}, {"DRCID", FieldKind::Integer, 0}, {"DBTYPE", FieldKind::String, 20},
                      {"aDCCMC", FieldKind::String, 16}, {"aDRCMC", FieldKind::String, 16}},
                     {{"DCCID", FieldKind::Integer, 0}, {"DRCID", FieldKind::Integer, 0}});
    }
    void setWarehouses(int out, int in) {
        if (header.state() == DataSetState::Browse) header.edit();
        header.fieldByName("DCCID").setValue(Value(out));
        header.fieldByName("DRCID").setValue(Value(in));
    }
    StockTransferHooks hooks{DataModuleWarehouseNames()};
};

// A transfer into the warehouse it leaves would post two rows that cancel out: the save stops with
// the warning, the focus goes to the out-warehouse, and nothing reaches the server. Once the
// warehouses differ it is saved, every line carrying both warehouses and the number.
TEST_F(StockTransferTest, ATransferIntoTheWarehouseItLeavesIsRefused) {
    hooks.kind = QStringLiteral("CKDB");
    DocumentModel& m = makeModel(StockTransferConfig(), StockTransferTraits(), &hooks);
    EXPECT_EQ(header.fieldByName("DBTYPE").asString(), "CKDB");
    EXPECT_TRUE(header.fieldByName("DJBH").asString().startsWith("DB"));
    header.fieldByName("JSR").setValue(Value("赵六"));
    setWarehouses(2, 2);
    enterLine("A001", 3);
    EXPECT_FALSE(m.save());
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_EQ(prompts.asked.back().text, "'调出仓'与'调入仓'不能相同, 请重新录入!");
    EXPECT_EQ(prompts.asked.back().caption, "录入错误");
    EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Warning);
    EXPECT_EQ(prompts.focused, QStringList{"DCCID"});
    EXPECT_TRUE(methods.saves.empty());

    setWarehouses(1, 2);
    ASSERT_TRUE(m.save()) << prompts.texts().join('|').toStdString();
    ASSERT_EQ(methods.saves.size(), 1u);
    const wire::ChangeLog& sent = methods.saves[0].lines;
    ASSERT_EQ(sent.rows.size(), 1u);
    EXPECT_EQ(logValue(sent, 0, "DCCID")->asInteger(), 1);
    EXPECT_EQ(logValue(sent, 0, "DRCID")->asInteger(), 2);
    EXPECT_EQ(methods.saves[0].headerTable, "CKDBZB");
}

// Choosing the warehouses shows their names in the header's display columns (the list shows them).
TEST_F(StockTransferTest, ChosenWarehousesShowTheirNames) {
    makeModel(StockTransferConfig(), StockTransferTraits(), &hooks);
    setWarehouses(1, 3);
    EXPECT_EQ(header.fieldByName("aDCCMC").asString(), "一号仓");
    EXPECT_EQ(header.fieldByName("aDRCMC").asString(), "门市仓");
}

// The kind is compared without regard to case and stored as its code; a kind of its own is kept.
TEST_F(StockTransferTest, TheKindIsStoredAsItsCode) {
    for (auto [given, stored] : {std::pair{"scll", "SCLL"}, std::pair{"ScIn", "SCIN"}, std::pair{"ckdb", "CKDB"},
                                 std::pair{"XYZ", "XYZ"}}) {
        SCOPED_TRACE(given);
        hooks.kind = QLatin1String(given);
        makeModel(StockTransferConfig(), StockTransferTraits(), &hooks);
        EXPECT_EQ(header.fieldByName("DBTYPE").asString(), stored);
        model->cancelChanges();
        model.reset();
    }
}

// The stock check looks at the warehouse the goods leave, with the lines of one goods added up:
// 2 + 2 of a goods with 3 in the out-warehouse (and plenty in the in-warehouse) is questioned.
TEST_F(StockTransferTest, TheStockCheckSumsTheLinesAtTheOutWarehouse) {
    context.negativeStockCheck = true;
    services.stock[{11, 1}] = 3;
    services.stock[{11, 2}] = 100;
    DocumentModel& m = makeModel(StockTransferConfig(), StockTransferTraits(), &hooks);
    header.fieldByName("JSR").setValue(Value("赵六"));
    setWarehouses(1, 2);
    enterLine("A001", 2);
    lines.next();
    enterLine("A001", 2);
    prompts.answers = {PromptAnswer::No};
    EXPECT_FALSE(m.save());
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_TRUE(prompts.asked.back().text.contains("序号：1,2|编号：A001|货品名称：螺丝(库存数为：3)"))
        << prompts.asked.back().text.toStdString();
    EXPECT_TRUE(methods.saves.empty());
}

// As the menu's list opens it: the kind sets the caption and title, "其他" is offered only to the
// production kinds, and the window keeps the transfer's names.
TEST_F(StockTransferTest, TheListsKindCaptionsTheWindow) {
    struct Case {
        const char* kind;
        const char* caption;
        bool otherButton;
    };
    for (const Case& c : {Case{"CKDB", "仓库调拨单", false}, Case{"scll", "生产领料单", true}, Case{"SCIN", "生产入仓单", true},
                          Case{"ZZZZ", "仓库调拨单", false}}) {
        SCOPED_TRACE(c.kind);
        auto& w = openWindow<TfrmStockdb>("TfrmStockdb", "I", [&](TfrmStockdb& f) { f.SetDbKind(QLatin1String(c.kind)); });
        EXPECT_EQ(w.Caption(), c.caption);
        EXPECT_EQ(w.Label1->text(), c.caption);
        EXPECT_EQ(w.objectName(), "frmStockdb");
        EXPECT_EQ(w.btnRefer->isVisible(), c.otherButton);
        EXPECT_EQ(header.fieldByName("DBTYPE").asString(), QString::fromLatin1(c.kind).toUpper());
        EXPECT_EQ(w.wwDBLookupCombo1->count(), 3);
        if (QLatin1String(c.kind) == QLatin1String("CKDB")) grab(w, "stock-transfer.png");
        w.model()->cancelChanges();
        w.Close();
        delete window.data();
        qz::testing::flushDeletes();
    }
    EXPECT_EQ(contextAskedFor.value(0), "mnuCkdb");
}

// The window offers the transfer's grid: code, name, 规格, unit, quantity, price, amount.
TEST_F(StockTransferTest, TheGridShowsTheTransfersColumns) {
    auto& w = openWindow<TfrmStockdb>("TfrmStockdb", "I", [](TfrmStockdb& f) { f.SetDbKind("CKDB"); });
    EXPECT_EQ(shownTitles(*w.DBGrid1), (QStringList{"货品编号", "品名", "规格", "单位", "数量", "价格", "金额"}));
    w.wwDBLookupCombo1->setCurrentIndex(0);
    emit w.wwDBLookupCombo1->activated(0);
    EXPECT_EQ(header.fieldByName("DCCID").asInteger(), 1);
    EXPECT_EQ(header.fieldByName("aDCCMC").asString(), "一号仓");
}

// The list shows one kind: its caption follows the kind, a list without a kind runs no query, and
// the kind reaches the SQL quoted.
TEST_F(StockTransferTest, TheListShowsOneKind) {
    auto& l = openList<TfrmStockdbWork>("TfrmStockdbWork");
    EXPECT_EQ(l.objectName(), "frmStockdbWork");
    EXPECT_TRUE(header.commandText.isEmpty()) << "no kind, no query";
    l.SetBillType("SCIN");
    EXPECT_EQ(l.Caption(), "生产入仓单总表");
    EXPECT_TRUE(header.commandText.contains(" and DBtype='SCIN' order by Z.DJBH")) << header.commandText.toStdString();
    l.SetBillType("CKDB");
    EXPECT_EQ(l.Caption(), "仓库调拨单总表");
    grab(l, "stock-transfer-list.png");

    const QString sql = StockTransferListSql(" and Z.RQ >=#2026-12-01# and Z.RQ <#2027-01-01#", "CK'DB");
    EXPECT_TRUE(sql.contains("where 1=1  and Z.RQ >=#2026-12-01# and Z.RQ <#2027-01-01# and DBtype='CK''DB'"))
        << sql.toStdString();
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmStockdbWork"));
}

}  // namespace
}  // namespace qz::client::testing
