// The login window offscreen over a server in process: texts and names, the user combo, the
// messages of a refused login with the focus they leave, Enter, and what closing remembers.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "client-shell/ClientHomeFixture.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/core/SystemFunctionRightUnit.h"
#include "client/shell/Login.h"
#include "client/shell/NetCardInfo.h"
#include "common/IniFile.h"
#include "support/MessageCapture.h"

namespace qz::client {
namespace {

namespace fs = std::filesystem;

using qz::testing::MessageRequestCapture;

// Sends only a key press, with no release, through sendEvent, so the target handles it before
// press returns and the next line can already check focus or visibility.
void press(QWidget* target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

// SetUp builds the window but does not call RunCreate; tests that need a filled window call
// open(), and the refused account set test calls RunCreate itself after changing the account
// number.
class LoginWindow : public qz::testing::ClientHomeFixture {
protected:
    void SetUp() override {
        ClientHomeFixture::SetUp();
        fs::create_directories(home_ / "System");  // not the first start: no web page
        auto admin = login();
        // The user gets a lowercase password "pw", so the refused case "PW" shows that passwords
        // are compared case-sensitively, while the accepted code "U2" shows that codes are not.
        exec(*admin, "insert into AppUser(ID,uCode,uName,uPassword) values (2,'u2','李四','x')");
        admin->call("SetPassword", {Value("u2"), Value(""), Value("pw")});
        context_ = std::make_unique<TNetCardInfo>(home_);
        context_->CurAccountNo = QStringLiteral("001");
        data_ = std::make_unique<TData>(home_);
        data_->cn.open();
        // Raw new into a QPointer: when a test deletes the window, the pointer clears itself, so
        // the loops can rebuild it with if (!window_) and the delete in TearDown then does
        // nothing.
        window_ = new TfrmLogin(*context_, *data_, right_);
    }
    void TearDown() override {
        delete window_;
        data_.reset();
        ClientHomeFixture::TearDown();
    }

    // Created and shown, as start-up does.
    void open() {
        // Ready() must hold after RunCreate for account set "001", which SetUp chose.
        window_->RunCreate();
        ASSERT_TRUE(window_->Ready());
        window_->show();
    }

    std::unique_ptr<TNetCardInfo> context_;
    std::unique_ptr<TData> data_;
    TSystemFunctionRight right_;
    QPointer<TfrmLogin> window_;
};

// Runs without open(), so the texts, object names, red colour and column headers checked here are
// already in place once the window is constructed.
TEST_F(LoginWindow, TextsNamesAndTheRedLabels) {
    TfrmLogin& w = *window_;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("用户登录"));
    // Without a close button, the window is left only through Cancel or Escape, which the test on
    // cancelling covers.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    const std::vector<std::pair<QLabel*, const char*>> labels{
        {w.Label1, "用户代码:"}, {w.Label2, "登录密码:"}, {w.Label3, "初始密码为空"}, {w.Label4, "直接确定即可"}};
    for (const auto& [label, text] : labels) EXPECT_EQ(label->text(), QString::fromUtf8(text));
    for (QLabel* red : {w.Label3, w.Label4}) EXPECT_EQ(red->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(w.cbCode->objectName(), QStringLiteral("cbCode"));
    EXPECT_EQ(w.edtPassword->objectName(), QStringLiteral("edtPassword"));
    EXPECT_EQ(w.edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.btnOk->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(w.btnCancel->text(), QStringLiteral("取消(&C)"));
    // Column 0 of the combo's model holds the code and column 1 the name, matching the rows read
    // in the next test.
    const QAbstractItemModel* list = w.cbCode->model();
    EXPECT_EQ(list->headerData(0, Qt::Horizontal).toString(), QStringLiteral("用户代码"));
    EXPECT_EQ(list->headerData(1, Qt::Horizontal).toString(), QStringLiteral("用户名称"));
}

TEST_F(LoginWindow, TheComboListsTheUsersAndProposesSys) {
    open();
    const QAbstractItemModel* list = window_->cbCode->model();
    // Two rows: SYS, which the account set already holds, and u2, inserted in SetUp.
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->index(0, 0).data().toString(), QStringLiteral("SYS"));
    EXPECT_EQ(list->index(0, 1).data().toString(), QStringLiteral("管理员"));
    EXPECT_EQ(list->index(1, 0).data().toString(), QStringLiteral("u2"));
    EXPECT_EQ(window_->cbCode->currentText(), QStringLiteral("SYS"));
    EXPECT_TRUE(window_->btnOk->isEnabled());
    // Emptying the code text turns Ok off, and the proposed SYS had turned it on.
    window_->cbCode->setEditText(QString());
    EXPECT_FALSE(window_->btnOk->isEnabled());
}

TEST_F(LoginWindow, RefusedLoginsSayWhyAndKeepTheWindowOpen) {
    open();
    struct Case {
        const char *code, *password, *message;
        QWidget* focus;
    };
    const std::vector<Case> cases{
        {"nobody", "", "无效的用户代码,请重新输入!", window_->cbCode},
        {"u2", "PW", "无效的密码, 请重新输入!", window_->edtPassword},
    };
    // Each case gets its own capture, so it counts only the messages of its own click and must see
    // exactly one.
    for (const Case& c : cases) {
        MessageRequestCapture messages;
        window_->cbCode->setEditText(QString::fromLatin1(c.code));
        window_->edtPassword->setText(QString::fromLatin1(c.password));
        window_->btnOk->click();
        ASSERT_EQ(messages.shown.size(), 1u) << c.code;
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("系统登录"));
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Error);
        EXPECT_TRUE(window_->isVisible()) << c.code;
        EXPECT_EQ(window_->focusWidget(), c.focus) << c.code;
    }
    // And the user may try again.
    MessageRequestCapture messages;
    // The code is typed in uppercase: right_.UserCode then holds "u2" as stored, while
    // SysConfig.ini remembers "U2" as typed.
    window_->cbCode->setEditText(QStringLiteral("U2"));
    window_->edtPassword->setText(QStringLiteral("pw"));
    window_->btnOk->click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(window_->result(), QDialog::Accepted);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(window_->edtPassword->text().isEmpty());
    EXPECT_EQ(right_.UserCode, QStringLiteral("u2"));
    EXPECT_EQ(IniFile(home_ / "SysConfig.ini").readString("login", "user", ""), "U2");
    // The user list dataset is closed once the login is accepted.
    EXPECT_FALSE(data_->dataSet(QStringLiteral("AppUser")).active());
}

