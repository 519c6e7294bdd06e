// The administration windows against a server in process, opened by their form keys: the way a
// firm sets up a clerk (SYS makes a group with limited rights and a user in it, the clerk logs in
// and his menu offers only what his group allows), the users list and its administrator rules,
// the password dialog, the category page following the group shown, and the settings window.
// Each window is also drawn to /tmp/qz-admin-<name>.png to be looked at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <deque>
#include <functional>

#include "client-shell/ClientHomeFixture.h"
#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/DatePresets.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/shell/AdminWindows.h"
#include "client/shell/Login.h"
#include "client/shell/Main.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/Popedom.h"
#include "client/shell/PopedomModel.h"
#include "client/shell/SysPassword.h"
#include "client/shell/SysUser.h"
#include "client/shell/SysUserEdit.h"
#include "client/shell/SystemSet.h"
#include "client/shell/UserGroupEdit.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::MessageCapture;

// Saves a picture of the widget as it is currently rendered to a PNG under /tmp, named after the
// given key; no test reads the file back.
void drawTo(QWidget& w, const char* name) {
    w.grab().save(QStringLiteral("/tmp/qz-admin-%1.png").arg(QLatin1String(name)));
}

// Fixture shared by the tests: a server session logged in as SYS, the Data and Global pointers set
// to objects the fixture owns, the administration windows registered, and every modal dialog
// driven by a queue of scripted steps instead of a real event loop.
class AdminWindows : public qz::testing::ClientHomeFixture {
protected:
    // Order matters: ConnectAct must return 0 and Login a positive value before Data and Global
    // are pointed at the new objects, and the rights of user 1 are loaded through the Tmp dataset
    // before any window is opened.
    void SetUp() override {
        ClientHomeFixture::SetUp();
        data_ = std::make_unique<TData>(home_);
        data_->cn.open();
        ASSERT_EQ(data_->cn.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
        ASSERT_GT(data_->cn.call("Login", {Value("SYS"), Value("")}).result.asInteger(), 0);
        Data = data_.get();
        global_ = std::make_unique<TGlobal>();
        Global = global_.get();
        ASSERT_TRUE(global_->Right.LoadUser(1, data_->dataSet(QStringLiteral("Tmp"))));
        RegisterAdministrationWindows();
        // The runner stands in for exec on every dialog opened during a test: it shows the dialog,
        // hands it to the oldest queued step if there is one, and rejects it if it is still open
        // afterwards, so a dialog with no step closes at once as cancelled. The runner it replaces
        // is kept in previous_ and put back in TearDown.
        previous_ = SetModalRunner([this](QDialog& d) {
            d.show();
            // The QPointer turns null if the step deletes the dialog, and the runner then reports
            // Rejected without touching the freed object.
            QPointer<QDialog> alive(&d);
            if (!steps_.empty()) {
                // Steps are taken front first, one per dialog, so they must be queued in the order
                // the code under test opens its dialogs.
                auto step = std::move(steps_.front());
                steps_.pop_front();
                step(d);
            }
            if (alive && d.isVisible()) d.done(QDialog::Rejected);
            return alive ? d.result() : int(QDialog::Rejected);
        });
    }

    // Undoes SetUp in reverse: windows still alive are deleted (the QPointer skips any already
    // destroyed, such as a closed window), deferred deletions are flushed while Data and Global
    // still point at live objects, then the runner is restored and each global is cleared before
    // the object it points to is destroyed.
    void TearDown() override {
        for (QPointer<QWidget>& w : windows_)
            if (w) delete w.data();
        qz::testing::flushDeletes();
        SetModalRunner(std::move(previous_));
        Global = nullptr;
        global_.reset();
        Data = nullptr;
        data_.reset();
        ClientHomeFixture::TearDown();
    }

    template <class Window>
    Window* openWindow(const char* key) {
        // A key the registry does not know, or a window of another class, fails the expectation
        // and returns null, so callers ASSERT on the result.
        auto* w = dynamic_cast<Window*>(WindowRegistry::global().create(QString::fromLatin1(key)));
        EXPECT_NE(w, nullptr) << key;
        if (!w) return nullptr;
        // The window is tracked for TearDown before RunCreate, so it is deleted even if a later
        // step fails; the static_cast relies on every registered window deriving from TFrmRoot.
        windows_.emplace_back(w);
        auto* root = static_cast<TFrmRoot*>(w);
        root->RunCreate();
        root->show();
        return w;
    }

    // Runs a query through a throwaway dataset on the fixture's connection via the pTmp provider
    // and flattens it to one string per row, fields joined by ':' in column order; a row of 1, a
    // group name and 1 becomes "1:name:1", and an empty result gives an empty list.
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
    // An ASSERT inside a void helper only returns from the helper, so a failed statement is
    // reported but the calling test carries on.
    void run(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        ASSERT_TRUE(ExecSQLOnDataSet(sql, tmp)) << lastSqlError().toStdString();
    }

    // Walks every item of the tree depth first, matching column 0 exactly; the first match wins
    // and null means no item has that text.
    static QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& text) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text) return *it;
        return nullptr;
    }

    // Queues the script for the next modal dialog. The wrapper checks the dialog's real class
    // first, so an unexpected dialog fails with its class name instead of being driven as the
    // wrong type; fn is captured by value because it runs after step returns.
    template <class Dialog>
    void step(std::function<void(Dialog&)> fn) {
        steps_.push_back([fn](QDialog& d) {
            auto* dialog = dynamic_cast<Dialog*>(&d);
            ASSERT_NE(dialog, nullptr) << "another dialog came: " << d.metaObject()->className();
            fn(*dialog);
        });
    }

    // data_ owns the session Data points at, windows_ holds weak pointers so TearDown can tell
    // which windows are gone, steps_ feeds the modal runner, and previous_ is the runner to
    // restore.
    std::unique_ptr<TData> data_;
    std::unique_ptr<TGlobal> global_;
    std::vector<QPointer<QWidget>> windows_;
    std::deque<std::function<void(QDialog&)>> steps_;
    ModalRunner previous_;
};

