// The account-set windows offscreen: texts and component names, the checks of the new-set and
// rename dialogs, and the start-up window's focus, keys and double click over a server.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <optional>

#include "client-shell/ClientHomeFixture.h"
#include "client/ui/DBGrid.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/shell/DeleteZTPassword.h"
#include "client/shell/EditZTUnit.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/NewZTUnit.h"
#include "client/shell/ZTLogin.h"
#include "client/shell/ZTManager.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::MessageCapture;
using qz::testing::ensureApplication;

// Sends a key press only, with no release, directly and synchronously to target. The focus checks
// that follow therefore see the result at once.
void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// --- New set and rename dialogs ------------------------------------------------------------

TEST(AccountSetDialogs, NewSetEntriesAreChecked) {
    // refusal is the message expected back, and std::nullopt means the entries are accepted.
    struct Case {
        const char *no, *name;
        std::optional<QString> refusal;
    };
    // The number is checked before the name, so two empty fields give the number's message. Blank
    // " " entries are accepted, so the check does not trim.
    const std::vector<Case> cases{{"", "", QStringLiteral("帐套代码不能为空")},
                                  {"", "名称", QStringLiteral("帐套代码不能为空")},
                                  {"003", "", QStringLiteral("帐套名称不能为空")},
                                  {"003", "名称", std::nullopt},
                                  {" ", " ", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(CheckNewAccountSet({QString::fromUtf8(c.no), QString::fromUtf8(c.name), QString()}), c.refusal)
            << c.no << "/" << c.name;
    EXPECT_EQ(CheckAccountName(QString()), QStringLiteral("帐套名称不能为空"));
    EXPECT_EQ(CheckAccountName(QStringLiteral("x")), std::nullopt);
}

TEST(AccountSetDialogs, NewSetDialogTextsAndItsCreateButton) {
    ensureApplication();
    TNewZTFrm dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新建帐套"));
    QStringList labels;
    // Labels are compared in component order, Label1 to Label5.
    for (QLabel* l : {dialog.Label1, dialog.Label2, dialog.Label3, dialog.Label4, dialog.Label5}) labels << l->text();
    EXPECT_EQ(labels, (QStringList{QStringLiteral("帐套代码"), QStringLiteral("帐套名称"), QStringLiteral("单位名称"),
                                   QStringLiteral("（字母或数字）"), QStringLiteral("数据库")}));
    // Where the set lives: a file of the server's unless the database server is chosen.
    QStringList engines;
    for (int i = 0; i < dialog.cbEngine->count(); ++i) engines << dialog.cbEngine->itemText(i);
    EXPECT_EQ(engines, (QStringList{QStringLiteral("服务器上的帐套文件"), QStringLiteral("数据库服务器(PostgreSQL)")}));
    EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("创建"));
    EXPECT_EQ(dialog.btnCancel->text(), QStringLiteral("取消"));
    // All three edits are limited to 50 characters.
    for (QLineEdit* e : {dialog.DBEdit1, dialog.DBEdit2, dialog.DBEdit3}) EXPECT_EQ(e->maxLength(), 50);

    // The dialog is shown so focus can move. MessageCapture records the messages in
    // messages.shown.
    dialog.show();
    MessageCapture messages;
    // With nothing entered, OK is refused with the number's message, the dialog stays open and
    // focus goes to the number edit.
    dialog.btnOk->click();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("帐套代码不能为空")});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.DBEdit1);

    dialog.DBEdit1->setText(QStringLiteral("003"));
    // Once the number is filled in, the name is checked next and focus goes to its edit.
    dialog.btnOk->click();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("帐套名称不能为空"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), dialog.DBEdit2);

    dialog.DBEdit2->setText(QStringLiteral("三号"));
    dialog.DBEdit3->setText(QStringLiteral("公司"));
    dialog.btnOk->click();
    // With every field filled, the dialog accepts without a third message.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(messages.shown.size(), 2);
    const NewAccountSet v = dialog.Values();
    EXPECT_EQ(v.AccountNo, QStringLiteral("003"));
    EXPECT_EQ(v.AccountName, QStringLiteral("三号"));
    EXPECT_EQ(v.CompanyName, QStringLiteral("公司"));
    // Index 0 of the engine box is the server file, and index 1 is the database server.
    EXPECT_EQ(v.Engine, kAccountSetFile);
    dialog.cbEngine->setCurrentIndex(1);
    EXPECT_EQ(dialog.Values().Engine, kAccountSetDatabaseServer);
    // Setting a default NewAccountSet puts the engine box back to the file.
    dialog.SetValues(NewAccountSet{});
    EXPECT_EQ(dialog.Values().Engine, kAccountSetFile);
}

