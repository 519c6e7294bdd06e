// The data-aware tree without widgets: built from a local dataset's rows, with orphans, cycles,
// sorting, locate, and the post and delete calls of an owner.
#include <gtest/gtest.h>

#include <QStringList>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/stDBTreeModel.h"

namespace qz::client {
namespace {

// One tree row for add(): the parent is text and goes through setAsString, so "1" lands in the
// Integer ParentCode column, while an empty parent leaves that column unset.
struct Row {
    int id;
    QString parent;  // empty: null
    QString name;
};

// The fixture holds one dataset with the columns the tree reads, plus a model that is told the
// column names through setDataInfo.
class DBTreeModelTest : public ::testing::Test {
protected:
    // The fields must exist before createDataSet. SL is never named in the tree's data info; it
    // only carries add()'s second argument.
    void SetUp() override {
        ds.addField("ID", FieldKind::Integer);
        ds.addField("ParentCode", FieldKind::Integer);
        ds.addField("MC", FieldKind::String, 20);
        ds.addField("SL", FieldKind::Integer);
        ds.createDataSet();
    }

    // Appends and posts a row straight into the dataset, without the model's DoBeforePost and
    // DoAfterPost calls. A model that is already built does not see such rows (see
    // ReopeningGivesExactlyOneRootNode), so build() adds all rows before handing over the dataset.
    void add(const Row& r, int sl = 0) {
        ds.append();
        ds.fieldByName("ID").setAsInteger(r.id);
        // Leaving ParentCode unset makes the row a top-level node.
        if (!r.parent.isEmpty()) ds.fieldByName("ParentCode").setAsString(r.parent);
        ds.fieldByName("MC").setAsString(r.name);
        ds.fieldByName("SL").setAsInteger(sl);
        ds.post();
    }

    // The order matters: rows first, then options, sort type and data info, and setDataSet last,
    // so the tree is built once from the complete rows. The data info lists the key field, the
    // parent field, the display fields and the sort field.
    void build(const std::vector<Row>& rows, TTreeOptions options = stRootNode,
               TTreeSortType sort = TTreeSortType::tsSortByKey, const QString& sortField = {}) {
        for (const Row& r : rows) add(r);
        // Puts the cursor on the first row before the model receives the dataset.
        ds.first();
        model.setOptions(options);
        model.setSortType(sort);
        model.setDataInfo({"ID", "ParentCode", "MC", sortField});
        model.setDataSet(&ds);
    }

    // "caption(child,child)" for a node, "[...]" for the top level.
    QString shape(const QModelIndex& parent = {}) const {
        QStringList parts;
        for (int r = 0; r < model.rowCount(parent); ++r) {
            const QModelIndex i = model.index(r, 0, parent);
            QString s = model.captionOf(i);
            if (model.rowCount(i) > 0) s += "(" + shape(i) + ")";
            parts << s;
        }
        return parts.join(",");
    }

    // Keys of the direct children in the model's row order, used to check sorting and where
    // orphans end up.
    QStringList childKeys(const QModelIndex& parent) const {
        QStringList keys;
        for (int r = 0; r < model.rowCount(parent); ++r) keys << model.GetNodeKey(model.index(r, 0, parent));
        return keys;
    }

