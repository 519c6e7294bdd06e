// The logic of the administration windows against a server in process, without widgets: the
// rights matrix of a group saved and read back, a failed save that keeps the old rights, the
// category page bound to its group, a group deleted with its rights and bars, the system settings
// with the audit-level items in one transaction, and the password changes.
#include <gtest/gtest.h>

#include <QDate>

#include "client-core/DmServerFixture.h"
#include "client/core/ComFun.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/shell/PopedomModel.h"
#include "client/shell/SystemSetModel.h"
#include "client/shell/UserPasswords.h"
#include "support/TestApplication.h"
#include "support/TempDir.h"

namespace qz::client {
namespace {

class AdminModels : public testing::DmServer {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        DmServer::SetUp();
        for (const char* sql : {
                 "insert into AppUserGroup (ID, gName, bmid) values (1, '仓管组', 1)",
                 "insert into AppUserGroup (ID, gName, bmid) values (2, '采购组', 1)",
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (11, '五金', 0)",
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (12, '药品', 0)",
                 "insert into Sys_GroupFuncRight values ('QZ', 2, '0206', 'mnuHp', 'Insert', '2024-01-31')",
                 "insert into Sys_GroupUnRight_HPLB (UserGroupNo, ItemType) values (2, 12)",
             })
            run(sql);
    }

    void run(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        ASSERT_TRUE(ExecSQLOnDataSet(sql, tmp)) << lastSqlError().toStdString() << " " << sql.toStdString();
    }

    // The rows of a query, columns joined by ":".
    QStringList rows(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        EXPECT_TRUE(OpenSQL(tmp, sql)) << sql.toStdString();
        QStringList out;
        for (tmp.first(); !tmp.eof(); tmp.next()) {
            QStringList cols;
            for (int i = 0; i < tmp.fieldCount(); ++i) cols << tmp.field(i)->asString();
            out << cols.join(':');
        }
        return out;
    }

    QStringList groupRights(int group) {
        return rows(QStringLiteral("select ObjectName, FuncItems from Sys_GroupFuncRight where UserGroupNo=%1 "
                                   "order by FuncNodeNo").arg(group));
    }

