// The region tree "地区资料" against a server in process: add, rename, reparent, delete and re-key,
// each checked on the server's table and in the tree.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QVBoxLayout>

#include "client-core/DmServerFixture.h"
#include "client/business/masterdata/FrmDq.h"
#include "client/core/Common.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/ShowMDIWindowObj.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/stDBTree.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::MessageCapture;

class FrmDqTest : public testing::DmServer {
protected:
    static void SetUpTestSuite() { qz::testing::ensureApplication(); }

    void SetUp() override {
        DmServer::SetUp();
        Data = data_.get();
        form = new TfrmDq;
        form->RunCreate();
        form->FormShow();
    }

    void TearDown() override {
        delete form;
        Data = nullptr;
        DmServer::TearDown();
    }

    void exec(const std::string& sql) { data_->cn.execute({"pTmp", sql, {}}); }

    // "MC/ParentCode" of the region on the server; "" when it is not there.
    std::string serverRow(int id) {
        ClientDataSet q("q");
        q.setConnection(&data_->cn);
        q.providerName = "pTmp";
        q.commandText = QString("select MC, ParentCode from DQ where ID=%1").arg(id);
        q.open();
        if (q.isEmpty()) return "";
        return (q.fieldByName("MC").asString() + "/" + q.fieldByName("ParentCode").asString()).toStdString();
    }

    QString parentOf(const char* key) {
        DBTreeModel* m = form->stDBTree1->treeModel();
        return m->GetNodeKey(m->parent(m->indexOfKey(key)));
    }

    // As a click on the node: selected, and the dataset on its row.
    void select(const char* key) {
        ASSERT_TRUE(form->stDBTree1->selectKey(key)) << key;
        form->LocateTreeNode();
    }

    // Adds a region under the selected node through the window.
    void addUnderSelected(const QString& name) {
        form->acInsertExecute();
        form->Depart->fieldByName("MC").setAsString(name);
        ASSERT_TRUE(form->acSaveExecute());
    }

    TfrmDq* form = nullptr;
};

TEST_F(FrmDqTest, RegisteredUnderItsFormKey) {
    std::unique_ptr<QWidget> w(WindowRegistry::global().create("TfrmDq"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->objectName(), "frmDq");
    EXPECT_EQ(w->windowTitle(), "地区资料");
}

// The menu command mnuDq opens the window by its form key through the window manager.
TEST_F(FrmDqTest, OpensAsAnMdiChildByItsFormKey) {
    TGlobal global;
    global.SetMDIWindows(std::make_unique<TShowMDIWindowObj>());
    Global = &global;
    {
        QWidget host;
        host.setObjectName("frmMain");
        auto* area = new QMdiArea(&host);
        (new QVBoxLayout(&host))->addWidget(area);
        host.resize(1000, 700);
        host.show();
        auto* window = qobject_cast<TfrmDq*>(global.MDIWindows()->ShowForm("TfrmDq", area));
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->IsMdiChild());
        EXPECT_TRUE(window->Depart->active());
        EXPECT_TRUE(window->stDBTree1->treeModel()->indexOfKey("1").isValid());
    }
    qz::testing::flushDeletes();
    Global = nullptr;
}

TEST_F(FrmDqTest, OpensWithTheSeedRegionUnderTheRoot) {
    DBTreeModel* m = form->stDBTree1->treeModel();
    EXPECT_EQ(m->captionOf(m->rootIndex()), "全部");
    EXPECT_EQ(m->captionOf(m->indexOfKey("1")), "全国");
    EXPECT_EQ(form->Depart->fieldByName("ID").displayLabel, "地区代码");
}

TEST_F(FrmDqTest, AddsChildAndSiblingWithNextKeys) {
    select("1");
    addUnderSelected("华东");
    EXPECT_EQ(serverRow(2), "华东/1");
    EXPECT_EQ(parentOf("2"), "1");
    // The new node is selected's child; a sibling is added from the parent.
    select("1");
    addUnderSelected("华北");
    EXPECT_EQ(serverRow(3), "华北/1");
    select("2");
    addUnderSelected("上海");
    EXPECT_EQ(serverRow(4), "上海/2");
    EXPECT_EQ(parentOf("4"), "2");
}