TEST(AccountSetDialogs, RenameDialogRequiresAName) {
    ensureApplication();
    TEditZTFrm dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("修改帐套"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("帐套名称"));
    EXPECT_EQ(dialog.btnOk->text(), QStringLiteral("确定"));
    dialog.show();
    MessageCapture messages;
    // An empty name is refused and the dialog stays open. A name accepts it.
    dialog.btnOk->click();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("帐套名称不能为空")});
    EXPECT_TRUE(dialog.isVisible());
    dialog.DBEdit1->setText(QStringLiteral("新"));
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The dialog is shown again after accepting, so Cancel can be checked on its own, giving
    // Rejected.
    dialog.show();
    dialog.btnCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// --- Windows over a server ----------------------------------------------------------------

class AccountSetWindows : public qz::testing::ClientHomeFixture {
protected:
    // The client's config remembers set 002, and the server has sets 001 and 002, created by an
    // administrator with a password.
    void SetUp() override {
        ClientHomeFixture::SetUp();
        writeConfig(app_->port(), "ztcode=002\r\n");
        auto admin = administratorWithPassword();
        admin->call("CreateAccountSet", {Value("001"), Value("演示帐套"), Value("演示公司")});
        admin->call("CreateAccountSet", {Value("002"), Value("二号帐套"), Value("")});
        context_ = std::make_unique<TNetCardInfo>(home_);
        data_ = std::make_unique<TData>(home_);
    }
    // TData is released before the base teardown, so its connection goes before the fixture's own.
    void TearDown() override {
        data_.reset();
        ClientHomeFixture::TearDown();
    }

    std::unique_ptr<TNetCardInfo> context_;
    std::unique_ptr<TData> data_;
};

TEST_F(AccountSetWindows, StartUpWindowTextsAndItsRememberedRow) {
    // The QPointer becomes null if the window is destroyed, so later checks never touch a freed
    // object.
    QPointer<TfrmZTLogin> w = new TfrmZTLogin(*context_, *data_);
    EXPECT_EQ(w->windowTitle(), context_->VersionInfo.TitleWithVersion());
    // The start-up window has no close button, so Esc and Cancel are the ways out.
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w->btnOk->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(w->btnCancel->text(), QStringLiteral("取消(&C)"));
    EXPECT_EQ(w->DBGrid1->objectName(), QStringLiteral("DBGrid1"));
    ASSERT_EQ(w->DBGrid1->columnCount(), 2);
    EXPECT_EQ(w->DBGrid1->column(0).caption(), QStringLiteral("帐套编码"));
    EXPECT_EQ(w->DBGrid1->column(1).caption(), QStringLiteral("帐套名称"));

    // RunCreate reads the list from the server. Ready and an enabled OK show that it got one.
    w->RunCreate();
    ASSERT_TRUE(w->Ready());
    EXPECT_TRUE(w->btnOk->isEnabled());
    w->show();
    EXPECT_EQ(w->focusWidget(), w->DBGrid1);
    // The remembered number 002 is the current row once the window opens.
    EXPECT_EQ(w->Choice().cdsAccounts.fieldByName(QStringLiteral("AccountNo")).asString(), QStringLiteral("002"));

    // Enter moves on from the grid to the buttons; it does not confirm.
    press(w->DBGrid1, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->btnOk);
    // Enter on OK moves focus to Cancel. The window stays open and no set is taken into the
    // context.
    press(w->btnOk, Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->btnCancel);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(context_->CurAccountNo.isEmpty());

    // A double click on a row confirms it.
    w->Choice().cdsAccounts.first();
    const QModelIndex cell = w->DBGrid1->model()->index(0, 0);
    emit w->DBGrid1->doubleClicked(cell);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(context_->CurAccountNo, QStringLiteral("001"));
    EXPECT_EQ(context_->CurAccountName, QStringLiteral("演示帐套"));
    delete w;
}