// The way a firm sets up a clerk, through the windows: a group with two functions, a user in it
// with a password; the clerk then logs in and his menu offers what the group allows and no more.
TEST_F(AdminWindows, SysSetsUpAGroupAndAUserWhoSeesOnlyHisMenu) {
    // Captures the messages the windows show so their texts can be checked.
    MessageCapture messages;
    auto* popedom = openWindow<TfrmPopedom>("TfrmPopedom");
    ASSERT_NE(popedom, nullptr);
    EXPECT_FALSE(popedom->btnApply->isEnabled()) << "no group yet: nothing to save";

    // The step must be queued before aNew is triggered, because the group editor opens modally
    // inside trigger and takes the step then; textEdited is emitted by hand since setText alone
    // does not emit it, and the department id is set straight on the dataset field.
    step<TfrmUserGroupEdit>([](TfrmUserGroupEdit& ed) {
        ed.RzDBEdit_Name->setText(QStringLiteral("仓管组"));
        emit ed.RzDBEdit_Name->textEdited(ed.RzDBEdit_Name->text());
        ed.FDataSet->fieldByName(QStringLiteral("bmid")).setAsInteger(1);
        drawTo(ed, "group-edit");
        ed.btnOk_New->click();
    });
    // The whole step runs inside this call; afterwards the saved group is expected as ID 1 and the
    // window's FGroupID follows it.
    popedom->aNew->trigger();
    ASSERT_EQ(rows("select ID, gName, bmid from AppUserGroup"), (QStringList{QStringLiteral("1:仓管组:1")}));
    EXPECT_EQ(popedom->FGroupID, QStringLiteral("1"));

    // Tick 物品领用 and 库存总帐 in the function tree, as the user clicks them, and apply.
    for (const char* name : {"物品领用", "库存总帐"}) {
        QTreeWidgetItem* item = itemNamed(popedom->fcTreeView1, QString::fromUtf8(name));
        ASSERT_NE(item, nullptr) << name;
        item->setCheckState(0, Qt::Checked);
    }
    // Making an item current is what fills the second tree with that document's item rights.
    popedom->fcTreeView1->setCurrentItem(itemNamed(popedom->fcTreeView1, QStringLiteral("物品领用")));
    EXPECT_GT(popedom->fcTreeView2->topLevelItemCount(), 0) << "the ticked document shows its item rights";
    drawTo(*popedom, "popedom");
    popedom->btnApply->click();
    EXPECT_TRUE(messages.shown.contains(QStringLiteral("保存成功！")));
    // The saved rights are expected in FuncNodeNo order, one row per ticked function.
    EXPECT_EQ(rows("select ObjectName from Sys_GroupFuncRight where UserGroupNo=1 order by FuncNodeNo"),
              (QStringList{"mnuLl", "mnuBbCkkcHz"}));

    // The user, in that group, with a password typed by the administrator.
    auto* users = openWindow<TfrmSysUser>("TfrmSysUser");
    ASSERT_NE(users, nullptr);
    // In this step the first click, without a password, must leave the dialog open and show the
    // prompt checked below; the second click, after a password is typed, saves. gID takes the
    // parenthesised "(1)" form used by the seeded rows elsewhere.
    step<TfrmSysUserEdit>([](TfrmSysUserEdit& ed) {
        EXPECT_TRUE(ed.RzDBEdit2->isVisible()) << "the administrator sets the password";
        ed.RzDBEdit_ID->setText(QStringLiteral("li"));
        emit ed.RzDBEdit_ID->textEdited(QStringLiteral("li"));
        ed.RzDBEdit1->setText(QStringLiteral("李四"));
        emit ed.RzDBEdit1->textEdited(QStringLiteral("李四"));
        ed.FDataSet->fieldByName(QStringLiteral("gID")).setAsString(QStringLiteral("(1)"));
        ed.FDataSet->fieldByName(QStringLiteral("gName")).setAsString(QStringLiteral("仓管组"));
        ed.btnOk_New->click();
        EXPECT_TRUE(ed.isVisible()) << "a new user without a password is not saved";
        ed.RzDBEdit2->setText(QStringLiteral("Li-2024pw"));
        drawTo(ed, "user-edit");
        ed.btnOk_New->click();
    });
    // The editor opens and the whole step runs inside this trigger.
    users->aNew->trigger();
    EXPECT_TRUE(messages.shown.contains(QStringLiteral("请为新用户设置登录密码！")));
    EXPECT_EQ(rows("select uCode, uName, gID, YGID from AppUser where ID=2"),
              (QStringList{QStringLiteral("li:李四:(1):0")}))
        << "no password in the user's row";
    EXPECT_EQ(app_->context().log().text().find("Li-2024pw"), std::string::npos) << "nor in any statement";
    drawTo(*users, "users");

    // The clerk logs in on a client of his own.
    TNetCardInfo context(home_);
    context.CurAccountNo = QStringLiteral("001");
    TData clerkData(home_);
    clerkData.cn.open();
    TGlobal clerk;
    TLoginFlow flow(context, clerkData, clerk.Right);
    ASSERT_TRUE(flow.Connect());
    // A wrong password is refused, while the user code is accepted in another case than it was
    // saved in.
    EXPECT_EQ(flow.Check(QStringLiteral("li"), QStringLiteral("wrong")), LoginCheck::WrongPassword);
    ASSERT_EQ(flow.Check(QStringLiteral("LI"), QStringLiteral("Li-2024pw")), LoginCheck::Accepted);
    flow.Close(QStringLiteral("li"));

    // The main window is built on the clerk's data and rights; its menu items are then looked up
    // by name.
    TfrmMain main(clerkData, clerk, home_);
    main.SetTerminate([] {});
    main.RunCreate();
    // Besides the two ticked functions, the password, exit and stock items must be enabled
    // although the group did not tick them.
    for (const char* allowed : {"mnuLl", "mnuBbCkkcHz", "Password_mnu", "Out_mnu", "Stock_mnu"})
        EXPECT_TRUE(main.MenuItem(QString::fromLatin1(allowed))->isEnabled()) << allowed;
    for (const char* barred : {"mnuUser", "mnuPopedom", "mnuSystemSet", "mnuCgsh", "mnuHp", "mnuTl", "mnuCkdb"})
        EXPECT_FALSE(main.MenuItem(QString::fromLatin1(barred))->isEnabled()) << barred;
    // Running a barred command directly is refused too, so a disabled menu item is not the only
    // barrier.
    EXPECT_EQ(main.runCommand(QStringLiteral("mnuUser")).status, RunStatus::Denied);
    EXPECT_FALSE(main.MenuItem(QStringLiteral("mnuInitData"))->isVisible());
    drawTo(main, "clerk-main");
}