// Caught: the new key was Max+1 read by the window, so a second clerk adding a region before the
// first saved got the same key and one of the two saves failed.
TEST_F(FrmDqTest, TwoClerksAddingAtOnceGetDifferentKeys) {
    select("1");
    form->acInsertExecute();
    const std::int64_t first = form->Depart->fieldByName("ID").asInteger();
    const std::int64_t second = GetNextID(QStringLiteral("DQ"));  // the other clerk's new region
    EXPECT_NE(first, second);
    form->Depart->fieldByName("MC").setAsString("华东");
    ASSERT_TRUE(form->acSaveExecute());
    EXPECT_EQ(serverRow(int(first)), "华东/1");
}

TEST_F(FrmDqTest, RenameWithAQuoteReachesTheServer) {
    select("1");
    addUnderSelected("华东");
    select("2");
    form->acModifyExecute();
    form->Depart->edit();
    form->Depart->fieldByName("MC").setAsString("华'东");
    ASSERT_TRUE(form->acSaveExecute());
    EXPECT_EQ(serverRow(2), "华'东/1");
    EXPECT_EQ(form->stDBTree1->treeModel()->captionOf(form->stDBTree1->treeModel()->indexOfKey("2")), "华'东");
}

// A region hung below its own sub-region would vanish from every tree that starts at the root.
TEST_F(FrmDqTest, ReparentIntoADescendantIsRefused) {
    select("1");
    addUnderSelected("华东");
    select("2");
    addUnderSelected("上海");
    MessageCapture messages;
    select("2");
    form->Depart->edit();
    form->Depart->fieldByName("ParentCode").setAsInteger(3);
    EXPECT_FALSE(form->acSaveExecute());
    EXPECT_EQ(messages.shown, QStringList{"不能选择下级节点作为上级节点！"});
    form->asCancelDSExecute();
    EXPECT_EQ(serverRow(2), "华东/1");
    EXPECT_EQ(parentOf("3"), "2");
    form->Depart->edit();
    form->Depart->fieldByName("ParentCode").setAsInteger(2);
    EXPECT_FALSE(form->acSaveExecute());
    EXPECT_EQ(messages.shown.last(), "不能选择自己作为上级节点！");
    form->asCancelDSExecute();
}

// The parent button hands the picked node to the row; the post still refuses a node below it
// (a picker answer is not trusted blindly).
class PickingFrmDq : public TfrmDq {
public:
    QString pickKey, pickText, ownKeySeen;
    bool PickParent(const QString& ownKey, QString& key, QString& text) override {
        ownKeySeen = ownKey;
        key = pickKey;
        text = pickText;
        return true;
    }
};

TEST_F(FrmDqTest, ParentButtonSetsParentAndPostChecksIt) {
    select("1");
    addUnderSelected("华东");
    select("2");
    addUnderSelected("上海");
    select("1");
    addUnderSelected("华北");
    delete form;
    auto* picking = new PickingFrmDq;
    form = picking;
    form->RunCreate();
    form->FormShow();
    MessageCapture messages;
    select("4");
    picking->pickKey = "2";
    picking->pickText = "华东";
    picking->RzDBButtonEdit1ButtonClick();
    EXPECT_EQ(picking->ownKeySeen, "4");
    ASSERT_TRUE(form->acSaveExecute());
    EXPECT_EQ(serverRow(4), "华北/2");
    EXPECT_EQ(parentOf("4"), "2");
    select("2");
    picking->pickKey = "4";
    picking->pickText = "华北";
    picking->RzDBButtonEdit1ButtonClick();
    EXPECT_FALSE(form->acSaveExecute());
    EXPECT_EQ(messages.shown, QStringList{"不能选择下级节点作为上级节点！"});
    form->asCancelDSExecute();
    EXPECT_EQ(serverRow(2), "华东/1");
}

TEST_F(FrmDqTest, DeleteGuards) {
    select("1");
    addUnderSelected("华东");
    select("2");
    addUnderSelected("上海");
    select("1");
    addUnderSelected("华北");
    exec("insert into KH (ID, BH, MC, DQID) values (9001, 'K1', '客户', 4)");
    MessageCapture messages;
    messages.answer = MsgAnswer::Yes;

    select("1");
    form->acDeleteExecute();
    EXPECT_EQ(messages.shown.last(), "根节点不能删除！");
    select("2");
    form->acDeleteExecute();
    EXPECT_EQ(messages.shown.last(), "存在子节点，不能删除！");
    select("4");
    form->acDeleteExecute();
    EXPECT_EQ(messages.shown.last(), "该数据已被引用,不能删除！");
    EXPECT_EQ(serverRow(4), "华北/1");

    select("3");
    form->acDeleteExecute();
    EXPECT_EQ(messages.shown.last(), "确定要删除【上海】吗?");
    EXPECT_EQ(serverRow(3), "");
    EXPECT_FALSE(form->stDBTree1->treeModel()->indexOfKey("3").isValid());
    EXPECT_EQ(serverRow(2), "华东/1");
}