// A user who wants to stop at the account-set window presses Esc, as in the windows before it.
TEST_F(AccountSetWindows, EscapeClosesTheStartUpWindowWithoutAChoice) {
    // Esc on the grid hides the window with Rejected and takes no set.
    TfrmZTLogin w(*context_, *data_);
    w.RunCreate();
    w.show();
    press(w.DBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(context_->CurAccountNo.isEmpty());
}

TEST_F(AccountSetWindows, StartUpWindowWithoutAServerDisablesOk) {
    // The server is stopped before the window is built, so RunCreate fails. It shows exactly one
    // message and leaves OK disabled.
    app_->stop();
    MessageCapture messages;
    TfrmZTLogin w(*context_, *data_);
    w.RunCreate();
    EXPECT_FALSE(w.Ready());
    EXPECT_FALSE(w.btnOk->isEnabled());
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(AccountSetWindows, ManagerWindowTextsAndMenu) {
    // Connects to set 001 and logs in as SYS, then gives SYS the password the manager requires.
    data_->cn.open();
    data_->cn.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    data_->cn.call("Login", {Value("SYS"), Value("")});
    // Only an administrator with a password manages sets; the window asks the server first.
    data_->cn.call("SetPassword", {Value("SYS"), Value(""), Value("pw")});
    QPointer<TfrmZTManager> w = new TfrmZTManager(*context_, *data_);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("帐套管理"));
    EXPECT_EQ(w->ToolButton1->text(), QStringLiteral("帐套管理"));
    EXPECT_EQ(w->ToolButton1->menu(), w->PopupMenu1);
    QStringList items;
    // Each menu item is compared as objectName=text, in menu order.
    for (QAction* a : w->PopupMenu1->actions()) items << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("MenuNew=新建帐套..."), QStringLiteral("MenuDelete=删除帐套...."),
                                  QStringLiteral("MenuModify=修改帐套名称....")}));
    EXPECT_EQ(w->btnOk->text(), QStringLiteral("关闭(&O)"));
    EXPECT_EQ(w->DBGrid1->column(0).caption(), QStringLiteral("帐套编码"));

    w->show();
    // Both sets are listed, the first row is current and the grid has focus.
    EXPECT_EQ(w->Manager().cdsAccounts.recordCount(), 2);
    EXPECT_EQ(w->Manager().cdsAccounts.recNo(), 1);
    EXPECT_EQ(w->focusWidget(), w->DBGrid1);

    // The menu runs the flows: here the new-set dialog, answered with Cancel.
    bool asked = false;
    // Replaces the new-set dialog with a stub that answers Cancel, so triggering the menu only
    // proves the flow reached the question.
    w->Manager().askNewAccountSet = [&](NewAccountSet&) {
        asked = true;
        return false;
    };
    w->MenuNew->trigger();
    EXPECT_TRUE(asked);

    w->btnOk->click();
    // OK closes the window. The QPointer check keeps this valid whether or not the window is
    // destroyed on closing.
    EXPECT_FALSE(w && w->isVisible());
    delete w;
}