// The administrator's row is neither changed nor deleted here; only the administrator sees the
// password column, and it says who has a password, never what it is.
TEST_F(AdminWindows, UsersListKeepsTheAdministratorAndHidesPasswords) {
    MessageCapture messages;
    // The seeded user has no password, which the list is expected to show with its unset marker.
    run("insert into AppUser (ID, uCode, uName, gID, gName) values (2, 'li', '李四', '(1)', '仓管组')");
    auto* users = openWindow<TfrmSysUser>("TfrmSysUser");
    ASSERT_NE(users, nullptr);
    ClientDataSet& ds = *users->FDataSet;
    ASSERT_TRUE(ds.locate(QStringLiteral("uCode"), {Value("SYS")}));
    // Both actions are called directly on the SYS row; each must refuse with its own message, in
    // this order, and the row must remain.
    users->aModifyExecute();
    users->aDelExecute();
    EXPECT_EQ(messages.shown, (QStringList{QStringLiteral("不能修改 'SYS - 管理员' 的资料!"),
                                           QStringLiteral("不能删除 'SYS - 管理员' 的资料!")}));
    EXPECT_EQ(rows("select count(*) from AppUser where uCode='SYS'"), (QStringList{"1"}));

    // The display text is a fixed mask when a password is stored and a marker when none is, so the
    // stored value is never shown either way.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("uPassword")).displayText(), QStringLiteral("******"));
    ASSERT_TRUE(ds.locate(QStringLiteral("uCode"), {Value("li")}));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("uPassword")).displayText(), QStringLiteral("未设置"));

    // A user administrator who is not SYS: no password column, no password field.
    users->Close();
    qz::testing::flushDeletes();
    global_->Right.UserCode = QStringLiteral("li");
    auto* other = openWindow<TfrmSysUser>("TfrmSysUser");
    ASSERT_NE(other, nullptr);
    // Only columns bound to uPassword are checked, so a grid with no such column passes as well.
    for (int i = 0; i < other->DBGrid1->columnCount(); ++i)
        if (other->DBGrid1->column(i).fieldName() == QLatin1String("uPassword")) EXPECT_FALSE(other->DBGrid1->column(i).visible());
    TfrmSysUserEdit editor;
    EXPECT_FALSE(editor.PasswordShown());
}

