// The dictionary editor "基本资料" against a server in process: values only under a kind, unique
// names (a quote in a name included), kinds neither deleted nor renamed when other windows read
// them by caption, and the groups an opening parameter expands.
#include <gtest/gtest.h>

#include "client-core/DmServerFixture.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/Pub_ProjectUnit.h"
#include "client/ui/stDBTree.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::MessageCapture;

// Each test opens the form itself through open(). TearDown deletes it, which also covers tests
// that never opened one, since form is then null.
class Pub_ProjectFrmTest : public testing::DmServer {
protected:
    // The application is made once for the whole suite, before any test's SetUp starts the server.
    static void SetUpTestSuite() { qz::testing::ensureApplication(); }

    void SetUp() override {
        DmServer::SetUp();
        Data = data_.get();
    }

    void TearDown() override {
        // The form is deleted while Data still points at the server's data module.
        delete form;
        Data = nullptr;
        DmServer::TearDown();
    }

    // The parameter is set as the Hint property before RunCreate and FormShow run, so both steps
    // can see it.
    void open(const QString& parameter = {}) {
        form = new TPub_ProjectFrm;
        if (!parameter.isEmpty()) form->setProperty("Hint", parameter);
        form->RunCreate();
        form->FormShow();
    }

    // Doubling each quote keeps a name such as 打'包 one literal in the statement.
    int countNamed(const QString& name) {
        ClientDataSet q("q");
        q.setConnection(&data_->cn);
        q.providerName = "pTmp";
        q.commandText = "select count(*) from Pub_Project where TypeName='" + QString(name).replace("'", "''") + "'";
        q.open();
        return int(q.field(0)->asInteger());
    }

    // After selecting by key, LocateTreeNode moves the form's dataset to that node. The ASSERT
    // only ends this helper, not the test that called it.
    void select(const char* key) {
        ASSERT_TRUE(form->stDBTree1->selectKey(key)) << key;
        form->LocateTreeNode();
    }

    TPub_ProjectFrm* form = nullptr;
};

TEST_F(Pub_ProjectFrmTest, InsertOnlyUnderAKind) {
    open();
    MessageCapture messages;
    // Inserting is refused twice, first on the root and then on group 1. Each refusal shows the
    // same message, and neither starts an insert.
    form->acInsertExecute();  // the root is selected
    select("1");              // a group
    form->acInsertExecute();
    EXPECT_EQ(messages.shown, (QStringList{"请先在左边选择基本信息类别！", "请先在左边选择基本信息类别！"}));
    EXPECT_NE(form->ItemType->state(), DataSetState::Insert);

    // Under the kind with key 4, the new value takes key 38 in the seeded dictionary, and its
    // parent is that kind.
    select("4");  // 计量单位
    form->acInsertExecute();
    ASSERT_EQ(form->ItemType->state(), DataSetState::Insert);
    EXPECT_EQ(form->ItemType->fieldByName("ItemType").asInteger(), 38);
    EXPECT_EQ(form->ItemType->fieldByName("ParentCode").asInteger(), 4);
    form->ItemType->fieldByName("TypeName").setAsString("打'包");
    ASSERT_TRUE(form->acSaveExecute());
    EXPECT_EQ(countNamed("打'包"), 1);
    // After the save, the tree shows node 38 under node 4.
    EXPECT_EQ(form->stDBTree1->treeModel()->upKeyOf(form->stDBTree1->treeModel()->indexOfKey("38")), "4");
}

TEST_F(Pub_ProjectFrmTest, NamesStayUnique) {
    open();
    MessageCapture messages;
    select("31");  // 个
    form->ItemType->edit();
    form->ItemType->fieldByName("TypeName").setAsString("件");
    EXPECT_FALSE(form->acSaveExecute());
    EXPECT_EQ(messages.shown, QStringList{"已有同名，请重新设置名称"});
    // The refused edit is cancelled before the next edit starts.
    form->asCancelDSExecute();
    form->ItemType->edit();
    form->ItemType->fieldByName("TypeName").setAsString("个");  // its own name
    EXPECT_TRUE(form->acSaveExecute());
    EXPECT_EQ(countNamed("个"), 1);
}

// 计量单位 renamed would leave every unit list of the goods editor empty.
TEST_F(Pub_ProjectFrmTest, KindsReadByCaptionKeepCaptionAndStay) {
    open();
    MessageCapture messages;
    // Every question is answered Yes, so the refusals below come from the form itself and not from
    // a No.
    messages.answer = MsgAnswer::Yes;
    select("4");
    form->ItemType->edit();
    form->ItemType->fieldByName("TypeName").setAsString("单位");
    EXPECT_FALSE(form->acSaveExecute());
    EXPECT_EQ(messages.shown.last(), "该类别被系统按名称引用，不能修改名称！");
    form->asCancelDSExecute();
    EXPECT_EQ(countNamed("计量单位"), 1);
    form->acDeleteExecute();
    EXPECT_EQ(messages.shown.last(), "不能删除基本信息类别！");
    // A value goes after the question.
    select("36");
    // A value, unlike a kind, is asked about and then deleted, so no row named 千克 is left.
    form->acDeleteExecute();
    EXPECT_EQ(messages.shown.last(), "确定要删除【千克】吗?");
    EXPECT_EQ(countNamed("千克"), 0);
}

TEST_F(Pub_ProjectFrmTest, HrOpensOnlyThePersonnelGroup) {
    open("hr");
    DBTreeModel* m = form->stDBTree1->treeModel();
    EXPECT_FALSE(form->stDBTree1->isExpanded(m->indexOfKey("1")));
    EXPECT_TRUE(form->stDBTree1->isExpanded(m->indexOfKey("2")));
    EXPECT_FALSE(form->stDBTree1->isExpanded(m->indexOfKey("3")));
    // form is set to null after the delete, so TearDown does not delete it a second time.
    delete form;
    form = nullptr;
    open("erp");
    m = form->stDBTree1->treeModel();
    for (const char* group : {"1", "2", "3"}) EXPECT_TRUE(form->stDBTree1->isExpanded(m->indexOfKey(group))) << group;
    // The parameter is matched regardless of case: "ERP" gives the captions of all three groups.
    EXPECT_EQ(DictionaryGroupsToExpand("ERP"), (QStringList{"常用基本信息", "人事管理", "客户管理"}));
}

}  // namespace
}  // namespace qz::client
