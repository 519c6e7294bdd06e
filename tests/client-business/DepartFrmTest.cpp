// The department tree "部门资料" against a server in process: add, rename, reparent, re-key with
// the rows that name the department, and the delete guards of the shell's delete check.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>

#include "client-core/DmServerFixture.h"
#include "client/business/masterdata/DepartFrm.h"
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

class DepartFrmTest : public testing::DmServer {
protected:
    static void SetUpTestSuite() { qz::testing::ensureApplication(); }

    void SetUp() override {
        DmServer::SetUp();
        Data = data_.get();
        // As the shell wires it: true when the row may go.
        treeModelServices().checkDeleteAllowed = [](const QString& kind, const QString& id) {
            return !CheckDeleteAllowed(kind, id);
        };
        form = new TDepartFrm;
        form->RunCreate();
        form->FormShow();
    }

    void TearDown() override {
        delete form;
        treeModelServices().checkDeleteAllowed = nullptr;
        Data = nullptr;
        DmServer::TearDown();
    }

    void exec(const std::string& sql) { data_->cn.execute({"pTmp", sql, {}}); }

    // The first value of a statement on the server, as text; "" without a row.
    std::string serverValue(const QString& sql) {
        ClientDataSet q("q");
        q.setConnection(&data_->cn);
        q.providerName = "pTmp";
        q.commandText = sql;
        q.open();
        return q.isEmpty() ? "" : q.field(0)->asString().toStdString();
    }

    // "MC/ParentCode" of the department on the server; "" when it is not there.
    std::string serverRow(int id) {
        return serverValue(QString("select MC & '/' & ParentCode from BM where ID=%1").arg(id));
    }

    QString parentOf(const char* key) {
        DBTreeModel* m = form->stDBTree1->treeModel();
        return m->GetNodeKey(m->parent(m->indexOfKey(key)));
    }

    void select(const char* key) {
        ASSERT_TRUE(form->stDBTree1->selectKey(key)) << key;
        form->LocateTreeNode();
    }

    void addUnderSelected(const QString& name) {
        form->acInsertExecute();
        form->Depart->fieldByName("MC").setAsString(name);
        ASSERT_TRUE(form->acSaveExecute());
    }

    QPointer<TDepartFrm> form;  // a select closes (and frees) the window
};