TEST_F(AdminWindows, PasswordDialogChangesOwnPasswordThroughTheServer) {
    MessageCapture messages;
    // SYS starts with an empty password, as the fixture's Login shows. The three attempts are a
    // new password and confirmation that differ, a wrong old password, and the right old one; each
    // shows exactly one message, in that order.
    TfrmSysPassword dialog(data_->cn, QStringLiteral("SYS"));
    dialog.show();
    drawTo(dialog, "password");
    dialog.Edit1->setText(QStringLiteral(""));
    dialog.Edit2->setText(QStringLiteral("New-1"));
    dialog.Edit3->setText(QStringLiteral("New-2"));
    dialog.btnOkClick();
    dialog.Edit3->setText(QStringLiteral("New-1"));
    dialog.Edit1->setText(QStringLiteral("bad"));
    dialog.btnOkClick();
    dialog.Edit1->setText(QString());
    dialog.btnOkClick();
    EXPECT_EQ(messages.shown, (QStringList{QStringLiteral("口令核对错误，不能成功修改！"),
                                           QStringLiteral("原口令输入错误，不能成功修改！"),
                                           QStringLiteral("口令已成功修改，请紧记！")}));
    EXPECT_TRUE(dialog.Edit2->text().isEmpty()) << "nothing typed stays once it closed";
    // A fresh connection shows the change is stored on the server: Login with the new password
    // must return a positive value.
    wire::RemoteConnection again;
    again.setHost("127.0.0.1");
    again.setPort(app_->port());
    again.open();
    again.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    EXPECT_GT(again.call("Login", {Value("SYS"), Value("New-1")}).result.asInteger(), 0);
}

