// The other stock change: the change type decides the direction its header and lines carry, a
// change without a type is not saved, and its list narrows to one type.
#include "StockDocumentFixture.h"

#include <QComboBox>
#include <QLineEdit>

#include "client/business/documents/Qtkcbd.h"
#include "client/business/documents/Qtkcbdzb.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client::testing {
namespace {

class OtherStockChangeTest : public StockDocumentTest {
protected:
    void SetUp() override {
        StockDocumentTest::SetUp();
        makeDataSets("Qtkcbdzb", "Qtkcbd",
                     {{"CKID", FieldKind::Integer, 0}, {"QTKCBDLXID", FieldKind::Integer, 0}, {"CRLX", FieldKind::Integer, 0},
                      {"XGXX", FieldKind::String, 255}, {"aCKMC", FieldKind::String, 16},
                      {"aQTKCBDLXMC", FieldKind::String, 20}, {"aCRLX", FieldKind::String, 16}},
                     {{"CKID", FieldKind::Integer, 0}, {"CRLX", FieldKind::Integer, 0}, {"THSL", FieldKind::Float, 0}});
    }
    OtherStockChangeHooks hooks{DataModuleWarehouseNames(), DataModuleStockChangeTypes()};
};

// Choosing a type shows its name and direction: an inbound type gives CRLX 2 "入库类", an outbound
// one 1 "出库类", and the saved lines carry the header's direction and warehouse.
TEST_F(OtherStockChangeTest, TheTypeGivesTheDirectionOfHeaderAndLines) {
    DocumentModel& m = makeModel(OtherStockChangeConfig(), OtherStockChangeTraits(), &hooks);
    EXPECT_TRUE(header.fieldByName("DJBH").asString().startsWith("QB"));
    header.fieldByName("QTKCBDLXID").setValue(Value(1));
    EXPECT_EQ(header.fieldByName("aQTKCBDLXMC").asString(), "盘盈入库");
    EXPECT_EQ(header.fieldByName("CRLX").asInteger(), 2);
    EXPECT_EQ(header.fieldByName("aCRLX").asString(), "入库类");
    header.fieldByName("QTKCBDLXID").setValue(Value(2));
    EXPECT_EQ(header.fieldByName("CRLX").asInteger(), 1);
    EXPECT_EQ(header.fieldByName("aCRLX").asString(), "出库类");
    header.fieldByName("CKID").setValue(Value(3));
    EXPECT_EQ(header.fieldByName("aCKMC").asString(), "门市仓");
    enterLine("B002", 5);
    ASSERT_TRUE(m.save()) << prompts.texts().join('|').toStdString();
    const wire::ChangeLog& sent = methods.saves.at(0).lines;
    EXPECT_EQ(logValue(sent, 0, "CRLX")->asInteger(), 1);
    EXPECT_EQ(logValue(sent, 0, "CKID")->asInteger(), 3);
    EXPECT_EQ(methods.saves[0].headerTable, "QTKCBDZB");
}

// A type that no longer exists leaves the direction as it was and shows no name.
TEST_F(OtherStockChangeTest, AnUnknownTypeChangesNoDirection) {
    makeModel(OtherStockChangeConfig(), OtherStockChangeTraits(), &hooks);
    header.fieldByName("QTKCBDLXID").setValue(Value(1));
    header.fieldByName("QTKCBDLXID").setValue(Value(99));
    EXPECT_EQ(header.fieldByName("aQTKCBDLXMC").asString(), "");
    EXPECT_EQ(header.fieldByName("CRLX").asInteger(), 2);
}

// Without a change type nothing is saved: the message, the focus on the type, no request.
TEST_F(OtherStockChangeTest, AChangeWithoutATypeIsNotSaved) {
    DocumentModel& m = makeModel(OtherStockChangeConfig(), OtherStockChangeTraits(), &hooks);
    enterLine("A001", 2);
    EXPECT_FALSE(m.save());
    EXPECT_EQ(prompts.texts(), QStringList{"库存变动类型不能为空！"});
    EXPECT_EQ(prompts.focused, QStringList{"QTKCBDLXID"});
    EXPECT_TRUE(methods.saves.empty());
    EXPECT_TRUE(m.modified()) << "the entry stays for the user to finish";
}

// The window: the type combo lists the types, choosing one shows the direction in its read-only
// edit; saving without a type puts the focus on the type combo.
TEST_F(OtherStockChangeTest, TheWindowShowsTheTypesDirection) {
    auto& w = openWindow<TfrmQtkcbd>("TfrmQtkcbd", "I");
    EXPECT_EQ(w.objectName(), "frmQtkcbd");
    EXPECT_EQ(w.Caption(), "其它库存变动单");
    EXPECT_EQ(contextAskedFor.value(0), "mnuQtkcbd");
    ASSERT_EQ(w.RzDBLookupComboBox2->count(), 2);
    EXPECT_EQ(w.RzDBLookupComboBox2->itemText(1), "报损出库");
    w.aSave->trigger();
    EXPECT_TRUE(messages.shown.contains("库存变动类型不能为空！"));
    EXPECT_TRUE(methods.saves.empty());
    w.RzDBLookupComboBox2->setCurrentIndex(1);
    emit w.RzDBLookupComboBox2->activated(1);
    EXPECT_EQ(header.fieldByName("QTKCBDLXID").asInteger(), 2);
    EXPECT_EQ(w.DBEdit5->text(), "出库类");
    EXPECT_TRUE(w.DBEdit5->isReadOnly());
    grab(w, "stock-other-change.png");
}

// The list's type combo offers "全部" first; a type name narrows the list to it, quoted.
TEST_F(OtherStockChangeTest, TheListNarrowsToOneType) {
    EXPECT_EQ(StockChangeTypeWhere("全部"), "");
    EXPECT_EQ(StockChangeTypeWhere(""), "");
    EXPECT_EQ(StockChangeTypeWhere("报损'出库"), " and L.MC='报损''出库'");
    const QString sql = OtherStockChangeListSql(StockChangeTypeWhere("报损出库"), " and uFlag < 1", " CK C ");
    EXPECT_TRUE(sql.contains("from (QTKCBDZB Z inner join  CK C  on Z.CKID = C.ID) left outer join QTKCBDLX L on "
                             "Z.QTKCBDLXID = L.ID where 1=1  and L.MC='报损出库' and uFlag < 1  order by Z.DJBH"))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains(" as aCRLX,")) << sql.toStdString();
    auto& l = openList<TfrmQtkcbdzb>("TfrmQtkcbdzb");
    EXPECT_EQ(l.Caption(), "其它库存变动单总表");
    ASSERT_GE(l.ComboBoxType->count(), 1);
    EXPECT_EQ(l.ComboBoxType->itemText(0), "全部");
    EXPECT_EQ(l.ComboBoxType->currentText(), "全部");
    EXPECT_FALSE(header.commandText.contains("L.MC="));
    grab(l, "stock-other-change-list.png");
}

}  // namespace
}  // namespace qz::client::testing
