// The tree editors' rules without widgets: action states, the SQL of key and name tests with typed
// text, the new key, and the batch that moves a re-keyed node's references.
#include <gtest/gtest.h>

#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/TreeEditModel.h"

namespace qz::client {
namespace {

TEST(TreeEditModelTest, ActionStatesFollowEditing) {
    ClientDataSet ds;
    ds.addField("ID", FieldKind::Integer);
    ds.createDataSet();
    // The states come from the dataset's state. In browse, every browsing action is on and save
    // and cancel are off; after append they are reversed.
    TreeActionStates browse = TreeActionStatesFor(&ds);
    EXPECT_TRUE(browse.insert && browse.del && browse.print && browse.modify && browse.search && browse.all &&
                browse.exportData);
    EXPECT_FALSE(browse.save || browse.cancel);
    ds.append();
    TreeActionStates edit = TreeActionStatesFor(&ds);
    EXPECT_TRUE(edit.save && edit.cancel);
    EXPECT_FALSE(edit.insert || edit.del || edit.print || edit.modify || edit.search || edit.all || edit.exportData);
}

// A typed quote must neither break the duplicate test nor turn it into another statement.
TEST(TreeEditModelTest, DuplicateTestsQuoteTypedText) {
    // Typed text is wrapped in single quotes with each inner quote doubled. The double space after
    // "=" and the trailing space are part of the expected string.
    EXPECT_EQ(TreeNameTestSql("pub_Project", "TypeName", "O'Neil"),
              "select TypeName from pub_Project where 1=1 and TypeName =  'O''Neil' ");
    EXPECT_EQ(TreeNameTestSql("pub_Project", "TypeName", "x' or '1'='1"),
              "select TypeName from pub_Project where 1=1 and TypeName =  'x'' or ''1''=''1' ");
    // A key is trimmed and inserted unquoted as a number. Text that is not a plain number, such as
    // "1 or 1=1" or "1'", throws SqlValueError instead of producing SQL.
    EXPECT_EQ(TreeKeyTestSql("Dq", "ID", " 12 "), "select ID from Dq where 1=1 and ID =  12 ");
    EXPECT_THROW(TreeKeyTestSql("Dq", "ID", "1 or 1=1"), SqlValueError);
    EXPECT_THROW(TreeKeyTestSql("Dq", "ID", "1'"), SqlValueError);
}

TEST(TreeEditModelTest, NextKeyByDatabaseType) {
    // Database type 0 uses the iif/isnull form and type 1 uses isnull(max,0)+1. Both yield 1 on an
    // empty table.
    EXPECT_EQ(TreeNextKeySql(0, "dq", "ID"), "select iif(isnull(max(ID)), 1, max(ID)+1) from dq");
    EXPECT_EQ(TreeNextKeySql(1, "dq", "ID"), "select isnull(max(ID),0) +1 from dq");
}

TEST(TreeEditModelTest, RowUpdateWritesChangedValuesOnTheOldKey) {
    ClientDataSet ds;
    ds.addField("ID", FieldKind::Integer);
    ds.addField("MC", FieldKind::String, 12);
    ds.addField("ZT", FieldKind::Boolean);
    ds.addField("F1", FieldKind::Float);
    ds.createDataSet();
    ds.append();
    ds.fieldByName("ID").setAsInteger(5);
    ds.fieldByName("MC").setAsString("a");
    ds.post();
    ds.mergeChangeLog();
    ds.edit();
    ds.fieldByName("ID").setAsInteger(7);
    ds.fieldByName("MC").setAsString("华'东");
    ds.fieldByName("ZT").setAsBoolean(true);
    ds.fieldByName("F1").setAsFloat(1.5);
    ds.post();
    // mergeChangeLog makes the row with key 5 the baseline, and the last argument names that old
    // key for the where clause. The string is quoted with its quote doubled, the boolean is
    // written as True, and the float is written as 1.5.
    EXPECT_EQ(TreeRowUpdateSql(ds, "DQ", "ID", "5"), "update DQ set ID=7,MC='华''东',ZT=True,F1=1.5 where ID=5");
}

TEST(TreeEditModelTest, KeyChangeBatchMovesReferencesBeforeTheRow) {
    // Each reference pair moves from the old key 2 to the new key 20. An entry flagged true quotes
    // both values, and the row's own update is always placed last.
    const wire::BatchRequest batch =
        TreeKeyChangeBatch("pTmp", {{"DQ", "ParentCode"}, {"KH", "DQID"}, {"AppUserGroup", "gMemo", true}}, "2", "20",
                           "update DQ set ID=20 where ID=2");
    EXPECT_EQ(batch.provider, "pTmp");
    EXPECT_EQ(batch.statements, (std::vector<std::string>{"update DQ set ParentCode=20 where ParentCode=2",
                                                          "update KH set DQID=20 where DQID=2",
                                                          "update AppUserGroup set gMemo='20' where gMemo='2'",
                                                          "update DQ set ID=20 where ID=2"}));
}

}  // namespace
}  // namespace qz::client
