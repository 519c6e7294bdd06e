// The tree view under the offscreen platform: keys move the selection and the dataset with it,
// an edit pins the selection, expanding collapses siblings, the dataset's moves are followed,
// and the tree editor base's pickers refuse a parent below the record.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTest>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/SearchItemTypeUnit.h"
#include "client/ui/TreeEditModel.h"
#include "client/ui/stDBTree.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

class StDBTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qz::testing::ensureApplication(); }

    void SetUp() override {
        ds.addField("ID", FieldKind::Integer);
        ds.addField("ParentCode", FieldKind::Integer);
        ds.addField("MC", FieldKind::String, 20);
        ds.createDataSet();
        // 1 a (2 b (4 d), 3 c (5 e))
        for (auto [id, parent, name] : std::vector<std::tuple<int, int, const char*>>{
                 {1, 0, "a"}, {2, 1, "b"}, {3, 1, "c"}, {4, 2, "d"}, {5, 3, "e"}}) {
            ds.append();
            ds.fieldByName("ID").setAsInteger(id);
            if (parent) ds.fieldByName("ParentCode").setAsInteger(parent);
            ds.fieldByName("MC").setAsString(name);
            ds.post();
        }
        ds.first();
        tree.setZncOptions(stRootNode | stMutexExpand | stTraceNodeChange | stTraceDataChange);
        tree.setZncDataInfo({"ID", "ParentCode", "MC", {}});
        tree.setDataSource(&ds);
        tree.resize(240, 300);
        tree.show();
        tree.FullExpand();
        tree.setFocus();
    }

    QString selectedKey() const { return tree.GetNodeKey(tree.Selected()); }
    void key(int k) { QTest::keyClick(&tree, Qt::Key(k)); }

    ClientDataSet ds;
    TstDBTree tree;
};

TEST_F(StDBTreeTest, ArrowKeysMoveSelectionAndDataSet) {
    tree.expand(tree.treeModel()->indexOfKey("2"));
    ASSERT_TRUE(tree.selectKey("1"));
    EXPECT_EQ(ds.fieldByName("MC").asString(), "a");
    key(Qt::Key_Down);
    EXPECT_EQ(selectedKey(), "2");
    EXPECT_EQ(ds.fieldByName("MC").asString(), "b");
    key(Qt::Key_Down);
    EXPECT_EQ(selectedKey(), "4");
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 4);
}

// A row is as high as a Chinese character with room above and below, in the 12-pixel 宋体 of the
// windows: rows of the font's Latin height (~12 px) clipped the Chinese names.
TEST_F(StDBTreeTest, RowsHoldTheirChineseNames) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    tree.setFont(font);
    ds.first();
    ds.edit();
    ds.fieldByName("MC").setAsString(QStringLiteral("五金配件"));
    ds.post();
    tree.FullExpand();
    QApplication::processEvents();
    const QModelIndex first = tree.treeModel()->indexOfKey("1");
    ASSERT_TRUE(first.isValid());
    const int glyph = QFontMetrics(font).boundingRect(QStringLiteral("国")).height();
    EXPECT_GE(tree.visualRect(first).height(), glyph + 4) << "a row of " << tree.visualRect(first).height() << " px";
}

TEST_F(StDBTreeTest, EditPinsTheSelection) {
    ASSERT_TRUE(tree.selectKey("2"));
    ds.edit();
    key(Qt::Key_Down);
    EXPECT_EQ(selectedKey(), "2");
    const QRect other = tree.visualRect(tree.treeModel()->indexOfKey("3"));
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, other.center());
    EXPECT_EQ(selectedKey(), "2");
    EXPECT_EQ(tree.GetNodeKey(tree.MouseNode()), "3");
    ds.cancel();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, other.center());
    EXPECT_EQ(selectedKey(), "3");
}

TEST_F(StDBTreeTest, MouseDownBesideTheItemsLeavesNoMouseNode) {
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(200, 290));
    EXPECT_FALSE(tree.MouseNode().isValid());
}

