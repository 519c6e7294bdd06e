/*
 * Drives the server's main window, built with a tray shell that reports success and a command log.
 * It checks the controls' names and captions and that logged statements reach the memo newest
 * first. It also checks that the buttons toggle stay-on-top and the second panel, and that the
 * tray double-click and the close menu behave. A last test, built without a shell, checks what is
 * logged when no system tray exists.
 */
#include "server/Mains.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QToolButton>

#include <string>
#include <thread>
#include <vector>

#include "support/TestApplication.h"

namespace qz::server {
namespace {

using qz::testing::ensureApplication;

// Its notify reports success for every request, so the form takes its tray icon as added.
struct NullShell : TrayShell {
    bool notify(Request, const TrayIconData&) override { return true; }
};

// Each test gets a fresh form bound to the fixture's log; log is declared before form, so form is
// destroyed first.
class MainsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        form = std::make_unique<TfrmMains>(log, std::make_unique<NullShell>());
    }
    // A missing child is recorded as a failure without stopping the test, so a caller that
    // dereferences the result should check it first, as the caption loop does.
    template <class T>
    T* child(const char* name) {
        T* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString memo() { return child<QPlainTextEdit>("Memo1")->toPlainText(); }

    CommandLog log;
    std::unique_ptr<TfrmMains> form;
};

TEST_F(MainsTest, ControlsCarryTheirNamesAndCaptions) {
    EXPECT_EQ(form->windowTitle(), "Main");
    EXPECT_EQ(form->size(), QSize(600, 369));
    EXPECT_FALSE(form->isVisible());

    struct Caption {
        const char* name;
        QString text;
    };
    const Caption captions[] = {
        {"CheckBox1", QStringLiteral("置顶")},
        {"SpeedButton1", QStringLiteral("删除")},
        {"SpeedButton2", QStringLiteral("其他消息")},
    };
    for (const Caption& c : captions) {
        auto* button = child<QAbstractButton>(c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.text) << c.name;
        // Every captioned button must sit on Panel1.
        EXPECT_EQ(button->parentWidget(), child<QWidget>("Panel1")) << c.name;
    }
    for (const char* name : {"Memo1", "Memo2"})
        EXPECT_EQ(child<QPlainTextEdit>(name)->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << name;
    EXPECT_NE(child<QSplitter>("Splitter1"), nullptr);
    // Panel2 starts hidden, so the first SpeedButton2 click shows it.
    EXPECT_TRUE(child<QWidget>("Panel2")->isHidden());
    EXPECT_EQ(child<QPlainTextEdit>("Memo2")->parentWidget(), child<QWidget>("Panel2"));

    auto* popIcon = child<QMenu>("PopIcon");
    const QList<QAction*> items = popIcon->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->objectName(), "menuClose");
    EXPECT_EQ(items[0]->text(), QStringLiteral("关闭服务器"));

    TantTaskbarIcon& tbi = form->taskbarIcon();
    EXPECT_EQ(tbi.objectName(), "tbiTest");
    EXPECT_EQ(tbi.hint(), QStringLiteral("澜汀服务器"));
    EXPECT_EQ(tbi.popupMenu(), popIcon);
    EXPECT_TRUE(tbi.enabled());
    EXPECT_TRUE(tbi.visible());
}

TEST_F(MainsTest, LogReachesTheMemoNewestFirstAndDeleteEmptiesIt) {
    // Entries made off the GUI thread show in the memo only after processEvents runs.
    std::thread connection([this] {
        log.check("select * from Act_QZSys");
        log.check("update HP");
    });
    connection.join();
    QCoreApplication::processEvents();
    // Newest first, each entry followed by a blank line; the update is marked "Not Execute:" while
    // the select is not.
    EXPECT_EQ(memo(), "Not Execute: update HP\n\nselect * from Act_QZSys\n\n");

    // A full memo.
    for (int i = 0; i < 1000; ++i) log.check("select " + std::to_string(i) + " from HP");
    QCoreApplication::processEvents();
    EXPECT_TRUE(memo().startsWith("select 999 from HP\n\n"));
    // The memo mirrors the log's whole text, whose line ends are \r\n where the memo has \n.
    EXPECT_EQ(memo(), QString::fromStdString(log.text()).remove('\r'));

    // Delete clears the log as well as the memo; the processEvents after it checks that no pending
    // update refills the memo.
    child<QToolButton>("SpeedButton1")->click();
    EXPECT_EQ(memo(), "");
    EXPECT_EQ(log.text(), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(memo(), "") << "no older text comes back";

    log.check("select 1");
    QCoreApplication::processEvents();
    EXPECT_EQ(memo(), "select 1\n\n");
}

TEST_F(MainsTest, ButtonsToggleStayOnTopAndTheOtherPanel) {
    auto* onTop = child<QCheckBox>("CheckBox1");
    auto* panel2 = child<QWidget>("Panel2");
    // Starting from unticked and hidden, each pass flips both, so Panel2 is shown exactly when the
    // box is ticked.
    for (bool ticked : {true, false, true}) {
        onTop->click();
        EXPECT_EQ(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), ticked);
        child<QToolButton>("SpeedButton2")->click();
        EXPECT_EQ(panel2->isHidden(), !ticked);
    }
}

TEST_F(MainsTest, DoubleClickShowsTheWindowAndCloseEndsTheProgram) {
    // The tray message is handed straight to the icon, so no real tray is needed.
    form->taskbarIcon().handleTrayMessage(TantTaskbarIcon::WM_LBUTTONDBLCLK);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());

    bool closed = false;
    QObject::connect(form.get(), &TfrmMains::closed, [&closed] { closed = true; });
    child<QAction>("menuClose")->trigger();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(form->isVisible());
}

TEST(MainsWithoutTray, FailureToShowTheIconIsLoggedAndTheWindowShown) {
    ensureApplication();
    // Only without a tray can adding the icon fail; with one, this path cannot be reached.
    if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "a system tray is available";
    CommandLog log;
    TfrmMains form(log);
    EXPECT_EQ(log.text(), "tbiTest.AddToTaskbar failed\r\n\r\n");
    EXPECT_TRUE(form.isVisible());
}

}  // namespace
}  // namespace qz::server