// Deleting a set whose SYS has a password was refused on every try ("删除帐套需要该帐套系统管理员
// (SYS)的密码…"): the window asks that password, masked, and sends it; the server's refusal of a
// wrong one reaches the user and the set stays; 取消 sends nothing.
TEST_F(AccountSetWindows, DeletingASetAsksForItsOwnAdministratorsPassword) {
    {
        // Gives set 002's own SYS the password p2. The scope ends this connection, since a set
        // another connection has open is not deleted.
        auto owner = login("XeuS.datas", "002");
        ASSERT_EQ(owner->call("SetPassword", {Value("SYS"), Value(""), Value("p2")}).result.asInteger(), 1);
    }
    data_->cn.open();
    // Sets are deleted by a SYS who has a password (administratorWithPassword's, of set 000).
    data_->cn.call("ConnectAct", {Value(0), Value(""), Value("000"), Value(""), Value("")});
    ASSERT_GT(data_->cn.call("Login", {Value("SYS"), Value("pw")}).result.asInteger(), 0);
    // The context's set is 000, so 002 is not the set in use and the manager goes on to ask.
    context_->CurAccountNo = QStringLiteral("000");
    QPointer<TfrmZTManager> w = new TfrmZTManager(*context_, *data_);
    w->show();
    struct Try {
        std::optional<QString> typed;  // none: 取消
        QString refusal;
        bool deleted;
    };
    // The tries run in order: Cancel, then a wrong password, then the right one. Only the last
    // deletes, so it must come last.
    const Try tries[] = {
        {std::nullopt, QString(), false},
        {QStringLiteral("p1"), QStringLiteral("删除帐套需要该帐套系统管理员(SYS)的密码，密码不正确！"), false},
        {QStringLiteral("p2"), QString(), true},
    };
    // The set's database file. Whether it exists shows whether the set was deleted.
    const auto file = root_ / "data" / "002" / "QzData.mdb";
    for (const Try& t : tries) {
        SCOPED_TRACE(t.typed.value_or(QStringLiteral("取消")).toStdString());
        // The row is found again before each try, since the cursor may have moved.
        ASSERT_TRUE(w->Manager().cdsAccounts.locate(QStringLiteral("AccountNo"), {Value("002")}));
        MessageCapture messages;  // the question is answered with OK
        QString title, label;
        bool masked = false;
        // The zero timer fires from inside the modal password dialog's event loop and answers it.
        // If no such dialog is active it does nothing, and the text checks below fail.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TDeleteZTPasswordFrm*>(QApplication::activeModalWidget());
            if (!dialog) return;
            title = dialog->windowTitle();
            label = dialog->Label1->text();
            masked = dialog->Edit1->echoMode() == QLineEdit::Password;
            // A missing typed value clicks Cancel, and nothing is sent.
            if (!t.typed) return dialog->btnCancel->click();
            dialog->Edit1->setText(*t.typed);
            dialog->btnOk->click();
        });
        // Triggering the menu returns only after the question and the password dialog are done.
        // processEvents flushes what is left.
        w->MenuDelete->trigger();
        QApplication::processEvents();
        EXPECT_EQ(title, QStringLiteral("删除帐套"));
        EXPECT_EQ(label, QStringLiteral("请输入<二号帐套>帐套系统管理员(SYS)的密码："));
        EXPECT_TRUE(masked);
        QStringList expected{QStringLiteral("真的要删除<二号帐套>帐套吗？")};
        // A refusal is expected right after the confirmation question, as a second message.
        if (!t.refusal.isEmpty()) expected << t.refusal;
        EXPECT_EQ(messages.shown, expected);
        EXPECT_EQ(std::filesystem::exists(file), !t.deleted);
        // After a successful delete, only one row remains in the manager's list.
        EXPECT_EQ(w->Manager().cdsAccounts.recordCount(), t.deleted ? 1 : 2);
    }
    delete w;
}

}  // namespace
}  // namespace qz::client
