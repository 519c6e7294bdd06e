// The goods categories "货品类别" against a server in process: keys drawn by the server, the
// category code, a name with a quote, parents that would make a cycle, the delete guard of goods
// that use a category, and the categories barred for the user's group.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPointer>

#include "client-core/DmServerFixture.h"
#include "client/business/masterdata/ItemTypeFrm.h"
#include "client/core/Common.h"
#include "client/core/DeleteCheck.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/stDBTree.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::MessageCapture;

class ItemTypeFrmTest : public testing::DmServer {
protected:
    static void SetUpTestSuite() { qz::testing::ensureApplication(); }

    void SetUp() override {
        DmServer::SetUp();
        Data = data_.get();
        treeModelServices().checkDeleteAllowed = [](const QString& kind, const QString& id) {
            return !CheckDeleteAllowed(kind, id);
        };
        exec("delete from Pub_ItemType");
        exec("delete from HP");
        open();
    }
    void TearDown() override {
        delete form;
        treeModelServices().checkDeleteAllowed = nullptr;
        Data = nullptr;
        Global = nullptr;
        DmServer::TearDown();
    }
    void open() {
        delete form;
        form = static_cast<TItemTypeFrm*>(WindowRegistry::global().create("TItemTypeFrm"));
        ASSERT_TRUE(form);
        form->RunCreate();
        form->FormShow();
    }

    void exec(const std::string& sql) { data_->cn.execute({"pTmp", sql, {}}); }
    std::string serverValue(const QString& sql) {
        ClientDataSet q("q");
        q.setConnection(&data_->cn);
        q.providerName = "pTmp";
        q.commandText = sql;
        q.open();
        return q.isEmpty() ? "" : q.field(0)->asString().toStdString();
    }
    // "TypeCode/TypeName/ParentCode" of the category; "" when it is not there.
    std::string row(int key) {
        return serverValue(QString("select TypeCode & '/' & TypeName & '/' & ParentCode from Pub_ItemType where ItemType=%1").arg(key));
    }
    void select(const QString& key) {
        ASSERT_TRUE(form->stDBTree1->selectKey(key)) << key.toStdString();
        form->LocateTreeNode();
    }
    void add(const QString& name) {
        form->acInsertExecute();
        form->ItemType->fieldByName("TypeName").setAsString(name);
        ASSERT_TRUE(form->acSaveExecute()) << name.toStdString();
    }

    QPointer<TItemTypeFrm> form;
};

TEST_F(ItemTypeFrmTest, AddsWithServerKeysUnderTheSelectedNode) {
    EXPECT_EQ(form->windowTitle(), "货品类别");
    for (const char* name : {"edNo", "edName", "RzDBButtonEdit1", "chkZT"}) EXPECT_TRUE(form->findChild<QWidget*>(name)) << name;
    add("五金");
    select("1");
    add("O'Neil 工具");
    EXPECT_EQ(row(1), "1/五金/0");
    EXPECT_EQ(row(2), "2/O'Neil 工具/1");
    // A key drawn by another client in between is not taken again.
    EXPECT_EQ(GetNextID("pub_ItemType", data_->cn), 3);
    select("1");
    add("电料");
    EXPECT_EQ(row(4), "4/电料/1");
}

TEST_F(ItemTypeFrmTest, EmptyCodeAndCycleRefused) {
    add("五金");
    select("1");
    add("工具");
    MessageCapture messages;
    select("2");
    form->ItemType->edit();
    form->ItemType->fieldByName("TypeCode").setAsString("");
    EXPECT_FALSE(form->acSaveExecute());
    EXPECT_EQ(messages.shown.last(), "类型代码不能为空");
    form->asCancelDSExecute();

    select("1");
    form->ItemType->edit();
    form->ItemType->fieldByName("ParentCode").setAsInteger(2);
    EXPECT_FALSE(form->acSaveExecute());
    EXPECT_EQ(messages.shown.last(), "不能选择下级节点作为上级节点！");
    form->asCancelDSExecute();
    EXPECT_EQ(row(1), "1/五金/0");
}

TEST_F(ItemTypeFrmTest, CategoryUsedByGoodsOrWithChildrenIsNotDeleted) {
    add("五金");
    select("1");
    add("工具");
    add("电料");
    exec("insert into HP (ID, BH, PM, HPLBID) values (1, '0001', '扳手', 2)");
    MessageCapture messages;
    messages.answer = MsgAnswer::Yes;
    select("2");
    form->acDeleteExecute();
    EXPECT_EQ(messages.shown.last(), "该数据已被引用,不能删除！");
    EXPECT_NE(row(2), "");
    select("1");
    form->acDeleteExecute();
    EXPECT_EQ(messages.shown.last(), "存在子节点，不能删除！");
    EXPECT_NE(row(1), "");
    select("3");
    form->acDeleteExecute();
    EXPECT_EQ(row(3), "");
}

// The key is not typed in the window; a key changed all the same takes the sub-categories and the
// goods along in the same transaction.
TEST_F(ItemTypeFrmTest, ChangedKeyTakesChildrenAndGoodsAlong) {
    add("五金");
    select("1");
    add("工具");
    exec("insert into HP (ID, BH, PM, HPLBID) values (1, '0001', '扳手', 1)");
    select("1");
    form->ItemType->edit();
    form->ItemType->fieldByName("ItemType").setAsInteger(10);
    ASSERT_TRUE(form->acSaveExecute());
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(serverValue("select ParentCode from Pub_ItemType where ItemType=2"), "10");
    EXPECT_EQ(serverValue("select HPLBID from HP where ID=1"), "10");
}

// Categories barred for the user's group are not in the tree.
TEST_F(ItemTypeFrmTest, BarredCategoriesLeftOut) {
    add("五金");
    add("电料");
    exec("insert into Sys_GroupUnRight_HPLB (UserGroupNo, ItemType) values (3, 2)");
    TGlobal global;
    global.Right.ItemTypeSQL = scope::itemTypeSQL("(3)");
    Global = &global;
    open();
    DBTreeModel* m = form->stDBTree1->treeModel();
    EXPECT_TRUE(m->indexOfKey("1").isValid());
    EXPECT_FALSE(m->indexOfKey("2").isValid());
    delete form;
}

}  // namespace
}  // namespace qz::client