    // Declared before the model, so the model is destroyed first while the dataset still exists.
    ClientDataSet ds;
    DBTreeModel model;
};

// Levels count the root node as 0: 全国 is 1, 华东 is 2 and 上海 is 3. nodeCount counts only the five
// rows, not the root node.
TEST_F(DBTreeModelTest, BuildsHierarchyUnderOneRootNode) {
    build({{1, "", "全国"}, {2, "1", "华东"}, {3, "2", "上海"}, {4, "2", "杭州"}, {5, "1", "华北"}});
    EXPECT_EQ(shape(), "全部(全国(华东(上海,杭州),华北))");
    EXPECT_EQ(model.nodeCount(), 5);
    EXPECT_TRUE(model.isRoot(model.rootIndex()));
    EXPECT_EQ(model.GetNodeKey(model.rootIndex()), "");
    EXPECT_EQ(model.level(model.indexOfKey("3")), 3);
}

TEST_F(DBTreeModelTest, WithoutRootOptionTopNodesStandAlone) {
    // Options 0 means no root node: the rowless top-level nodes become the model's top level, and
    // rootIndex is invalid.
    build({{1, "", "a"}, {2, "", "b"}, {3, "1", "c"}}, 0);
    EXPECT_EQ(shape(), "a(c),b");
    EXPECT_FALSE(model.rootIndex().isValid());
}

TEST_F(DBTreeModelTest, RootCaptionIsSetTextOrAll) {
    // The text is set before build. Clearing it afterwards falls back to "全部" without a rebuild.
    model.setRootNodeText("某公司");
    build({{1, "", "a"}});
    EXPECT_EQ(model.captionOf(model.rootIndex()), "某公司");
    model.setRootNodeText("");
    EXPECT_EQ(model.captionOf(model.rootIndex()), "全部");
}

// A user would otherwise lose rows from the tree whose parent row is missing or circular.
TEST_F(DBTreeModelTest, OrphansAndCyclesHangUnderTheRoot) {
    // Traced: 99 never appears, 3 points at itself, and 4 and 5 point at each other, so 2, 3, 4
    // and 5 all hang under the root. 6 finds node 4 and sits under it, and 7 sits under 1.
    build({{1, "", "top"},
           {2, "99", "lost"},      // parent missing
           {3, "3", "self"},       // its own parent
           {4, "5", "ring-a"},     // two-row cycle
           {5, "4", "ring-b"},
           {6, "4", "tail"},       // hangs on the cycle: stays under ring-a
           {7, "1", "fine"}});
    const QModelIndex root = model.rootIndex();
    // Sorted by key as text; 6 and 7 are absent here because they have parents.
    EXPECT_EQ(childKeys(root), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(model.isOrphan(model.indexOfKey("2")));
    EXPECT_TRUE(model.isOrphan(model.indexOfKey("3")));
    EXPECT_TRUE(model.isOrphan(model.indexOfKey("4")));
    EXPECT_TRUE(model.isOrphan(model.indexOfKey("5")));
    EXPECT_FALSE(model.isOrphan(model.indexOfKey("6")));
    EXPECT_EQ(model.GetNodeKey(model.parent(model.indexOfKey("6"))), "4");
    EXPECT_EQ(model.nodeCount(), 7);  // every row is a node
}

// OnInvalidLink fires only with stAutoCheckValid. Turning that option on re-checks at once,
// without a rebuild. The chain starts at key 4, follows its parent 5, and stops when 4 comes round
// again.
TEST_F(DBTreeModelTest, CycleIsReportedWithItsChainOnlyWhenChecked) {
    QStringList reported;
    model.OnInvalidLink = [&](const QString& chain) { reported << chain; };
    build({{4, "5", "a"}, {5, "4", "b"}}, stRootNode);
    EXPECT_TRUE(reported.isEmpty());
    model.setOptions(stRootNode | stAutoCheckValid);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.front(), "4 --> 5 --> 4");
}

// An insert runs as append, field values, DoBeforePost, post and DoAfterPost. The new row 9 then
// adopts the orphan 2 that was waiting for it.
TEST_F(DBTreeModelTest, OrphanMovesUnderItsParentWhenThatIsInserted) {
    build({{1, "", "top"}, {2, "9", "waiting"}});
    EXPECT_TRUE(model.isOrphan(model.indexOfKey("2")));
    ds.append();
    ds.fieldByName("ID").setAsInteger(9);
    ds.fieldByName("ParentCode").setAsInteger(1);
    ds.fieldByName("MC").setAsString("parent");
    // Called with no index, as for a new row; the edit in EditRefreshesCaptionAndReparents passes
    // the node being edited.
    model.DoBeforePost();
    ds.post();
    model.DoAfterPost();
    EXPECT_EQ(shape(), "全部(top(parent(waiting)))");
    EXPECT_FALSE(model.isOrphan(model.indexOfKey("2")));
}

// tsSortByKey compares keys as text, so "10" < "100" < "9". tsSortByField on the Integer ID gives
// numeric order, since TreeSortText right-pads integers to one width. tsSortByText orders by
// caption: hundred, nine, ten.
TEST_F(DBTreeModelTest, KeysSortAsTextAndIntegerSortFieldNumerically) {
    build({{10, "", "ten"}, {9, "", "nine"}, {100, "", "hundred"}});
    EXPECT_EQ(childKeys(model.rootIndex()), (QStringList{"10", "100", "9"}));

    model.setSortType(TTreeSortType::tsSortByField);
    // The fourth entry of the data info names the sort field.
    model.setDataInfo({"ID", "ParentCode", "MC", "ID"});
    EXPECT_EQ(childKeys(model.rootIndex()), (QStringList{"9", "10", "100"}));

    model.setSortType(TTreeSortType::tsSortByText);
    EXPECT_EQ(childKeys(model.rootIndex()), (QStringList{"100", "9", "10"}));  // hundred, nine, ten
}

TEST_F(DBTreeModelTest, ChineseNamesSortInCodePageOrder) {
    // 北京 (bei) before 上海 (shang) before 浙江 (zhe): the ANSI code page's order, not UTF-16's.
    build({{1, "", "浙江"}, {2, "", "北京"}, {3, "", "上海"}}, stRootNode, TTreeSortType::tsSortByField, "MC");
    EXPECT_EQ(shape(), "全部(北京,上海,浙江)");
}

// Integers become right-aligned 10-character texts ("        42"), so text order equals numeric
// order. Floats become 8 characters with two decimals. The date value 45322 gives "20240131", and
// strings pass through unchanged.
TEST_F(DBTreeModelTest, SortTextsByFieldKind) {
    EXPECT_EQ(TreeSortText(FieldKind::Integer, Value(42), "42"), "        42");
    EXPECT_EQ(TreeSortText(FieldKind::Float, Value(3.14159), "3.14159"), "    3.14");
    EXPECT_EQ(TreeSortText(FieldKind::Date, Value(DateTime{45322}), ""), "20240131");
    EXPECT_EQ(TreeSortText(FieldKind::String, Value("abc"), "abc"), "abc");
}

// An unknown parent field leaves the model with no rows at all, not even the root node. One
// unknown name in the comma-separated display list does the same. setDataInfo after setDataSet
// rebuilds the tree.
TEST_F(DBTreeModelTest, MissingColumnsGiveAnEmptyTree) {
    for (const Row& r : std::vector<Row>{{1, "", "a"}}) add(r);
    model.setOptions(stRootNode);
    model.setDataInfo({"ID", "NoSuchParent", "MC", {}});
    model.setDataSet(&ds);
    EXPECT_EQ(model.rowCount(), 0);
    model.setDataInfo({"ID", "ParentCode", "MC,NoSuchName", {}});
    EXPECT_EQ(model.rowCount(), 0);
}

// Closing the dataset empties the model entirely. After reopening, the single row is the root
// node, and the posted row appears only after rebuild().
TEST_F(DBTreeModelTest, ReopeningGivesExactlyOneRootNode) {
    build({{1, "", "a"}, {2, "1", "b"}});
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
    ds.createDataSet();
    add({1, "", "a"});
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(shape(), "全部");  // rows posted without the owner's calls are not in the tree
    model.rebuild();
    EXPECT_EQ(shape(), "全部(a)");
}

// The display fields "ID,MC" give a caption of the values joined by one space.
TEST_F(DBTreeModelTest, DisplayColumnsJoinWithSpaces) {
    for (const Row& r : std::vector<Row>{{7, "", "seven"}}) add(r);
    model.setDataInfo({"ID", "ParentCode", "ID,MC", {}});
    model.setDataSet(&ds);
    EXPECT_EQ(model.captionOf(model.indexOfKey("7")), "7 seven");
}

// locateDataSet moves the dataset's cursor to the node's row and returns false for the root node,
// which has no row. indexOfCurrentRow maps the cursor back to a node.
TEST_F(DBTreeModelTest, LocateMovesTheDataSetToTheNodesRow) {
    build({{1, "", "a"}, {2, "1", "b"}, {3, "1", "c"}});
    ASSERT_TRUE(model.locateDataSet(model.indexOfKey("3")));
    EXPECT_EQ(ds.fieldByName("MC").asString(), "c");
    EXPECT_FALSE(model.locateDataSet(model.rootIndex()));
    ds.first();
    EXPECT_EQ(model.GetNodeKey(model.indexOfCurrentRow()), "1");
}

// Row "x" names parent "aB", which matches key "Ab", and indexOfKey("X") finds "x", so key
// matching ignores case in both directions.
TEST_F(DBTreeModelTest, KeyLookupIgnoresCase) {
    ClientDataSet text;
    text.addField("K", FieldKind::String, 10);
    text.addField("P", FieldKind::String, 10);
    text.createDataSet();
    for (auto [k, p] : std::vector<std::pair<QString, QString>>{{"Ab", ""}, {"x", "aB"}}) {
        text.append();
        text.fieldByName("K").setAsString(k);
        if (!p.isEmpty()) text.fieldByName("P").setAsString(p);
        text.post();
    }
    DBTreeModel m;
    m.setDataInfo({"K", "P", "", {}});
    m.setDataSet(&text);
    EXPECT_EQ(m.GetNodeKey(m.parent(m.indexOfKey("X"))), "Ab");
}

// For an edit, the cursor is first located on the node's row, and DoBeforePost receives that node.
// After the post, the node moves under b and shows the new caption.
TEST_F(DBTreeModelTest, EditRefreshesCaptionAndReparents) {
    build({{1, "", "a"}, {2, "", "b"}, {3, "1", "c"}});
    ASSERT_TRUE(model.locateDataSet(model.indexOfKey("3")));
    ds.edit();
    ds.fieldByName("ParentCode").setAsInteger(2);
    ds.fieldByName("MC").setAsString("c2");
    model.DoBeforePost(model.indexOfKey("3"));
    ds.post();
    model.DoAfterPost();
    EXPECT_EQ(shape(), "全部(a,b(c2))");
}

// A key change must not strand the node's children: without the follow option they become
// orphans (and are shown), with it they stay under their node.
TEST_F(DBTreeModelTest, KeyChangeOrphansOrKeepsChildren) {
    build({{1, "", "a"}, {3, "1", "c"}});
    ASSERT_TRUE(model.locateDataSet(model.indexOfKey("1")));
    ds.edit();
    ds.fieldByName("ID").setAsInteger(5);
    model.DoBeforePost();
    ds.post();
    model.DoAfterPost();
    EXPECT_TRUE(model.isOrphan(model.indexOfKey("3")));
    EXPECT_FALSE(model.indexOfKey("1").isValid());
    EXPECT_EQ(model.GetNodeKey(model.indexOfKey("5")), "5");

    model.setOptions(stRootNode | stChildrenFollowKey);
    ASSERT_TRUE(model.locateDataSet(model.indexOfKey("5")));
    ds.edit();
    ds.fieldByName("ID").setAsInteger(1);  // back: the orphan is adopted again
    model.DoBeforePost();
    ds.post();
    model.DoAfterPost();
    EXPECT_EQ(shape(), "全部(a(c))");
    ds.edit();
    ds.fieldByName("ID").setAsInteger(8);
    model.DoBeforePost();
    ds.post();
    model.DoAfterPost();
    EXPECT_EQ(shape(), "全部(a(c))");
    EXPECT_EQ(model.upKeyOf(model.indexOfKey("3")), "8");
}

// Moving 1 under its grandchild 3 closes the loop 1 → 3 → 2 → 1. Node 1 is marked as an orphan
// under the root, the subtree keeps its shape, and the chain is reported once.
TEST_F(DBTreeModelTest, ReparentIntoOwnDescendantIsShownAsOrphan) {
    QStringList reported;
    model.OnInvalidLink = [&](const QString& chain) { reported << chain; };
    build({{1, "", "a"}, {2, "1", "b"}, {3, "2", "c"}}, stRootNode | stAutoCheckValid);
    ASSERT_TRUE(model.locateDataSet(model.indexOfKey("1")));
    ds.edit();
    ds.fieldByName("ParentCode").setAsInteger(3);
    model.DoBeforePost();
    ds.post();
    model.DoAfterPost();
    EXPECT_TRUE(model.isOrphan(model.indexOfKey("1")));
    EXPECT_EQ(shape(), "全部(a(b(c)))");
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.front(), "1 --> 3 --> 2 --> 1");
}

// Without stStrongLink, only row 1 goes: its child 2 becomes an orphan under the root, and
// nodeCount falls to 2.
TEST_F(DBTreeModelTest, DeleteRemovesNodeAndOrphansChildren) {
    build({{1, "", "a"}, {2, "1", "b"}, {3, "", "c"}});
    ASSERT_TRUE(model.locateDataSet(model.indexOfKey("1")));
    model.DoBeforeDelete();
    ds.deleteRecord();
    model.DoAfterDelete();
    EXPECT_EQ(shape(), "全部(b,c)");
    EXPECT_TRUE(model.isOrphan(model.indexOfKey("2")));
    EXPECT_EQ(model.nodeCount(), 2);
}

// With stStrongLink and the model's handlers on the dataset's delete events, one deleteRecord of
// row 1 also removes rows 2 and 3, leaving only row 4.
TEST_F(DBTreeModelTest, StrongLinkDeletesTheChildrensRows) {
    build({{1, "", "a"}, {2, "1", "b"}, {3, "2", "c"}, {4, "", "d"}}, stRootNode | stStrongLink);
    // The owner's handlers, as a window installs them.
    ds.events.beforeDelete = [&](ClientDataSet&) { model.DoBeforeDelete(); };
    ds.events.afterDelete = [&](ClientDataSet&) { model.DoAfterDelete(); };
    ASSERT_TRUE(model.locateDataSet(model.indexOfKey("1")));
    ds.deleteRecord();
    EXPECT_EQ(shape(), "全部(d)");
    EXPECT_EQ(ds.recordCount(), 1);
}

// canDrop(source, target) refuses a drop onto the node itself, onto its current parent, and onto
// any of its descendants. dropNode changes the row through the dataset, so the post events are
// wired to the model here. Dropping onto the root node makes the node top-level.
TEST_F(DBTreeModelTest, DropRefusesSelfParentAndDescendants) {
    build({{1, "", "a"}, {2, "1", "b"}, {3, "2", "c"}, {4, "", "d"}}, stRootNode | stAllowDrag);
    const auto at = [&](const char* k) { return model.indexOfKey(k); };
    EXPECT_FALSE(model.canDrop(at("1"), at("1")));
    EXPECT_FALSE(model.canDrop(at("2"), at("1")));  // already its parent
    EXPECT_FALSE(model.canDrop(at("1"), at("3")));  // its grandchild
    EXPECT_TRUE(model.canDrop(at("3"), at("4")));
    EXPECT_TRUE(model.canDrop(at("3"), model.rootIndex()));
    ds.events.beforePost = [&](ClientDataSet&) { model.DoBeforePost(); };
    ds.events.afterPost = [&](ClientDataSet&) { model.DoAfterPost(); };
    ASSERT_TRUE(model.dropNode(at("3"), at("4")));
    EXPECT_EQ(shape(), "全部(a(b),d(c))");
    ASSERT_TRUE(model.dropNode(at("3"), model.rootIndex()));
    EXPECT_EQ(shape(), "全部(a(b),c,d)");
}

// keysOfSubtree includes the node's own key; the test sorts the list because its order is not
// checked. isSelfOrDescendant(a, b) holds when a is b or lies below b.
TEST_F(DBTreeModelTest, SubtreeKeysAndDescendantTest) {
    build({{1, "", "a"}, {2, "1", "b"}, {3, "2", "c"}, {4, "", "d"}});
    QStringList keys = model.keysOfSubtree(model.indexOfKey("1"));
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(model.isSelfOrDescendant(model.indexOfKey("3"), model.indexOfKey("1")));
    EXPECT_FALSE(model.isSelfOrDescendant(model.indexOfKey("4"), model.indexOfKey("1")));
}

TEST_F(DBTreeModelTest, TenThousandNodesBuildWithEveryNodePlaced) {
    // IDs 1 to 100 are top-level. Every other ID i has parent (i-1)/100, so 101 to 200 hang under
    // 1 and 10000 hangs under 99.
    for (int i = 1; i <= 10000; ++i) add({i, i <= 100 ? QString() : QString::number((i - 1) / 100), "n"});
    model.setOptions(stRootNode);
    model.setDataInfo({"ID", "ParentCode", "MC", {}});
    model.setDataSet(&ds);
    EXPECT_EQ(model.nodeCount(), 10000);
    EXPECT_EQ(model.orphanCount(), 0);
    EXPECT_EQ(model.rowCount(model.rootIndex()), 100);
    EXPECT_EQ(model.rowCount(model.indexOfKey("1")), 100);
    EXPECT_EQ(model.GetNodeKey(model.parent(model.indexOfKey("10000"))), "99");
}

}  // namespace
}  // namespace qz::client