// Moving to another group by the keyboard (the dataset's cursor) reloads the category page for
// that group, so that a save never writes one group's bars under another.
TEST_F(AdminWindows, CategoryPageFollowsTheGroupShown) {
    MessageCapture messages;
    // Two groups share department 1, and only group 1 has a bar row, for category 12.
    for (const char* sql : {"insert into AppUserGroup (ID, gName, bmid) values (1, '仓管组', 1)",
                            "insert into AppUserGroup (ID, gName, bmid) values (2, '采购组', 1)",
                            "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (12, '药品', 0)",
                            "insert into Sys_GroupUnRight_HPLB (UserGroupNo, ItemType) values (1, 12)"})
        run(QString::fromUtf8(sql));
    auto* popedom = openWindow<TfrmPopedom>("TfrmPopedom");
    ASSERT_NE(popedom, nullptr);
    // Index 1 is the category page.
    popedom->RzPageClient->setCurrentIndex(1);
    ClientDataSet& groups = *popedom->DBGrid1->dataSet();
    groups.first();
    EXPECT_EQ(popedom->grid_HPLB->rowCount(), 1);
    drawTo(*popedom, "popedom-categories");
    // Moving the dataset cursor, not clicking the grid, must switch FGroupID and reload the page;
    // group 2 has no rows.
    groups.next();
    EXPECT_EQ(popedom->FGroupID, QStringLiteral("2"));
    EXPECT_EQ(popedom->grid_HPLB->rowCount(), 0);
    // Applying while group 2 is shown must leave group 1's row in place.
    popedom->btnApply->click();
    EXPECT_EQ(rows("select UserGroupNo, ItemType from Sys_GroupUnRight_HPLB"), (QStringList{"1:12"}));

    // Deleting the first group takes its bars along; a group in use is refused.
    groups.first();
    // Yes answers the delete confirmation.
    messages.answer = MsgAnswer::Yes;
    popedom->aDelExecute();
    EXPECT_TRUE(rows("select * from Sys_GroupUnRight_HPLB").isEmpty());
    // This user refers to group 2 in the "(2)" form; with group 1 deleted, group 2 is now first.
    run("insert into AppUser (ID, uCode, uName, gID, gName) values (2, 'li', '李四', '(2)', '采购组')");
    groups.first();
    popedom->aDelExecute();
    EXPECT_TRUE(messages.shown.contains(QStringLiteral("用户组被【用户管理】引用,不能删除！")));
    EXPECT_EQ(rows("select ID from AppUserGroup"), (QStringList{"2"}));
}

TEST_F(AdminWindows, SettingsWindowSavesTheCompanyAndTheWorkstationChoice) {
    MessageCapture messages;
    // The settings window is built directly rather than through the registry, but tracked in
    // windows_ so TearDown deletes it.
    auto* window = new TSystemSetFrm;
    windows_.emplace_back(window);
    window->RunCreate();
    window->show();
    EXPECT_EQ(window->cbAuditNum->count(), 9) << "one to nine levels";
    EXPECT_EQ(window->seUpMargin->text(), QStringLiteral("1.5"));
    window->edtCompanyName->setText(QStringLiteral("启正商贸"));
    emit window->edtCompanyName->textEdited(window->edtCompanyName->text());
    // Index 1 of the nine levels is stored as 2, as the expected row and AuditNum show.
    window->cbAuditNum->setCurrentIndex(1);
    // The margin entered becomes the first of the comma-separated page-setup values saved; the
    // others keep the values the window opened with.
    window->seUpMargin->setText(QStringLiteral("2"));
    // Button 2 of the radio group enables the day count and disables the period combo.
    window->RadioGroup1Buttons->button(2)->click();
    EXPECT_TRUE(window->seDay->isEnabled());
    EXPECT_FALSE(window->cbKJQJ->isEnabled());
    window->seDay->setValue(7);
    drawTo(*window, "settings");
    window->RzPageClient->setCurrentIndex(1);
    drawTo(*window, "settings-documents");
    // The save must show no message at all; any that appear are joined into the failure text.
    window->btnOk_NewClick();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(rows("select fCompanyName, fAuditNum, fExcelPageSetup from CompanyInfo"),
              (QStringList{QStringLiteral("启正商贸:2:2,1.5,1,1,0.5,0.5")}));
    // Under index 04 only the item matching two audit levels is expected to remain.
    EXPECT_EQ(rows("select FuncItemNo from Sys_FuncItem where IndexNo like '04%'"), (QStringList{"Auditing2"}));
    EXPECT_EQ(global_->Right.AuditNum, 2) << "the running client reads the settings again";
    const DefaultPeriodSetting period = ReadDefaultPeriodSetting();
    EXPECT_EQ(period.itemIndex, 2);
    EXPECT_EQ(period.day, 7);
}

}  // namespace
}  // namespace qz::client