TEST_F(DepartFrmTest, RegisteredUnderItsFormKeyWithItsPage) {
    std::unique_ptr<QWidget> w(WindowRegistry::global().create("TDepartFrm"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "部门资料");
    for (const char* name : {"edNo", "edName", "RzDBButtonEdit1", "chkZT", "dbedtJE"})
        EXPECT_TRUE(w->findChild<QWidget*>(name)) << name;
    EXPECT_EQ(form->Depart->fieldByName("ID").displayLabel, "部门代码");
    DBTreeModel* m = form->stDBTree1->treeModel();
    EXPECT_EQ(m->captionOf(m->indexOfKey("1")), "总公司");
}

// The tree's top carries the company's name, and the window reads the departments of the
// user's scope (the rights object's department query).
TEST_F(DepartFrmTest, RootIsTheCompanyAndRowsComeFromTheScope) {
    exec("insert into BM (ID, MC, ParentCode) values (2, '销售部', 1)");
    exec("insert into BM (ID, MC, ParentCode) values (3, '采购部', 1)");
    TGlobal global;
    global.Right.CompanyName = "华兴商贸";
    global.Right.DeptSQL = scope::deptSQL("2");
    Global = &global;
    delete form;
    form = new TDepartFrm;
    form->RunCreate();
    form->FormShow();
    DBTreeModel* m = form->stDBTree1->treeModel();
    EXPECT_EQ(m->captionOf(m->rootIndex()), "华兴商贸");
    EXPECT_TRUE(m->indexOfKey("2").isValid());
    EXPECT_FALSE(m->indexOfKey("3").isValid());
    delete form;
    Global = nullptr;
}

TEST_F(DepartFrmTest, AddsUnderTheSelectedNodeWithTheNextKeyAndAmount) {
    select("1");
    form->acInsertExecute();
    form->Depart->fieldByName("MC").setAsString("销售部");
    form->Depart->fieldByName("JE").setAsFloat(5000);
    ASSERT_TRUE(form->acSaveExecute());
    EXPECT_EQ(serverRow(2), "销售部/1");
    EXPECT_EQ(serverValue("select JE from BM where ID=2"), "5000");
    EXPECT_EQ(parentOf("2"), "1");
}

// Caught: the new key was Max+1 read by the window, so a second clerk adding a department before
// the first saved got the same key and one of the two saves failed.
TEST_F(DepartFrmTest, TwoClerksAddingAtOnceGetDifferentKeys) {
    select("1");
    form->acInsertExecute();
    const std::int64_t first = form->Depart->fieldByName("ID").asInteger();
    const std::int64_t second = GetNextID(QStringLiteral("BM"));  // the other clerk's new department
    EXPECT_NE(first, second);
    form->Depart->fieldByName("MC").setAsString("销售部");
    ASSERT_TRUE(form->acSaveExecute());
    EXPECT_EQ(serverRow(int(first)), "销售部/1");
}

TEST_F(DepartFrmTest, RenameWithAQuoteReachesTheServer) {
    select("1");
    addUnderSelected("销售部");
    select("2");
    form->Depart->edit();
    form->Depart->fieldByName("MC").setAsString("O'Neil 销售部");
    ASSERT_TRUE(form->acSaveExecute());
    EXPECT_EQ(serverRow(2), "O'Neil 销售部/1");
    EXPECT_EQ(form->stDBTree1->treeModel()->captionOf(form->stDBTree1->treeModel()->indexOfKey("2")), "O'Neil 销售部");
}

// A department hung below its own sub-department would drop out of every scope that starts at the root.
TEST_F(DepartFrmTest, ParentIntoADescendantIsRefused) {
    select("1");
    addUnderSelected("销售部");
    select("2");
    addUnderSelected("华东组");
    MessageCapture messages;
    select("2");
    form->Depart->edit();
    form->Depart->fieldByName("ParentCode").setAsInteger(3);
    EXPECT_FALSE(form->acSaveExecute());
    EXPECT_EQ(messages.shown, QStringList{"不能选择下级节点作为上级节点！"});
    form->asCancelDSExecute();
    EXPECT_EQ(serverRow(2), "销售部/1");
}

// A new code for a department: its sub-departments, warehouses, employees and user groups (by
// bmid and by the code held as text in gMemo) follow in the one transaction.
TEST_F(DepartFrmTest, KeyChangeTakesEveryReferenceAlong) {
    select("1");
    addUnderSelected("销售部");
    select("2");
    addUnderSelected("华东组");
    exec("insert into CK (ID, XH, MC, BMID) values (9, 9, '销售仓', 2)");
    exec("insert into YG (ID, BH, XM, BMID) values (9, '0009', '张三', 2)");
    exec("insert into AppUserGroup (ID, gName, gMemo, bmid) values (9, '销售组', '2', 2)");
    exec("insert into AppUserGroup (ID, gName, gMemo, bmid) values (10, '其他组', '12', 1)");
    select("2");
    form->Depart->edit();
    form->Depart->fieldByName("ID").setAsInteger(20);
    ASSERT_TRUE(form->acSaveExecute());
    EXPECT_EQ(serverRow(2), "");
    EXPECT_EQ(serverRow(20), "销售部/1");
    EXPECT_EQ(serverRow(3), "华东组/20");
    EXPECT_EQ(serverValue("select BMID from CK where ID=9"), "20");
    EXPECT_EQ(serverValue("select BMID from YG where ID=9"), "20");
    EXPECT_EQ(serverValue("select bmid & '/' & gMemo from AppUserGroup where ID=9"), "20/20");
    EXPECT_EQ(serverValue("select bmid & '/' & gMemo from AppUserGroup where ID=10"), "1/12");
    EXPECT_EQ(parentOf("3"), "20");
    EXPECT_EQ(form->Depart->changeCount(), 0);
}

TEST_F(DepartFrmTest, KeyChangeOntoAnotherDepartmentsKeyIsRefused) {
    select("1");
    addUnderSelected("销售部");
    select("1");
    addUnderSelected("采购部");
    MessageCapture messages;
    select("3");
    form->Depart->edit();
    form->Depart->fieldByName("ID").setAsInteger(2);
    EXPECT_FALSE(form->acSaveExecute());
    EXPECT_EQ(messages.shown, QStringList{"已有同名类型代码，请重新设置部门代码"});
    form->asCancelDSExecute();
    EXPECT_EQ(serverRow(3), "采购部/1");
}

// Root first, then each kind of row that names a department; an unused one goes.
TEST_F(DepartFrmTest, DeleteGuards) {
    for (const char* name : {"销售部", "采购部", "财务部", "仓储部"}) {
        select("1");
        addUnderSelected(name);
    }
    exec("insert into CK (ID, XH, MC, BMID) values (9, 9, '销售仓', 2)");
    exec("insert into YG (ID, BH, XM, BMID) values (9, '0009', '张三', 3)");
    exec("insert into AppUserGroup (ID, gName, gMemo, bmid) values (9, '财务组', '4', 0)");
    MessageCapture messages;
    messages.answer = MsgAnswer::Yes;

    select("1");
    form->acDeleteExecute();
    EXPECT_EQ(messages.shown.last(), "根节点不能删除！");
    EXPECT_EQ(serverRow(1), "总公司/0");
    for (const char* used : {"2", "3", "4"}) {
        select(used);
        form->acDeleteExecute();
        EXPECT_EQ(messages.shown.last(), "部门可能被【仓库，员工，用户组】引用,不能删除！") << used;
        EXPECT_NE(serverRow(QString(used).toInt()), "") << used;
    }
    select("5");
    form->acDeleteExecute();
    EXPECT_EQ(messages.shown.last(), "确定要删除【仓储部】吗?");
    EXPECT_EQ(serverRow(5), "");
    EXPECT_FALSE(form->stDBTree1->treeModel()->indexOfKey("5").isValid());
}

TEST_F(DepartFrmTest, SelectModeHandsBackIdAndName) {
    select("1");
    addUnderSelected("销售部");
    form->SetSelectMode(true);
    select("2");
    form->aSelectExitExecute();
    EXPECT_TRUE(form->FSelected);
    EXPECT_EQ(form->FSelID, "2");
    EXPECT_EQ(form->FSelName, "销售部");
}

// With QZ_SNAPSHOT_DIR set, the window is saved as a picture there to be looked at.
TEST_F(DepartFrmTest, Snapshot) {
    const QString dir = qEnvironmentVariable("QZ_SNAPSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "QZ_SNAPSHOT_DIR not set";
    select("1");
    addUnderSelected("销售部");
    select("2");
    addUnderSelected("华东组");
    form->resize(820, 480);
    form->show();
    form->stDBTree1->FullExpand();
    select("2");
    EXPECT_TRUE(form->grab().save(dir + "/department-tree-list.png"));
    form->acModifyExecute();
    EXPECT_TRUE(form->grab().save(dir + "/department-tree-detail.png"));
}

}  // namespace
}  // namespace qz::client
