// The goods picker "选择货品" against a server in process: the statements it composes for the
// search, the tree and the stock panel, what they find (quotes, "%" and "_" taken literally,
// disabled goods never found, the category of the tree ignored by a search), the flags, the stock
// panel up to the end of the server's day, adding goods to a document, the editor opened by its
// form key and the right to create or change goods.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "client-core/DmServerFixture.h"
#include "client/business/masterdata/SelectItem.h"
#include "client/business/masterdata/SelectItemSql.h"
#include "client/core/ComFun.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "client/ui/DBGrid.h"
#include "client/ui/ButtonEditPicker.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/stDBTree.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;
using qz::testing::MessageCapture;

namespace {

// The composed statements, piece by piece: the typed text only ever appears quoted and escaped,
// several columns are one parenthesised condition, an empty text adds none.
TEST(SelectItemSql, SearchQuotesEscapesAndParenthesises) {
    struct Case {
        QString text;
        QString condition;  // what follows " where H.ZT = false"
    } cases[] = {
        {"ab", R"( and (H.BH like 'ab%' escape '\' or H.PM like 'ab%' escape '\' or H.ZJM like 'AB%' escape '\'))"},
        {"O'Br", R"( and (H.BH like 'O''Br%' escape '\' or H.PM like 'O''Br%' escape '\' or H.ZJM like 'O''BR%' escape '\'))"},
        {"50%", R"( and (H.BH like '50\%%' escape '\' or H.PM like '50\%%' escape '\' or H.ZJM like '50\%%' escape '\'))"},
        {"B_", R"( and (H.BH like 'B\_%' escape '\' or H.PM like 'B\_%' escape '\' or H.ZJM like 'B\_%' escape '\'))"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        const QString sql = select_item::SearchSql(scope::kItemTypeFrom, c.text);
        EXPECT_TRUE(sql.contains(" where H.ZT = false" + c.condition + " order by H.BH ")) << sql.toStdString();
    }
}

TEST(SelectItemSql, TreeFilterTakesOnlyNumberKeys) {
    EXPECT_EQ(select_item::TreeFilter("", false, false), " ");
    EXPECT_EQ(select_item::TreeFilter("", true, false), "  and H.IsMaterial =true ");
    EXPECT_EQ(select_item::TreeFilter("7", false, true),
              " and  (C.ItemType= 7 or C.ItemType In( select ItemType from Pub_ItemType where ParentCode=7))"
              " and H.IsProduct =true ");
    EXPECT_THROW(select_item::TreeFilter("7) or (1=1", false, false), SqlValueError);
    EXPECT_THROW(select_item::StockSql(scope::kStockFrom, "1 or 1=1", QDate(2026, 1, 31)), SqlValueError);
    // The stock of a day runs up to (not including) the next day: rows with a time count.
    EXPECT_TRUE(select_item::StockSql(scope::kStockFrom, "5", QDate(2026, 1, 31)).contains(" and a.RQ < #2026-02-01# "));
}

class SelectItemWindow : public qz::client::testing::DmServer {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        DmServer::SetUp();
        Data = data_.get();
        // Categories: 2 五金 > 3 管材 > 4 钢管 (a grandchild), 5 食品.
        exec("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (2, '五金', 0)");
        exec("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (3, '管材', 2)");
        exec("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (4, '钢管', 3)");
        exec("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (5, '食品', 0)");
        goods(1, "A001", "ab螺丝", "ABLS", 2, false, true, false);
        goods(2, "A002", "ab'管", "ABG", 3, false, false, true);
        goods(3, "A003", "无缝钢管", "WFGG", 4, false, true, false);
        goods(4, "B050", "50%折扣装", "ZKZ", 5, false, false, false);
        goods(5, "B500", "500克装", "KZ", 5, false, false, false);
        goods(6, "B_1", "下划线", "XHX", 5, false, false, false);
        goods(7, "X001", "ab停用", "ABTY", 2, true, true, true);
    }
    void TearDown() override {
        delete picker_.data();
        qz::testing::flushDeletes();
        Data = nullptr;
        DmServer::TearDown();
    }

    void goods(int id, const char* bh, const char* pm, const char* zjm, int category, bool disabled, bool material,
               bool product) {
        exec(QString("insert into HP (ID, BH, PM, ZJM, DW, HPLBID, ZT, IsMaterial, IsProduct) values (%1, %2, %3, %4, "
                     "'个', %5, %6, %7, %8)")
                 .arg(id)
                 .arg(sqlQuote(bh), sqlQuote(QString::fromUtf8(pm)), sqlQuote(zjm))
                 .arg(category)
                 .arg(disabled ? "true" : "false", material ? "true" : "false", product ? "true" : "false"));
    }
    void exec(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        ASSERT_TRUE(ExecSQLOnDataSet(sql, tmp)) << lastSqlError().toStdString();
    }
    TfrmSelectItem* open(bool material = false) {
        picker_ = static_cast<TfrmSelectItem*>(WindowRegistry::global().create("TfrmSelectItem"));
        EXPECT_NE(picker_, nullptr);
        picker_->IsMaterial->setChecked(material);
        picker_->RunCreate();
        picker_->show();
        return picker_;
    }
    // The codes the grid lists, in order.
    QStringList listed() {
        QStringList codes;
        ClientDataSet& ds = *picker_->FDataSet;
        const int bh = ds.fieldByName("BH").index();
        ds.fetchAll();
        for (int row = 0; row < ds.visibleRowCount(); ++row) codes << ds.textAt(row, bh);
        return codes;
    }
    QStringList search(const QString& text) {
        picker_->Edit1->setText(text);
        picker_->btnFind->click();
        return listed();
    }
    void clickNode(const QString& key) {
        ASSERT_TRUE(picker_->stDBTree1->selectKey(key));
        picker_->stDBTree1Click();
    }
    // The stock panel as "warehouse:quantity".
    QStringList stock() {
        QStringList rows;
        ClientDataSet& kc = *picker_->cdsKC;
        if (!kc.active()) return rows;
        for (kc.first(); !kc.eof(); kc.next())
            rows << kc.fieldByName("mc").asString() + ':' + kc.fieldByName("qty").asString();
        rows.sort();
        return rows;
    }

    QPointer<TfrmSelectItem> picker_;
    MessageCapture messages_;
};

TEST_F(SelectItemWindow, OpensOnEnabledGoodsWithChineseColumnsAndTree) {
    open();
    EXPECT_EQ(picker_->windowTitle(), "选择货品");
    EXPECT_EQ(listed(), QStringList({"A001", "A002", "A003", "B050", "B500", "B_1"}));
    QStringList titles;
    for (int i = 0; i < picker_->DBGrid1->columnCount(); ++i) titles << picker_->DBGrid1->column(i).caption();
    EXPECT_EQ(titles, QStringList({"货品编号", "货品名称", "助记码", "规格", "单位", "货品类别", "最低库存", "最高库存"}));
    EXPECT_EQ(picker_->FDataSet->fieldByName("aHPLBMC").asString(), "五金");
    EXPECT_FALSE(picker_->btnDel->isVisible());
    EXPECT_TRUE(picker_->stDBTree1->treeModel()->indexOfKey("4").isValid());
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    picker_->resize(1000, 620);
    EXPECT_TRUE(picker_->grab().save(QDir::temp().filePath("qz-selectitem.png")));
}

// What a typed text finds: a prefix of code, name or mnemonic, the text taken literally, never a
// disabled goods, whatever category the tree shows.
TEST_F(SelectItemWindow, SearchFindsLiterallyAndIgnoresTheTree) {
    open();
    clickNode("5");
    ASSERT_EQ(listed(), QStringList({"B050", "B500", "B_1"}));
    struct Case {
        const char* text;
        QStringList codes;
    } cases[] = {
        {"ab", {"A001", "A002"}},     // name prefix; the disabled X001 is not found
        {"AB", {"A001", "A002"}},     // code or mnemonic in any case
        {"abg", {"A002"}},            // the mnemonic, typed in lower case
        {"ab'", {"A002"}},            // a quote is a character of the name
        {"50%", {"B050"}},            // "%" is not a wildcard: 500克装 does not match
        {"B_", {"B_1"}},              // "_" is not a wildcard: B050 and B500 do not match
        {"无缝", {"A003"}},
        {"x' or '1'='1", {}},
        {"", {"A001", "A002", "A003", "B050", "B500", "B_1"}},
    };
    for (const Case& c : cases) EXPECT_EQ(search(QString::fromUtf8(c.text)), c.codes) << c.text;
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

// A node lists its own goods and its children's; the flags stay in force after a tree click;
// 显示全部货品 clears them.
TEST_F(SelectItemWindow, TreeAndFlagsFilter) {
    open(true);
    EXPECT_EQ(listed(), QStringList({"A001", "A003"}));  // material goods only from the start
    clickNode("");
    EXPECT_EQ(listed(), QStringList({"A001", "A003"}));
    picker_->IsMaterial->setChecked(false);
    clickNode("2");
    EXPECT_EQ(listed(), QStringList({"A001", "A002"}));  // 五金 and its child 管材
    clickNode("3");
    EXPECT_EQ(listed(), QStringList({"A002", "A003"}));
    picker_->IsProduct->click();
    EXPECT_FALSE(picker_->CbItem->isChecked());
    clickNode("2");
    EXPECT_EQ(listed(), QStringList({"A002"}));
    picker_->CbItem->click();
    EXPECT_FALSE(picker_->IsProduct->isChecked());
    EXPECT_EQ(listed().size(), 6);
}

// The stock of the current goods per warehouse: every ledger row of the server's day counts, with
// or without a time; rows after it do not; goods without rows show an empty panel.
TEST_F(SelectItemWindow, StockPanelUpToTheEndOfTheServersDay) {
    exec("insert into CK (ID, XH, MC, BMID) values (2, 2, '门市', 1)");
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyy-MM-dd");
    auto ledger = [&](int goods, int warehouse, int flag, double qty, const QString& when) {
        exec(QString("insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, CKID) values ('%1', 'CS', %2, "
                     "'CS2026010001', %3, 1, %4, %5)")
                 .arg(when).arg(flag).arg(goods).arg(qty).arg(warehouse));
    };
    QStringList sortedStock{"总仓库:7", "门市:2.5"};
    sortedStock.sort();
    ledger(1, 1, 1, 10, yesterday);
    ledger(1, 1, -1, 3, today + " 23:30:00");
    ledger(1, 2, 1, 2.5, today);
    ledger(1, 1, 1, 100, tomorrow);
    open();
    ASSERT_EQ(picker_->FDataSet->fieldByName("BH").asString(), "A001");
    EXPECT_EQ(stock(), sortedStock);
    picker_->FDataSet->next();
    EXPECT_TRUE(stock().isEmpty());
    search("A001");
    EXPECT_EQ(stock(), sortedStock);
}

// 添加到单据 adds the current goods as a line, 全添到单据 every goods in list order, and the grid stays
// on its row; nothing is added without a document.
TEST_F(SelectItemWindow, AddsGoodsAsDocumentLines) {
    ClientDataSet lines("lines");
    lines.addField("aBH", FieldKind::String, 20);
    lines.createDataSet();
    open();
    clickNode("2");
    picker_->FDataSet->last();
    EXPECT_FALSE(picker_->btnOk_AllClick());  // no target yet
    picker_->FTargetDataSet = &lines;
    picker_->btnOk_All->click();
    ASSERT_EQ(lines.recordCount(), 1);
    picker_->FDataSet->first();
    picker_->btnOK_AlldsHelp->click();
    QStringList added;
    for (lines.first(); !lines.eof(); lines.next()) added << lines.fieldByName("aBH").asString();
    EXPECT_EQ(added, QStringList({"A002", "A001", "A002"}));
    EXPECT_EQ(picker_->FDataSet->recNo(), 1);
    EXPECT_TRUE(picker_->isVisible());

    // OK copies the picked code into the line and closes.
    picker_->FTargetFields = "aBH";
    picker_->FSourceFields = "BH";
    picker_->FDataSet->last();
    picker_->btnOk->click();
    EXPECT_EQ(lines.fieldByName("aBH").asString(), "A002");
    EXPECT_TRUE(picker_->FSelected);
}

// The editor opens by its form key on the current goods; without it a message says so, and the
// list shows the goods again afterwards.
TEST_F(SelectItemWindow, EditorOpensByKeyOnTheCurrentGoods) {
    open();
    picker_->FDataSet->next();
    QStringList calls;
    picker_->EditGoods = [&](const QString& mode, const QString& id) { calls << mode + ':' + id; };
    picker_->btnModify->click();
    picker_->btnNew->click();
    EXPECT_EQ(calls, QStringList({"M:2", "A:"}));
    EXPECT_EQ(picker_->FDataSet->fieldByName("ID").asString(), "2");

    picker_->EditGoods = [this](const QString& mode, const QString& id) { OpenGoodsEditor(mode, id, picker_); };
    if (!WindowRegistry::global().contains("TfrmItemEdit")) {
        picker_->btnModify->click();
        EXPECT_EQ(messages_.shown, QStringList{"找不到窗口“TfrmItemEdit”，不能编辑货品。"});
        EXPECT_FALSE(data_->dataSet("Hp").active());  // the shared goods dataset is left as it was
    }
}

// The default editor route: the shared goods dataset stands on the picked goods while the editor
// (by its form key, the mode in its Hint) is open, and is left closed as it was found.
TEST_F(SelectItemWindow, EditorWorksOnTheSharedGoodsDataSetPositionedOnThePick) {
    if (WindowRegistry::global().contains("TfrmItemEdit")) GTEST_SKIP() << "the real goods editor is registered";
    QStringList seen;
    WindowRegistry::global().insert("TfrmItemEdit", [&seen] {
        auto* editor = new QDialog;
        QTimer::singleShot(0, editor, [editor, &seen] {
            ClientDataSet& hp = Data->dataSet("Hp");
            seen << editor->property("Hint").toString() + ':' + (hp.active() ? hp.fieldByName("BH").asString() : "-");
            editor->done(QDialog::Accepted);
        });
        return static_cast<QWidget*>(editor);
    });
    open();
    picker_->FDataSet->setRecNo(3);
    picker_->btnModify->click();
    picker_->btnNew->click();
    WindowRegistry::global().remove("TfrmItemEdit");
    EXPECT_EQ(seen, QStringList({"M:A003", "A:-"}));
    EXPECT_FALSE(data_->dataSet("Hp").active());
    EXPECT_EQ(picker_->FDataSet->fieldByName("BH").asString(), "A003");
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

// A pick asked with a text (what the clerk typed in a document's code cell) starts on what it
// finds, the text in the search box; Enter there picks, and after a new text Enter finds, then
// picks. The picker used to ignore the text, and Enter in its box only ever searched again.
TEST_F(SelectItemWindow, PickStartsFromTheTypedTextAndEnterPicks) {
    struct Case {
        const char* asked;
        const char* retyped;  // typed over the asked text before the Enters; null: none
        int enters;
        const char* picked;   // the picked ID; null: still open after the Enters
    } cases[] = {
        {"wfg", nullptr, 1, "3"},  // 无缝钢管 by its mnemonic: the one row found is picked
        {"zzz", "abg", 1, nullptr},  // the first Enter finds
        {"zzz", "abg", 2, "2"},      // the second, the text unchanged, picks
        {"", nullptr, 1, "1"},       // no text: every goods, Enter in the box picks the first row
    };
    for (const Case& c : cases) {
        picker_ = static_cast<TfrmSelectItem*>(WindowRegistry::global().create("TfrmSelectItem"));
        ASSERT_NE(picker_, nullptr);
        QStringList seen;
        QTimer::singleShot(0, picker_, [&] {
            seen << picker_->Edit1->text() << listed().join(',')
                 << (picker_->focusWidget() == picker_->Edit1 ? "box" : "elsewhere");
            if (c.retyped) picker_->Edit1->setText(QString::fromUtf8(c.retyped));
            for (int i = 0; i < c.enters && picker_->isVisible(); ++i) QTest::keyClick(picker_->Edit1, Qt::Key_Return);
            seen << (picker_->isVisible() ? "open" : "closed");
            if (picker_->isVisible()) picker_->done(QDialog::Rejected);
        });
        const auto result = picker_->pick(PickRequest{"ITEM", {}, {}, QString::fromUtf8(c.asked)});
        const QString asked = QString::fromUtf8(c.asked);
        EXPECT_EQ(seen.value(0), asked) << c.asked;
        if (asked == "wfg") EXPECT_EQ(seen.value(1), "A003");
        if (asked == "zzz") EXPECT_EQ(seen.value(1), "");
        EXPECT_EQ(seen.value(2), "box") << c.asked;
        EXPECT_EQ(seen.value(3), c.picked ? "closed" : "open") << c.asked << ' ' << c.enters;
        EXPECT_EQ(result ? result->ids : QString("-"), c.picked ? QString(c.picked) : QString("-")) << c.asked;
        delete picker_.data();
    }
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

// Without the goods right a user cannot create or change goods from the picker.
TEST_F(SelectItemWindow, GoodsRightDecidesNewAndModify) {
    TGlobal global;
    global.Right.UserCode = "clerk";
    Global = &global;
    open();
    EXPECT_FALSE(picker_->btnNew->isEnabled());
    EXPECT_FALSE(picker_->btnModify->isEnabled());
    delete picker_.data();
    global.Right.RightsList.push_back({"1", "货品资料", "mnuHp", "Insert"});
    open();
    EXPECT_TRUE(picker_->btnNew->isEnabled());
    EXPECT_TRUE(picker_->btnModify->isEnabled());
    delete picker_.data();
    Global = nullptr;
}

}  // namespace
