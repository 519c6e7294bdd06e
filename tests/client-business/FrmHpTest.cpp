// The goods list "货品资料" and the goods editor against a server in process: searches, the
// category tree, the editor's defaults, duplicate and stock-limit tests, names with quotes, the
// picture of a new row, the delete guard, the mnemonic rebuild and the tree menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client-business/MasterWindowFixture.h"
#include "client-business/EditorEnterOrder.h"
#include "client/business/masterdata/FrmHp.h"
#include "client/business/masterdata/ItemEdit.h"
#include "client/business/masterdata/ItemTypeEdit.h"
#include "client/business/masterdata/ProcBlobObj.h"
#include "client/business/masterdata/ShowPic.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "client/ui/CommonWindows.h"
#include "client/ui/DBGrid.h"
#include "client/ui/stDBTree.h"
#include "support/TempDir.h"

namespace qz::client::testing {
namespace {

// Runs the goods list window (window_) and its goods editor against seeded tables. A step pushed
// on steps_ acts on the editor when an action opens it. Queries come back through rows() as one
// string per row, columns joined by ':'.
class FrmHpTest : public MasterWindow<TfrmHp, TfrmItemEdit> {
protected:
    const char* formKey() const override { return "TfrmHp"; }
    QString emptyTable() const override { return "HP"; }
    // The category tree is 1 五金 and 4 电料 at the top, 2 工具 under 1 and 3 扳手类 under 2, with one
    // goods row in each and goods 5 in none. The tree filters below rely on 3 being a grandchild
    // of 1 and on goods 5 having category 0.
    void seed() override {
        exec("delete from Pub_ItemType");
        exec("delete from Hp_Pict");
        exec("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)");
        exec("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (2, '工具', 1)");
        exec("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (3, '扳手类', 2)");
        exec("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (4, '电料', 0)");
        // The codes, names and mnemonics are chosen so that the prefix "ab" hits three columns:
        // code ab01, name "Abc 钳子" and mnemonic ABCQZ. "ab01" sorts after the digit codes in the
        // list.
        goods(1, "ab01", "螺丝刀", "LSD", 1);
        goods(2, "0002", "Abc 钳子", "ABCQZ", 2);
        goods(3, "0003", "O'Neil 扳手", "ONEIL", 3);
        goods(4, "0004", "电线", "DX", 4);
        goods(5, "0005", "散货", "SH", 0);  // no category
    }
    void goods(int id, const char* bh, const char* pm, const char* zjm, int type) {
        // The code and the name go through sqlQuote, so "O'Neil" is stored with its quote. The
        // mnemonic is put between plain quotes, so it must hold no quote. The unit is '个' for
        // every seeded row.
        exec(QString("insert into HP (ID, BH, PM, ZJM, HPLBID, DW) values (%1, %2, %3, '%4', %5, '个')")
                 .arg(id).arg(sqlQuote(bh), sqlQuote(QString::fromUtf8(pm)), zjm).arg(type));
    }
    // The codes the list shows, in order.
    QStringList shown() {
        // This walks the dataset from first to eof, so the current row moves to the end. Tests
        // that need a row call locate again afterwards.
        QStringList codes;
        ClientDataSet& ds = *window_->FDataSet;
        for (ds.first(); !ds.eof(); ds.next()) codes << ds.fieldByName("BH").asString();
        return codes;
    }
    // Types into the search box and clicks the find button, as a user would, so the window builds
    // its own condition.
    void search(const QString& text) {
        window_->RzBtnNo->setText(text);
        window_->btnFind->click();
    }
    // The window is told whether the node is the root. clickNode("") selects the root, as the
    // tests use it.
    void clickNode(const QString& key) {
        TstDBTree* tree = window_->Tree();
        ASSERT_TRUE(tree->selectKey(key)) << key.toStdString();
        window_->stDBTree1Click(tree->treeModel()->isRoot(tree->Selected()), key);
    }
    // Encodes a 6×4 blue image into memory in the given Qt image format.
    static QByteArray picture(const char* format) {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }
    // The file name's extension and the encoding are set apart. "p.jpeg" is written as JPG, and
    // the stored extension later shows up as ".jpg".
    QString pictureFile(const char* name, const char* format) {
        const QString path = QString::fromStdString(dir_.file(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(picture(format));
        return path;
    }
    // Fills a new goods row in the editor: name, size (规格), category 1, unit.
    static void fill(TfrmItemEdit& e, const QString& name, const QString& spec) {
        // Emitting editingFinished after typing the name makes the editor derive the mnemonic.
        // NewGoodsTakesDefaultsAndANameWithAQuote checks that on ZJM. The category is set straight
        // on the dataset, both its ID and its caption, without the picker.
        typeInto(e.RzDBEdit_Name, name);
        emit e.RzDBEdit_Name->editingFinished();
        typeInto(e.RzDBEdit_GG, spec);
        ClientDataSet& ds = *e.FDataSet;
        ds.fieldByName("HPLBID").setAsInteger(1);
        ds.fieldByName("aHPLBMC").setAsString("五金");
        ds.fieldByName("DW").setAsString("把");
    }

    qz::testing::TempDir dir_{"qzgoods"};
};

TEST_F(FrmHpTest, ListsEveryGoodsWithItsColumns) {
    EXPECT_EQ(window_->windowTitle(), "货品资料");
    EXPECT_EQ(shown(), (QStringList{"0002", "0003", "0004", "0005", "ab01"}));  // goods without a category too
    EXPECT_EQ(window_->DBGrid1->column(0).title(), "货品编号");
    EXPECT_EQ(window_->RzButtonEdit_ItemInfor->text(), "所有");
    EXPECT_TRUE(window_->RzButtonEdit_ItemInfor->isReadOnly());  // its condition comes from the filter only
    for (const char* name : {"stDBTree1", "PopTree", "RzBtnNo", "btnFind", "btnItemInfor"})
        EXPECT_TRUE(window_->findChild<QObject*>(name)) << name;
}

// The search is case-insensitive ("lsd" finds LSD) and works by prefix. "o'n" finds only 0003, so
// the quote reaches the query intact. "%" finds nothing, so it is taken literally, not as a
// wildcard. An empty search lists all five rows.
TEST_F(FrmHpTest, SearchesCodeNameAndMnemonicByPrefix) {
    search("ab");  // code ab01, name Abc, mnemonic ABCQZ
    EXPECT_EQ(shown(), (QStringList{"0002", "ab01"}));
    search("o'n");
    EXPECT_EQ(shown(), QStringList{"0003"});
    search("%");
    EXPECT_TRUE(shown().isEmpty());
    search("lsd");
    EXPECT_EQ(shown(), QStringList{"ab01"});
    search("");
    EXPECT_EQ(shown().size(), 5);
}

// Without the filter, "ab" would give 0002 and ab01; with it, only 0004 is listed.
TEST_F(FrmHpTest, GoodsFilterConditionTakesThePlaceOfTheSearch) {
    window_->FItemFilter = "(H.BH='0004')";
    search("ab");
    EXPECT_EQ(shown(), QStringList{"0004"});
}

// Node 1 lists goods of categories 1 and 2 (ab01, 0002) but not 0003 of category 3. The root lists
// four rows: goods 5, with category 0, is left out there, though the plain list shows it.
TEST_F(FrmHpTest, TreeNodeShowsItsGoodsAndThoseOfItsDirectChildren) {
    clickNode("1");
    EXPECT_EQ(shown(), (QStringList{"0002", "ab01"}));  // not 0003 of the grandchild
    clickNode("4");
    EXPECT_EQ(shown(), QStringList{"0004"});
    EXPECT_TRUE(window_->aModify->isEnabled());
    clickNode("");  // the root: every goods row of a category
    EXPECT_EQ(shown(), (QStringList{"0002", "0003", "0004", "ab01"}));
}

// Group 3 is barred from category 4. Global points at a local TGlobal, so it is set back to
// nullptr before that object goes out of scope.
TEST_F(FrmHpTest, BarredCategoriesLeaveTreeAndTreeFilter) {
    exec("insert into Sys_GroupUnRight_HPLB (UserGroupNo, ItemType) values (3, 4)");
    TGlobal global;
    global.Right.ItemTypeSQL = scope::itemTypeSQL("(3)");
    global.Right.ItemTypeFrom = scope::itemTypeFrom(global.Right.ItemTypeSQL);
    Global = &global;
    // Rebuilding the tree drops node 4. The root click then lists three goods, while reopening the
    // plain list still gives all five.
    window_->SetTreeParam();
    EXPECT_FALSE(window_->Tree()->treeModel()->indexOfKey("4").isValid());
    clickNode("");
    EXPECT_EQ(shown(), (QStringList{"0002", "0003", "ab01"}));
    window_->OpenDataSet();
    EXPECT_EQ(shown().size(), 5);  // the list itself still shows every goods row
    Global = nullptr;
}

// A user whose group may insert and print goods, but not delete them.
TEST_F(FrmHpTest, ItemRightsOfTheUsersGroups) {
    // Group 3 gets only Insert and Print on mnuHp. Delete stays off in both the toolbar and the
    // tree menu, and turns back on for user code SYS.
    exec("insert into Sys_GroupFuncRight (CompanyCode, UserGroupNo, FuncNodeNo, ObjectName, FuncItems) "
         "values ('QZ', 3, '0206', 'mnuHp', 'Insert,Print')");
    TGlobal global;
    global.Right.UserCode = "zhang";
    global.Right.SetGroupIDs("(3)");
    Global = &global;
    window_->ApplyFormRights();
    EXPECT_TRUE(window_->aNew->isEnabled());
    EXPECT_TRUE(window_->aPrint->isEnabled());
    EXPECT_FALSE(window_->aDel->isEnabled());
    EXPECT_FALSE(window_->pmnType_Delete->isEnabled());
    global.Right.UserCode = "SYS";
    window_->ApplyFormRights();
    EXPECT_TRUE(window_->aDel->isEnabled());
    Global = nullptr;
}

TEST_F(FrmHpTest, NewGoodsTakesDefaultsAndANameWithAQuote) {
    // The new ID is 6, the next after the five seeded rows. The code is that number padded to four
    // digits, "0006", and the barcode copies it. "O'Neil 螺丝刀" yields the five-character mnemonic
    // "O'Nei".
    steps_.push_back([](TfrmItemEdit& e) {
        ClientDataSet& ds = *e.FDataSet;
        EXPECT_EQ(ds.fieldByName("ID").asInteger(), 6);
        EXPECT_EQ(ds.fieldByName("BH").asString(), "0006");
        EXPECT_EQ(ds.fieldByName("BARCODE").asString(), "0006");
        EXPECT_EQ(ds.fieldByName("HPHSFFID").asInteger(), 1);
        EXPECT_EQ(ds.fieldByName("HPHSFSID").asInteger(), 1);
        EXPECT_TRUE(ds.fieldByName("IsMaterial").asBoolean());
        EXPECT_TRUE(ds.fieldByName("IsProduct").asBoolean());
        EXPECT_FALSE(ds.fieldByName("ZT").asBoolean());
        fill(e, "O'Neil 螺丝刀", "");
        EXPECT_EQ(ds.fieldByName("ZJM").asString(), "O'Nei");  // filled on leaving the name
        e.btnOk_New->click();
    });
    window_->aNew->trigger();
    EXPECT_EQ(rows("select BH, PM, ZJM, BARCODE, HPLBID, DW from HP where ID=6"),
              QStringList{"0006:O'Neil 螺丝刀:O'Nei:0006:1:把"});
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join('|').toStdString();
}

TEST_F(FrmHpTest, BarCodeFromTheCodeWhenCleared) {
    steps_.push_back([](TfrmItemEdit& e) {
        // Clearing the barcode and then leaving the code field refills the barcode from the code:
        // "A4纸" gives "A4Z", with the Chinese character turned into a letter as in mnemonics.
        typeInto(e.RzDBEdit_BARCODE, "");
        emit e.RzDBEdit_BARCODE->editingFinished();
        typeInto(e.RzDBEdit_ID, "A4纸");
        emit e.RzDBEdit_ID->editingFinished();
        EXPECT_EQ(e.FDataSet->fieldByName("BARCODE").asString(), "A4Z");
    });
    window_->aNew->trigger();
}

// Same name and same size (规格; an empty one the same as none) is refused; another
// size, or saving the row itself again, passes.
TEST_F(FrmHpTest, DuplicateNameAndSpecification) {
    // Goods 1 gets size 10寸, so 螺丝刀/10寸 clashes and 螺丝刀/12寸 does not. "电线" with an empty size
    // clashes with seed row 4, which has no size. The quoted "O'Neil 扳手" clash shows the check
    // copes with quotes.
    exec("update HP set GG='10寸' where ID=1");
    struct Case {
        const char* name;
        const char* spec;
        bool saved;
    } cases[] = {{"螺丝刀", "10寸", false}, {"螺丝刀", "12寸", true}, {"电线", "", false}, {"O'Neil 扳手", "", false}};
    for (const Case& c : cases) {
        // The step reads c by reference; aNew->trigger() runs it within the same loop pass.
        steps_.push_back([&](TfrmItemEdit& e) {
            fill(e, QString::fromUtf8(c.name), QString::fromUtf8(c.spec));
            e.btnOk_New->click();
        });
        // Messages are cleared for each case, so a refusal is matched against its own message
        // only.
        messages_.shown.clear();
        const int before = rows("select ID from HP").size();
        window_->aNew->trigger();
        EXPECT_EQ(rows("select ID from HP").size(), before + (c.saved ? 1 : 0)) << c.name << c.spec;
        if (!c.saved) {
            EXPECT_EQ(messages_.shown, QStringList{"【货品名称,货品规格】不能重复，请重新输入！"}) << c.name;
        }
    }
    // The row itself is no duplicate.
    window_->FDataSet->locate("ID", {Value(1)});
    // Saving goods 1 again with the same name and size passes, so the duplicate check leaves out
    // the row's own ID.
    steps_.push_back([](TfrmItemEdit& e) {
        typeInto(e.RzDBEdit_JQJ, "9.5");
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_EQ(rows("select JQJ from HP where ID=1"), QStringList{"9.5"});
}

TEST_F(FrmHpTest, MinimumStockAboveMaximumRefused) {
    window_->FDataSet->locate("ID", {Value(1)});
    steps_.push_back([this](TfrmItemEdit& e) {
        // With minimum 5 and maximum 0 the editor stays open and shows the message. Setting the
        // maximum to 5 then saves "5:5", so equal limits pass.
        typeInto(e.RzDBEdit_SX, "5");
        typeInto(e.RzDBEdit_XX, "0");
        e.btnOk_New->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(messages_.shown, QStringList{"最低库存应该小于最高库存，请重新输入！"});
        typeInto(e.RzDBEdit_XX, "5");
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_EQ(rows("select SX, XX from HP where ID=1"), QStringList{"5:5"});
}

// A picture chosen for a new row is stored with the row; cancelling stores nothing; a picture
// chosen for a saved row is stored at once, and the picture window shows it.
TEST_F(FrmHpTest, PicturesOfNewAndSavedRows) {
    // The picture of a new row waits in the editor until OK. Then its YGID is the new goods ID,
    // and its Ext is ".jpg" though the file ends in ".jpeg".
    const QString jpeg = pictureFile("p.jpeg", "JPG");
    steps_.push_back([&](TfrmItemEdit& e) {
        fill(e, "锤子", "");
        ASSERT_TRUE(e.LoadPictureFile(jpeg));
        EXPECT_TRUE(rows("select ID from Hp_Pict").isEmpty());
        e.btnCancel_New->click();
    });
    window_->aNew->trigger();
    EXPECT_TRUE(rows("select ID from Hp_Pict").isEmpty());

    steps_.push_back([&](TfrmItemEdit& e) {
        fill(e, "锤子", "");
        ASSERT_TRUE(e.LoadPictureFile(jpeg));
        e.btnOk_New->click();
    });
    window_->aNew->trigger();
    const QStringList saved = rows("select ID from HP where PM='锤子'");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(rows("select YGID, Ext from Hp_Pict"), QStringList{saved[0] + ":.jpg"});

    const QString bmp = pictureFile("q.bmp", "BMP");
    window_->FDataSet->locate("ID", {Value(2)});
    steps_.push_back([&](TfrmItemEdit& e) {
        // For saved goods 2 a missing file returns false and adds the unsupported-format message
        // checked below. The BMP is written at once, before the editor is cancelled.
        EXPECT_FALSE(e.LoadPictureFile(QString::fromStdString(dir_.file("missing.bmp"))));
        ASSERT_TRUE(e.LoadPictureFile(bmp));
        EXPECT_EQ(rows("select YGID, Ext from Hp_Pict where YGID=2"), QStringList{"2:.bmp"});
        e.btnCancel_New->click();
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.contains("不支持图片格式！"));

    // The picture window follows the list's current row: goods 2 shows its BMP, and goods 1, now
    // without a picture, shows none. Freeing the window clears FShowPic.
    window_->ShowPictureWindow();
    ASSERT_TRUE(window_->FShowPic);
    window_->FDataSet->locate("ID", {Value(2)});
    EXPECT_FALSE(window_->FShowPic->Image1->pixmap().isNull());
    window_->FDataSet->locate("ID", {Value(1)});
    EXPECT_TRUE(window_->FShowPic->Image1->pixmap().isNull());
    window_->FreePictureWindow();
    EXPECT_FALSE(window_->FShowPic);
}

TEST_F(FrmHpTest, GoodsUsedByADocumentOrTheLedgerIsNotDeleted) {
    // Goods 2 is used by a purchase document and goods 4 by the ledger, so both are refused with
    // the given caption. Goods 1 has only a picture; it is deleted, and its Hp_Pict row with it.
    exec("insert into CGSH (RECID, ZBID, HH, HPID) values ('r1', 1, 1, 2)");
    exec("insert into Inv_ItemList (HPID) values (4)");
    exec("insert into Hp_Pict (ID, YGID, Ext) values (1, 1, '.jpg')");
    qz::testing::MessageRequestCapture requests;
    requests.answer = MsgAnswer::Yes;
    for (int used : {2, 4}) {
        window_->FDataSet->locate("ID", {Value(used)});
        window_->aDel->trigger();
        EXPECT_EQ(rows(QString("select ID from HP where ID=%1").arg(used)).size(), 1) << used;
        ASSERT_FALSE(requests.shown.empty());
        EXPECT_EQ(requests.shown.back().text, "该数据已被引用,不能删除！");
        EXPECT_EQ(requests.shown.back().caption, "资料删除失败");
    }
    window_->FDataSet->locate("ID", {Value(1)});
    window_->aDel->trigger();
    EXPECT_TRUE(rows("select ID from HP where ID=1").isEmpty());
    EXPECT_TRUE(rows("select ID from Hp_Pict").isEmpty());  // its picture went with it
}

TEST_F(FrmHpTest, MnemonicRebuildWritesEveryChangedCode) {
    // Every mnemonic is set to 'x' first, so each row needs rewriting. Row 9 adds a name with a
    // quote. Expected results follow ID order: "Abc 钳子" becomes "Abc Q", cut to five characters
    // like "O'Nei". A record count of 6 shows the list was reopened with row 9.
    exec("update HP set ZJM='x'");
    exec("insert into HP (ID, BH, PM) values (9, '0009', 'A4纸''s')");
    ASSERT_TRUE(window_->RebuildMnemonics());
    EXPECT_EQ(rows("select ZJM from HP order by ID"), (QStringList{"LSD", "Abc Q", "O'Nei", "DX", "SH", "A4Z's"}));
    EXPECT_EQ(window_->FDataSet->recordCount(), 6);
}

// The tree menu: a new category is top-level without a code, a name may hold a quote, a node with
// children or goods stays.
TEST_F(FrmHpTest, TreeMenuAddsRenamesAndDeletesCategories) {
    QString typed;
    // Modal dialogs run through this runner. A category editor gets the typed name and OK; any
    // other dialog is only shown, and its result is returned as it stands.
    SetModalRunner([&typed](QDialog& d) {
        d.show();
        if (auto* edit = qobject_cast<TfrmItemTypeEdit*>(&d)) {
            edit->RzEdit_Name->setText(typed);
            edit->btnOk_New->click();
        }
        return d.result();
    });
    auto run = [&](QAction* action, const QString& node, const QString& name) {
        ASSERT_TRUE(window_->Tree()->selectKey(node));
        typed = name;
        action->trigger();
    };
    // Although node 2 is selected, the new category 5 gets ParentCode 0 and an empty TypeCode.
    // Node 2 stays because it has child 3, and node 4 because goods 0004 uses it. Node 5 goes,
    // leaving the four seeded rows.
    run(window_->pmnType_New, "2", "O'Neil 类");
    EXPECT_EQ(rows("select ItemType, TypeName, ParentCode, TypeCode from Pub_ItemType where ItemType=5"),
              QStringList{"5:O'Neil 类:0:"});
    EXPECT_TRUE(window_->Tree()->treeModel()->indexOfKey("5").isValid());
    run(window_->pmnType_Modify, "5", "新'名");
    EXPECT_EQ(rows("select TypeName from Pub_ItemType where ItemType=5"), QStringList{"新'名"});

    run(window_->pmnType_Delete, "2", "");
    EXPECT_EQ(messages_.shown.last(), "有子节点，不能删除！");
    run(window_->pmnType_Delete, "4", "");
    EXPECT_EQ(messages_.shown.last(), "该数据已被引用,不能删除！");
    run(window_->pmnType_Delete, "5", "");
    EXPECT_TRUE(rows("select ItemType from Pub_ItemType where ItemType=5").isEmpty());
    EXPECT_EQ(rows("select ItemType from Pub_ItemType").size(), 4);
}

TEST_F(FrmHpTest, EditorOpensByItsFormKeyForThePicker) {
    ASSERT_TRUE(WindowRegistry::global().contains("TfrmItemEdit"));
    std::unique_ptr<QWidget> editor(WindowRegistry::global().create("TfrmItemEdit"));
    ASSERT_TRUE(qobject_cast<TfrmItemEdit*>(editor.get()));
    for (const char* name : {"RzDBEdit_ID", "RzDBButtonEdit1", "DW", "RzDBEdit_Name", "DBEzjm", "Image1", "SpeedButton1",
                             "SpeedButton2", "SpeedButton3", "RzDBLookupComboBox_HPHSFFID", "TabSheet_HPSX", "RzPanel1"})
        EXPECT_TRUE(editor->findChild<QObject*>(name)) << name;
}

// The goods picker opens the editor by its form key to add a goods row.
TEST_F(FrmHpTest, EditorByFormKeyAddsAGoodsRow) {
    // The window by key runs modally through the program's modal runner, as every modal window.
    steps_.push_back([](TfrmItemEdit& e) {
        EXPECT_EQ(e.FMode, "A");
        fill(e, "卷尺", "5米");
        e.btnOk_New->click();
    });
    // Mode "A" reaches the editor as FMode. An empty steps_ afterwards proves the editor ran, and
    // it saved the next code, 0006.
    ASSERT_TRUE(ShowModalWindowByKey("TfrmItemEdit", "A"));
    EXPECT_TRUE(steps_.empty()) << "the editor was shown";
    EXPECT_EQ(rows("select BH, PM, GG from HP where PM='卷尺'"), QStringList{"0006:卷尺:5米"});
}

// Two of the six attributes captioned: two editors in one row, the text one with its button.
TEST_F(FrmHpTest, AttributeEditorsForCaptionedAttributesOnly) {
    TGlobal global;
    // Frames are numbered from 1 in turn, not by attribute number: SX5 lands in tempFrame_2, and
    // no tempFrame_3 is built.
    global.Right.AttrList = {{"HP_SX2", {"SX2", "材质"}}, {"HP_SX5", {"SX5", "重量"}}};
    Global = &global;
    TfrmItemEdit editor;
    editor.RunCreate();
    auto* first = editor.findChild<QWidget*>("tempFrame_1");
    auto* second = editor.findChild<QWidget*>("tempFrame_2");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(editor.findChild<QWidget*>("tempFrame_3"));
    EXPECT_FALSE(first->findChild<QWidget*>("DBEditButton")->isHidden());
    EXPECT_TRUE(second->findChild<QWidget*>("DBEditButton")->isHidden());
    Global = nullptr;
}

// With QZ_SNAPSHOT_DIR set, the list and the editor are saved as pictures there to be looked at.
TEST_F(FrmHpTest, Snapshot) {
    // The saved pictures are not checked here; only a set directory makes this run.
    const QString dir = qEnvironmentVariable("QZ_SNAPSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "QZ_SNAPSHOT_DIR not set";
    window_->resize(1000, 600);
    window_->Tree()->expandAll();
    window_->grab().save(dir + "/goods-list.png");
    window_->FDataSet->locate("ID", {Value(1)});
    steps_.push_back([&](TfrmItemEdit& e) { e.grab().save(dir + "/goods-editor.png"); });
    window_->aModify->trigger();
}

// Enter walks the goods editor's fields, category and unit included, in the order they stand.
TEST_F(FrmHpTest, EnterFollowsTheFieldsOnScreen) {
    // The flag shows the editor really opened; without it, a step that never ran would pass
    // silently.
    bool ran = false;
    steps_.push_back([&](TfrmItemEdit& e) {
        ran = true;
        qz::client::testing::expectEnterFollowsScreen(e);
    });
    window_->aModify->trigger();
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace qz::client::testing