TEST_F(LoginWindow, SysWithTheEmptyInitialPasswordLogsIn) {
    open();
    MessageRequestCapture messages;
    // No edits: the proposed SYS and the empty password field are enough to log in.
    window_->btnOk->click();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(window_->result(), QDialog::Accepted);
    EXPECT_EQ(right_.UserCode, QStringLiteral("SYS"));
}

TEST_F(LoginWindow, EnterMovesFromCodeToPasswordToOk) {
    open();
    window_->cbCode->setFocus();
    // The keys go to the combo's line edit, which is the widget that holds the focus while the
    // code is typed.
    press(window_->cbCode->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(window_->focusWidget(), window_->edtPassword);
    press(window_->edtPassword, Qt::Key_Return);
    // Enter on the password field moves the focus to Ok but does not accept; the window stays open
    // and no user is set.
    EXPECT_EQ(window_->focusWidget(), window_->btnOk);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(right_.UserCode.isEmpty());
}

// A password typed at once lands in the password, hidden, when the code is remembered; without one
// the focus is on the code. The window opened on the remembered code and the password showed in
// clear there.
TEST_F(LoginWindow, ARememberedCodeOpensOnThePassword) {
    // The first pass uses the window from SetUp with "u2" remembered; each pass deletes the
    // window, so the second pass builds a new one, which reads an empty remembered code.
    for (const char* remembered : {"u2", ""}) {
        SCOPED_TRACE(remembered);
        // Written before open(), so RunCreate reads the value written here.
        IniFile ini(home_ / "SysConfig.ini");
        ini.writeString("login", "user", remembered);
        if (!window_) window_ = new TfrmLogin(*context_, *data_, right_);
        open();
        // Activation and processed events let the focus settle, so QApplication::focusWidget names
        // the widget that keyClicks then types into.
        window_->activateWindow();
        QApplication::processEvents();
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClicks(f, QStringLiteral("pw"));
        if (*remembered) {
            EXPECT_EQ(f, window_->edtPassword);
            EXPECT_EQ(window_->edtPassword->text(), "pw");
            EXPECT_EQ(window_->cbCode->currentText(), "u2");
        } else {
            EXPECT_NE(f, window_->edtPassword) << "no code remembered: the code is typed first";
            EXPECT_TRUE(window_->edtPassword->text().isEmpty());
        }
        // Cancel writes the typed code to SysConfig.ini, which the next pass overwrites before it
        // opens.
        window_->btnCancel->click();
        delete window_;
    }
}

TEST_F(LoginWindow, CancelAndEscapeStillRememberTheCode) {
    for (bool byEscape : {false, true}) {
        if (!window_) window_ = new TfrmLogin(*context_, *data_, right_);
        open();
        window_->cbCode->setEditText(byEscape ? QStringLiteral("esc") : QStringLiteral("cancel"));
        // Escape goes to the password field and must reject the dialog just as Cancel does.
        if (byEscape) press(window_->edtPassword, Qt::Key_Escape);
        else window_->btnCancel->click();
        // The QPointer would be null here if closing had destroyed the window.
        ASSERT_TRUE(window_) << "the login window is not freed on closing";
        EXPECT_EQ(window_->result(), QDialog::Rejected);
        EXPECT_FALSE(window_->isVisible());
        EXPECT_EQ(IniFile(home_ / "SysConfig.ini").readString("login", "user", ""), byEscape ? "esc" : "cancel");
        EXPECT_TRUE(right_.UserCode.isEmpty());
        delete window_;
    }
}

TEST_F(LoginWindow, ARefusedAccountSetDisablesTheWindow) {
    // With ".." the server does not open the account set, so RunCreate leaves every input and Ok
    // disabled.
    context_->CurAccountNo = QStringLiteral("..");
    window_->RunCreate();
    EXPECT_FALSE(window_->Ready());
    EXPECT_FALSE(window_->cbCode->isEnabled());
    EXPECT_FALSE(window_->edtPassword->isEnabled());
    EXPECT_FALSE(window_->btnOk->isEnabled());
}

}  // namespace
}  // namespace qz::client