// The grid may show another row than the tree; delete must take the node the user chose.
TEST_F(FrmDqTest, DeleteTakesTheSelectedNodesRow) {
    select("1");
    addUnderSelected("华东");
    select("1");
    addUnderSelected("华北");
    MessageCapture messages;
    messages.answer = MsgAnswer::Yes;
    select("3");
    ASSERT_TRUE(form->Depart->locate("ID", {Value(2)}));
    form->acDeleteExecute();
    EXPECT_EQ(serverRow(3), "");
    EXPECT_EQ(serverRow(2), "华东/1");
}

// A new code for a region whose sub-regions and customers name it: all follow in one transaction.
TEST_F(FrmDqTest, KeyChangeTakesChildrenAndCustomersAlong) {
    select("1");
    addUnderSelected("华东");
    select("2");
    addUnderSelected("上海");
    exec("insert into KH (ID, BH, MC, DQID) values (9001, 'K1', '客户', 2)");
    select("2");
    form->Depart->edit();
    form->Depart->fieldByName("ID").setAsInteger(20);
    form->Depart->fieldByName("MC").setAsString("华东区");
    ASSERT_TRUE(form->acSaveExecute());
    EXPECT_EQ(serverRow(2), "");
    EXPECT_EQ(serverRow(20), "华东区/1");
    EXPECT_EQ(serverRow(3), "上海/20");
    ClientDataSet q("q");
    q.setConnection(&data_->cn);
    q.providerName = "pTmp";
    q.commandText = "select DQID from KH where ID=9001";
    q.open();
    EXPECT_EQ(q.fieldByName("DQID").asInteger(), 20);
    EXPECT_EQ(parentOf("3"), "20");
    EXPECT_EQ(form->Depart->changeCount(), 0);
    ASSERT_TRUE(form->Depart->locate("ID", {Value(3)}));
    EXPECT_EQ(form->Depart->fieldByName("ParentCode").asInteger(), 20);
}

TEST_F(FrmDqTest, KeyChangeOntoAnotherRegionsKeyIsRefused) {
    select("1");
    addUnderSelected("华东");
    select("1");
    addUnderSelected("华北");
    MessageCapture messages;
    select("3");
    form->Depart->edit();
    form->Depart->fieldByName("ID").setAsInteger(2);
    EXPECT_FALSE(form->acSaveExecute());
    EXPECT_EQ(messages.shown, QStringList{"已有同名类型代码，请重新设置代码"});
    form->asCancelDSExecute();
    EXPECT_EQ(serverRow(3), "华北/1");
    EXPECT_EQ(serverRow(2), "华东/1");
}

TEST_F(FrmDqTest, ActionsFollowTheEditState) {
    EXPECT_TRUE(form->acInsert->isEnabled());
    EXPECT_FALSE(form->acSave->isEnabled());
    select("1");
    form->acInsertExecute();
    EXPECT_FALSE(form->acInsert->isEnabled());
    EXPECT_FALSE(form->acDelete->isEnabled());
    EXPECT_TRUE(form->acSave->isEnabled());
    EXPECT_TRUE(form->asCancelDS->isEnabled());
    // The tree keeps its node while the record is edited.
    MessageCapture messages;
    EXPECT_EQ(form->stDBTree1->treeModel()->GetNodeKey(form->stDBTree1->Selected()), "1");
    form->asCancelDSExecute();
    EXPECT_TRUE(form->acInsert->isEnabled());
    EXPECT_EQ(serverRow(2), "");
}

// With QZ_SNAPSHOT_DIR set, the window is saved as a picture there to be looked at.
TEST_F(FrmDqTest, Snapshot) {
    const QString dir = qEnvironmentVariable("QZ_SNAPSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "QZ_SNAPSHOT_DIR not set";
    select("1");
    addUnderSelected("华东");
    select("2");
    addUnderSelected("上海");
    select("2");
    addUnderSelected("杭州");
    select("1");
    addUnderSelected("华北");
    form->resize(820, 480);
    form->show();
    form->stDBTree1->FullExpand();
    select("3");
    EXPECT_TRUE(form->grab().save(dir + "/region-tree-list.png"));
    form->acModifyExecute();
    EXPECT_TRUE(form->grab().save(dir + "/region-tree-detail.png"));
}

}  // namespace
}  // namespace qz::client
