// The product receipt: its tables and number, the price a line takes, the warning past the goods'
// stock limit, and its list.
#include "StockDocumentFixture.h"

#include <QLineEdit>

#include "client/business/documents/Cpjc.h"
#include "client/business/documents/Cpjczb.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client::testing {
namespace {

class ProductReceiptTest : public StockDocumentTest {
protected:
    void SetUp() override {
        StockDocumentTest::SetUp();
        makeDataSets("Cpjczb", "Cpjc", {{"CKID", FieldKind::Integer, 0}, {"PH", FieldKind::String, 20}, {"aCKMC", FieldKind::String, 16}},
                     {{"CKID", FieldKind::Integer, 0}});
    }
    std::map<std::int64_t, StockLimit> limits;
    ProductReceiptHooks hooks{[this](std::int64_t id) { return limits[id]; }};
};

// A price typed before the code stays; a line without one takes the goods' retail price JQJ (not
// the purchase price other documents take).
TEST_F(ProductReceiptTest, ALineKeepsATypedPriceElseTakesTheRetailPrice) {
    makeModel(ProductReceiptConfig(), ProductReceiptTraits(), &hooks);
    lines.edit();
    lines.fieldByName("DJ").setValue(Value(9.5));
    model->goodsCodeEntered("A001");
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 9.5);
    lines.post();
    lines.next();
    model->goodsCodeEntered("B002");
    EXPECT_DOUBLE_EQ(lines.fieldByName("DJ").asFloat(), 1.2);
}

// Receiving 5 of goods with a limit of 100 and 96 in stock warns (the line stays); within the
// limit, or without one, nothing is said.
TEST_F(ProductReceiptTest, ReceivingPastTheStockLimitWarns) {
    struct Case {
        StockLimit limit;
        double quantity;
        bool warns;
    };
    for (const Case& c : {Case{{100, 96}, 5, true}, Case{{100, 95}, 5, false}, Case{{0, 500}, 5, false},
                          Case{{100, 96}, 0, false}}) {
        SCOPED_TRACE(c.limit.limit + c.limit.stock + c.quantity);
        EXPECT_EQ(StockLimitWarning(c.limit, c.quantity, "螺丝").has_value(), c.warns);
    }
    EXPECT_EQ(StockLimitWarning({100, 96}, 5, "螺丝").value_or(""), "进仓后，货品'螺丝'的总库存量已经超过设定的库存上限。");

    limits[11] = {100, 96};
    DocumentModel& m = makeModel(ProductReceiptConfig(), ProductReceiptTraits(), &hooks);
    m.goodsCodeEntered("A001");
    m.setLineText("SL", "5");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].caption, "提醒你");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Warning);
    EXPECT_DOUBLE_EQ(lines.fieldByName("SL").asFloat(), 5) << "the line stays";
}

// Saved under its own tables, numbered by the server with the receipt's prefix.
TEST_F(ProductReceiptTest, TheReceiptIsSavedUnderItsTables) {
    DocumentModel& m = makeModel(ProductReceiptConfig(), ProductReceiptTraits(), &hooks);
    EXPECT_TRUE(header.fieldByName("DJBH").asString().startsWith("CP"));
    EXPECT_EQ(header.fieldByName("CKID").asInteger(), 1) << "the user's default warehouse";
    EXPECT_EQ(header.fieldByName("CZY").asString(), "张三");
    header.fieldByName("PH").setValue(Value("P20261205"));
    enterLine("A001", 4);
    ASSERT_TRUE(m.save()) << prompts.texts().join('|').toStdString();
    EXPECT_EQ(methods.saves.at(0).headerTable, "CPJCZB");
    EXPECT_EQ(methods.saves.at(0).numberPrefix, "CP");
    EXPECT_EQ(logValue(methods.saves.at(0).lines, 0, "CKID")->asInteger(), 1);
}

TEST_F(ProductReceiptTest, TheWindowAndItsList) {
    auto& w = openWindow<TfrmProductIn>("TfrmProductIn", "I");
    EXPECT_EQ(w.objectName(), "frmProductIn");
    EXPECT_EQ(w.Caption(), "产品进仓单");
    EXPECT_EQ(w.DBLookupComboBox1->currentText(), "一号仓");
    EXPECT_TRUE(w.DBEdit6->isReadOnly());
    EXPECT_EQ(w.DBEdit6->text(), header.fieldByName("DJBH").asString());
    EXPECT_EQ(shownTitles(*w.DBGrid1), (QStringList{"货品编号", "货品名称", "单位", "数量", "成本价", "金额"}));
    // The goods picker offers finished goods.
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
    pickResult = PickResult{QStringLiteral("12"), QStringLiteral("垫圈")};
    w.DBGrid1->onDblClick();
    EXPECT_EQ(picked, QStringList{"TfrmSelectItem:PRODUCT"});
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "B002");
    grab(w, "stock-product-receipt.png");
    w.model()->cancelChanges();
    w.Close();
    delete window.data();
    qz::testing::flushDeletes();

    const QString sql = ProductReceiptListSql(" and Z.RQ >=#2026-12-01# and Z.RQ <#2027-01-01#");
    EXPECT_EQ(sql, "select Z.*, C.MC as aCKMC from CPJCZB Z inner join CK C on Z.CKID = C.ID where 1=1  and Z.RQ "
                   ">=#2026-12-01# and Z.RQ <#2027-01-01# order by Z.DJBH");
    auto& l = openList<TfrmProductInWork>("TfrmProductInWork");
    EXPECT_EQ(l.Caption(), "产品进仓单时序薄");
    EXPECT_TRUE(header.commandText.startsWith("select Z.*, C.MC as aCKMC from CPJCZB Z")) << header.commandText.toStdString();
}

}  // namespace
}  // namespace qz::client::testing