    // The ticked functions by menu-item name with their granted items.
    static QStringList marks(const PopedomModel& m) {
        QStringList out;
        for (int i : m.TreeOrder()) {
            const FuncNode& n = m.Nodes()[std::size_t(i)];
            if (n.checked && !n.objectName.isEmpty()) out << n.objectName + u'=' + n.funcItems;
        }
        return out;
    }
};

// Ticking a document function grants every item right of documents; unticking one item and
// ticking a data function give the matrix that is saved and read back as it was set.
TEST_F(AdminModels, RightsMatrixIsSavedAndReadBack) {
    PopedomModel m(data_->cn);
    m.LoadGroupFunctionTree(1);
    EXPECT_TRUE(marks(m).isEmpty()) << "a group without rights shows every function unticked";

    const int cgsh = m.FindNode(QStringLiteral("mnuCgsh"));
    const int hp = m.FindNode(QStringLiteral("mnuHp"));
    ASSERT_GE(cgsh, 0);
    ASSERT_GE(hp, 0);
    m.SetChecked(cgsh, true);
    EXPECT_EQ(m.Nodes()[std::size_t(cgsh)].funcItems, QStringLiteral("Insert,Delete,Auditing1,UnAudit,Print"));
    EXPECT_TRUE(m.Nodes()[std::size_t(m.Nodes()[std::size_t(cgsh)].parent)].checked) << "its group node follows";

    m.SelectFunction(cgsh);
    ASSERT_EQ(m.Items().size(), 5u);
    for (int i = 0; i < int(m.Items().size()); ++i)
        if (m.Items()[std::size_t(i)].itemNo == QLatin1String("Delete")) m.SetItemChecked(i, false);
    m.SelectFunction(hp);  // the item change is kept when another function is chosen
    const int hpGroup = m.Nodes()[std::size_t(hp)].parent;
    m.SetChecked(hp, true);
    EXPECT_TRUE(m.Nodes()[std::size_t(hpGroup)].checked);
    m.SetChecked(hp, false);
    EXPECT_FALSE(m.Nodes()[std::size_t(hpGroup)].checked) << "its last ticked function unticked";
    m.SetChecked(hp, true);
    m.SaveFunctionRights();

    EXPECT_EQ(groupRights(1), (QStringList{"mnuHp:Insert,Delete,Print", "mnuCgsh:Insert,Auditing1,UnAudit,Print"}));
    PopedomModel back(data_->cn);
    back.LoadGroupFunctionTree(1);
    EXPECT_EQ(marks(back), marks(m));
    EXPECT_EQ(groupRights(2), (QStringList{"mnuHp:Insert"})) << "the other group is untouched";

    // Unticking a function removes it from the group on saving.
    back.SetChecked(back.FindNode(QStringLiteral("mnuHp")), false);
    back.SaveFunctionRights();
    EXPECT_EQ(groupRights(1), (QStringList{"mnuCgsh:Insert,Auditing1,UnAudit,Print"}));
}

// A save that fails on its way (here after every insert) changes nothing: the group keeps the
// rights it had, not half of the new ones and not none.
TEST_F(AdminModels, FailedSaveKeepsTheOldRights) {
    PopedomModel m(data_->cn);
    m.LoadGroupFunctionTree(2);
    m.SetChecked(m.FindNode(QStringLiteral("mnuHp")), false);
    m.SetChecked(m.FindNode(QStringLiteral("mnuCgsh")), true);
    m.SetChecked(m.FindNode(QStringLiteral("mnuLl")), true);
    m.ExecuteBatch = [this](wire::BatchRequest request) {
        request.statements.push_back("insert into NoSuchTable values (1)");
        return data_->cn.executeBatch(request);
    };
    EXPECT_THROW(m.SaveFunctionRights(), std::exception);
    EXPECT_EQ(groupRights(2), (QStringList{"mnuHp:Insert"}));
}

// The category page saves for the group it shows: after the group changes the page holds that
// group's bars, and its save leaves the first group's bars alone.
TEST_F(AdminModels, CategoryPageBelongsToTheGroupShown) {
    PopedomModel m(data_->cn);
    m.LoadBarredCategories(2);
    ASSERT_EQ(m.Barred().size(), 1u);
    EXPECT_EQ(m.Barred()[0].name, QStringLiteral("药品"));
    m.LoadBarredCategories(1);
    EXPECT_TRUE(m.Barred().empty());
    EXPECT_TRUE(m.AddBarred(QStringLiteral("11"), QStringLiteral("五金")));
    EXPECT_FALSE(m.AddBarred(QStringLiteral("11"), QStringLiteral("五金"))) << "listed once";
    EXPECT_FALSE(m.AddBarred(QStringLiteral("11 or 1=1"), QString())) << "a key is a number";
    m.SaveBarredCategories();
    EXPECT_EQ(rows("select UserGroupNo, ItemType from Sys_GroupUnRight_HPLB order by UserGroupNo"),
              (QStringList{"1:11", "2:12"}));

    // An empty page removes every bar of its group only.
    m.Barred().clear();
    m.SaveBarredCategories();
    EXPECT_EQ(rows("select UserGroupNo, ItemType from Sys_GroupUnRight_HPLB"), (QStringList{"2:12"}));
}

TEST_F(AdminModels, DeletingAGroupRemovesItsRightsAndBarsTogether) {
    run("insert into Sys_GroupFuncRight values ('QZ', 1, '0501', 'mnuLl', 'Insert', '2024-01-31')");
    run("insert into Sys_GroupUnRight_HPLB (UserGroupNo, ItemType) values (1, 11)");
    PopedomModel m(data_->cn);
    m.DeleteGroup(2);
    EXPECT_EQ(rows("select ID from AppUserGroup"), (QStringList{"1"}));
    EXPECT_EQ(rows("select UserGroupNo, ObjectName from Sys_GroupFuncRight"), (QStringList{"1:mnuLl"}));
    EXPECT_EQ(rows("select UserGroupNo, ItemType from Sys_GroupUnRight_HPLB"), (QStringList{"1:11"}));

    // A group a user still belongs to (by ID or by name) is in use.
    run("insert into AppUser (ID, uCode, uName, gID, gName) values (2, 'li', '李四', '(3,1)', '其他,仓管组')");
    EXPECT_TRUE(m.GroupInUse(1, QStringLiteral("仓管组")));
    EXPECT_TRUE(m.GroupInUse(1, QStringLiteral("改过的名称")));
    EXPECT_FALSE(m.GroupInUse(4, QStringLiteral("仓管")));
}

class SystemSettings : public AdminModels {
protected:
    ClientDataSet& company() {
        ClientDataSet& c = ds("CompanyInfo");
        c.close();
        c.open();
        return c;
    }
    QStringList auditItems() {
        return rows("select IndexNo, FuncItemNo, FuncItemName from Sys_FuncItem where IndexNo like '04%' order by IndexNo");
    }
};

TEST_F(SystemSettings, CompanyRowAndAuditLevelsRoundTrip) {
    ClientDataSet& c = company();
    c.edit();
    c.fieldByName("fCompanyName").setAsString(QStringLiteral("启正商贸"));
    c.fieldByName("fExcelPageSetup").setAsString(JoinMargins({"2", "2", "1", "1", "0.5", "0.5"}));
    c.fieldByName("HP_SX2").setAsString(QStringLiteral("颜色"));
    c.fieldByName("fAuditNum").setAsInteger(3);
    ASSERT_EQ(SaveSystemSettings(c, 1), SettingsSave::Saved);
    EXPECT_EQ(auditItems(), (QStringList{QStringLiteral("041:Auditing2:二审"), QStringLiteral("042:Auditing3:三审")}));

    TSystemFunctionRight right;
    right.LoadCompanyInfo(ds("Tmp"));
    EXPECT_EQ(right.CompanyName, QStringLiteral("启正商贸"));
    EXPECT_EQ(right.AuditNum, 3);
    EXPECT_EQ(right.CompanyPageSetup.Top, 2.0);
    EXPECT_EQ(right.AttrFields, QStringLiteral(",SX2"));
    EXPECT_EQ(SplitMargins(company().fieldByName("fExcelPageSetup").asString()),
              (QStringList{"2", "2", "1", "1", "0.5", "0.5"}));

    ClientDataSet& again = company();
    again.edit();
    again.fieldByName("fAuditNum").setAsInteger(1);
    ASSERT_EQ(SaveSystemSettings(again, 3), SettingsSave::Saved);
    EXPECT_TRUE(auditItems().isEmpty());
    EXPECT_EQ(rows("select FuncItemNo from Sys_FuncItem where ObjectType='Bill' and FuncItemNo like 'Auditing%'"),
              (QStringList{"Auditing1"})) << "the shipped first level stays";
}

// The audit levels are what the rights words can carry; a ledger with rows blocks a change of
// them, while other settings still save.
TEST_F(SystemSettings, AuditLevelsAreGuarded) {
    ClientDataSet& c = company();
    c.edit();
    c.fieldByName("fAuditNum").setAsInteger(10);
    EXPECT_EQ(SaveSystemSettings(c, 1), SettingsSave::AuditOutOfRange);
    c.fieldByName("fAuditNum").setAsInteger(0);
    EXPECT_EQ(SaveSystemSettings(c, 1), SettingsSave::AuditOutOfRange);
    c.cancel();
    EXPECT_EQ(AuditLevelItems(9).back().itemNo, QStringLiteral("Auditing9"));
    EXPECT_EQ(AuditLevelItems(9).back().itemName, QStringLiteral("九审"));

    run("insert into Inv_ItemList (BillType, DJBH) values ('CGSH', 'CS2024010001')");
    ClientDataSet& d = company();
    d.edit();
    d.fieldByName("fAuditNum").setAsInteger(2);
    d.fieldByName("fTel").setAsString(QStringLiteral("010-1234"));
    EXPECT_EQ(SaveSystemSettings(d, 1), SettingsSave::LedgerNotEmpty);
    EXPECT_TRUE(auditItems().isEmpty());
    d.fieldByName("fAuditNum").setAsInteger(1);
    EXPECT_EQ(SaveSystemSettings(d, 1), SettingsSave::Saved);
    EXPECT_EQ(rows("select fTel, fAuditNum from CompanyInfo"), (QStringList{"010-1234:1"}));
}

// The company row and the audit-level items go together: when the row cannot be written (another
// user changed it meanwhile) the items stay as they were too.
TEST_F(SystemSettings, AFailedSaveKeepsBothAsTheyWere) {
    ClientDataSet& c = company();
    run("update CompanyInfo set fCompanyName = '别人改的'");
    c.edit();
    c.fieldByName("fCompanyName").setAsString(QStringLiteral("我的名称"));
    c.fieldByName("fAuditNum").setAsInteger(3);
    EXPECT_ANY_THROW(SaveSystemSettings(c, 1));
    EXPECT_TRUE(auditItems().isEmpty());
    EXPECT_EQ(rows("select fCompanyName, fAuditNum from CompanyInfo"), (QStringList{QStringLiteral("别人改的:1")}));
}

TEST_F(SystemSettings, PeriodSettingsOfTheWorkstation) {
    qz::testing::TempDir dir;
    const QString ini = QString::fromStdString((dir.path() / "SystemSet.ini").string());
    const DefaultPeriodSetting fresh = LoadPeriodSettings(ini);
    EXPECT_EQ(fresh.itemIndex, 0);
    EXPECT_EQ(fresh.day, 1);
    EXPECT_EQ(fresh.kjqj, 1);
    SavePeriodSettings(ini, {3, 7, 26});
    const DefaultPeriodSetting back = LoadPeriodSettings(ini);
    EXPECT_EQ(back.itemIndex, 3);
    EXPECT_EQ(back.day, 7);
    EXPECT_EQ(back.kjqj, 26);
}

// --- Passwords ---

TEST_F(AdminModels, PasswordChangesGoThroughTheServer) {
    run("insert into AppUser (ID, uCode, uName, gID, gName) values (2, 'li', '李四', '(1)', '仓管组')");
    SetUserPassword(data_->cn, QStringLiteral("li"), QStringLiteral("first"));
    EXPECT_TRUE(UsersWithPassword(data_->cn).contains(QStringLiteral("LI")));
    EXPECT_THROW(SetUserPassword(data_->cn, QStringLiteral("nobody"), QStringLiteral("x")), std::exception);

    wire::RemoteConnection li;
    li.setHost("127.0.0.1");
    li.setPort(app_->port());
    li.open();
    li.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    ASSERT_GT(li.call("Login", {Value("li"), Value("first")}).result.asInteger(), 0);

    struct Case {
        const char *old, *fresh, *confirm;
        PasswordChangeResult result;
    } cases[] = {
        {"first", "second", "secnod", PasswordChangeResult::Mismatch},
        {"first", "", "", PasswordChangeResult::Empty},
        {"wrong", "second", "second", PasswordChangeResult::WrongOld},
        {"first", "second", "second", PasswordChangeResult::Changed},
        {"first", "third", "third", PasswordChangeResult::WrongOld},  // the second change checks the first new one
        {"second", "third", "third", PasswordChangeResult::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fresh);
        EXPECT_EQ(ChangeOwnPassword(li, QStringLiteral("li"), QString::fromLatin1(c.old), QString::fromLatin1(c.fresh),
                                    QString::fromLatin1(c.confirm)),
                  c.result);
    }
    EXPECT_EQ(PasswordChangeMessage(PasswordChangeResult::WrongOld), QStringLiteral("原口令输入错误，不能成功修改！"));
    EXPECT_EQ(PasswordChangeMessage(PasswordChangeResult::Mismatch), QStringLiteral("口令核对错误，不能成功修改！"));
    EXPECT_EQ(PasswordChangeMessage(PasswordChangeResult::Changed), QStringLiteral("口令已成功修改，请紧记！"));
    // Another user's password only through the administrator.
    EXPECT_THROW(SetUserPassword(li, QStringLiteral("SYS"), QStringLiteral("x")), std::exception);
}

}  // namespace
}  // namespace qz::client