TEST_F(StDBTreeTest, ExpandingCollapsesSiblings) {
    DBTreeModel* m = tree.treeModel();
    tree.collapseAll();
    tree.expand(m->rootIndex());
    tree.expand(m->indexOfKey("1"));
    tree.expand(m->indexOfKey("2"));
    tree.expand(m->indexOfKey("3"));
    EXPECT_FALSE(tree.isExpanded(m->indexOfKey("2")));
    EXPECT_TRUE(tree.isExpanded(m->indexOfKey("3")));
    EXPECT_TRUE(tree.isExpanded(m->rootIndex()));  // the top node is not affected
}

TEST_F(StDBTreeTest, SelectionFollowsTheDataSet) {
    ASSERT_TRUE(tree.selectKey("1"));
    ASSERT_TRUE(ds.locate("ID", {Value(5)}));
    EXPECT_EQ(selectedKey(), "5");
}

TEST_F(StDBTreeTest, ImagesShowTheNodesState) {
    QStyle* s = tree.style();
    const QIcon open = s->standardIcon(QStyle::SP_DirOpenIcon), closed = s->standardIcon(QStyle::SP_DirClosedIcon),
                leaf = s->standardIcon(QStyle::SP_FileIcon);
    tree.setImages({open, closed, leaf});
    DBTreeModel* m = tree.treeModel();
    tree.collapse(m->indexOfKey("2"));
    EXPECT_EQ(tree.iconFor(m->indexOfKey("2")).cacheKey(), closed.cacheKey());
    EXPECT_EQ(tree.iconFor(m->indexOfKey("1")).cacheKey(), open.cacheKey());
    EXPECT_EQ(tree.iconFor(m->indexOfKey("5")).cacheKey(), leaf.cacheKey());
}

// The parent picker: the record itself and every node below it are refused, "全部" only for a
// new record.
TEST_F(StDBTreeTest, PickerRefusesOwnNodeAndDescendants) {
    const DBTreeModel& m = *tree.treeModel();
    struct Case {
        const char* own;
        const char* picked;
        const char* text;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{{"", "", "全部", "不能选择【全部】节点！"},
                                           {"", "2", "b", ""},
                                           {"2", "2", "b", "不能选择自己作为上级节点！"},
                                           {"1", "4", "d", "不能选择下级节点作为上级节点！"},
                                           {"2", "4", "d", "不能选择下级节点作为上级节点！"},
                                           {"2", "3", "c", ""},
                                           {"2", "", "全部", ""}}) {
        EXPECT_EQ(TreePickMessage(m, c.own, c.picked, c.text), QString::fromUtf8(c.message)) << c.own << "->" << c.picked;
    }
}

TEST_F(StDBTreeTest, PickerWindowStaysOnARefusedChoice) {
    TSearchItemTypeFrm picker;
    picker.SetKind("dq", "2");
    EXPECT_EQ(picker.windowTitle(), "选择上级地区");
    EXPECT_EQ(picker.cdsSearch->providerName, "pDq");
    picker.stDBTree1->setDataSource(&ds);
    picker.stDBTree1->FullExpand();
    qz::testing::MessageCapture messages;
    ASSERT_TRUE(picker.stDBTree1->selectKey("4"));
    EXPECT_FALSE(picker.btnOkClick());
    EXPECT_EQ(messages.shown, QStringList{"不能选择下级节点作为上级节点！"});
    ASSERT_TRUE(picker.stDBTree1->selectKey("3"));
    EXPECT_TRUE(picker.btnOkClick());
    EXPECT_EQ(picker.FSelKey, "3");
    EXPECT_EQ(picker.FSelText, "c");
    picker.stDBTree1->setDataSource(nullptr);
}

// Enter on a node takes it, as the picker's default button 选中退出 does; it used to move the
// focus to the buttons and leave the picker open.
TEST_F(StDBTreeTest, EnterInThePickersTreeTakesTheNode) {
    TSearchItemTypeFrm picker;
    picker.SetKind("dq", "");
    picker.stDBTree1->setDataSource(&ds);
    qz::testing::MessageCapture messages;  // the picker's own list has no server here
    picker.show();
    picker.stDBTree1->FullExpand();
    picker.stDBTree1->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(picker.stDBTree1->selectKey("3"));
    QTest::keyClick(picker.stDBTree1, Qt::Key_Return);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.FSelKey, "3");
    EXPECT_EQ(picker.FSelText, "c");
    picker.stDBTree1->setDataSource(nullptr);
}

}  // namespace
}  // namespace qz::client
