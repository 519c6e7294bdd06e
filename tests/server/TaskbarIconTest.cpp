/*
 * Tests TantTaskbarIcon against a FakeShell that records each request it gets and can be told to
 * throw or to refuse. The fixture hands the icon its own shell but keeps the shell's Log, so a
 * test can read the requests and the icon data they carried. It also names the icon "tbiTest", and
 * that name appears in the error messages. Every event callback appends a word to `events`. The
 * tests call setters and handleTrayMessage, then compare the shell log and the event list with
 * what each step should produce.
 */
#include "server/antTaskbarIcon.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TestApplication.h"

namespace qz::server {
namespace {

using qz::testing::ensureApplication;

// Records the requests; refuses or fails them on demand.
struct FakeShell : TrayShell {
    // The icon owns the FakeShell through a unique_ptr, so the state a test must read or change
    // after the handover lives in this Log, which belongs to the fixture.
    struct Log {
        std::vector<std::string> requests;
        std::vector<TrayIconData> data;
        bool fail = false;
        bool refuse = false;
    };
    explicit FakeShell(Log& log) : log_(log) {}
    // With `fail` set it throws before recording anything. With `refuse` set it records the
    // request but reports false, and ShellFailuresNameTheComponent expects a refusal to raise no
    // error.
    bool notify(Request request, const TrayIconData& data) override {
        if (log_.fail) throw std::runtime_error("shell failed");
        // Any request that is neither Add nor Modify is logged as "Delete", followed by the icon
        // id it carried.
        const char* name = request == Request::Add ? "Add" : request == Request::Modify ? "Modify" : "Delete";
        log_.requests.push_back(std::string(name) + " " + std::to_string(data.iconId));
        log_.data.push_back(data);
        return !log_.refuse;
    }
    Log& log_;
};

class TaskbarIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        // `shell` is declared before `icon`, so the Log the FakeShell refers to is built first and
        // destroyed after the icon.
        icon = std::make_unique<TantTaskbarIcon>(nullptr, std::make_unique<FakeShell>(shell));
        icon->setObjectName("tbiTest");
        // `note` builds a callback that appends one fixed word; `what` is always a string literal
        // here, so the stored pointer stays valid.
        auto note = [this](const char* what) { return [this, what](TantTaskbarIcon*) { events.push_back(what); }; };
        icon->OnClick = note("click");
        icon->OnDblClick = note("dblclick");
        icon->OnPopupMenu = note("popup");
        icon->OnShow = note("show");
        icon->OnHide = note("hide");
        // Checks that the ShiftState passed with a press carries exactly the pressed button and no
        // other.
        icon->OnMouseDown = [this](TantTaskbarIcon*, Qt::MouseButton b, TantTaskbarIcon::ShiftState s, int, int) {
            events.push_back(std::string("down ") + (b == Qt::LeftButton ? "L" : "R"));
            EXPECT_EQ(s.buttons, Qt::MouseButtons(b));
        };
        icon->OnMouseUp = [this](TantTaskbarIcon*, Qt::MouseButton b, TantTaskbarIcon::ShiftState s, int, int) {
            events.push_back(std::string("up ") + (b == Qt::LeftButton ? "L" : "R"));
            EXPECT_EQ(s.buttons, Qt::MouseButtons(b));
        };
    }

    FakeShell::Log shell;
    std::unique_ptr<TantTaskbarIcon> icon;
    std::vector<std::string> events;
};

// A 70-character hint is cut to 63 characters, and one of exactly 63 characters is kept whole. The
// Chinese case expects 63 QChars as well, so the limit counts characters, not encoded bytes.
TEST_F(TaskbarIconTest, HintKeepsItsFirst63Characters) {
    struct Case {
        QString hint;
        QString stored;
    };
    const QString latin(70, QChar('a'));
    const QString chinese = QString(70, QChar(0x6F9C));  // 澜
    const Case cases[] = {
        {latin, latin.left(63)},
        {chinese, chinese.left(63)},
        {QString(63, QChar('b')), QString(63, QChar('b'))},
        {QStringLiteral("澜汀服务器"), QStringLiteral("澜汀服务器")},
    };
    for (const Case& c : cases) {
        icon->setHint(c.hint);
        EXPECT_EQ(icon->hint(), c.stored);
        ASSERT_FALSE(shell.data.empty());
        // The cut text must also be what the last request sent to the shell carried as its tip.
        EXPECT_EQ(shell.data.back().tip, c.stored) << "the update carries the cut text";
    }
}

// While hidden, setIconID only stores the id. While shown, a new id becomes a Delete of the old id
// and an Add of the new one, firing hide and then show. Setting the same id again sends nothing.
TEST_F(TaskbarIconTest, IconIdChangeReshowsOnlyWhileShown) {
    icon->setIconID(3);  // hidden: only stored
    EXPECT_EQ(icon->iconID(), 3);
    EXPECT_TRUE(shell.requests.empty());
    EXPECT_TRUE(events.empty());

    icon->setVisible(true);
    EXPECT_EQ(shell.requests, (std::vector<std::string>{"Add 3"}));
    EXPECT_TRUE(icon->flags() & TantTaskbarIcon::NIF_ICON);
    EXPECT_EQ(shell.data.back().callbackMessage, 1025);

    shell.requests.clear();
    events.clear();
    icon->setIconID(8);
    EXPECT_EQ(shell.requests, (std::vector<std::string>{"Delete 3", "Add 8"}));
    EXPECT_EQ(events, (std::vector<std::string>{"hide", "show"}));
    EXPECT_TRUE(icon->visible());

    shell.requests.clear();
    icon->setIconID(8);  // unchanged
    EXPECT_TRUE(shell.requests.empty());
}

// Each case lists the messages fed in and the events expected. A click needs a press and a release
// in order, so a lone release gives only "up L". While disabled, each message is reported as
// unhandled and no callback runs.
TEST_F(TaskbarIconTest, MouseMessagesBecomeEvents) {
    struct Case {
        const char* name;
        bool enabled;
        std::vector<int> messages;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"click", true, {513, 514}, {"down L", "up L", "click"}},
        {"pressed elsewhere, released here", true, {514}, {"up L"}},
        {"one press, one click", true, {513, 514, 514}, {"down L", "up L", "click", "up L"}},
        {"double click", true, {515}, {"dblclick"}},
        {"right click opens the menu", true, {516, 517}, {"down R", "popup", "up R"}},
        {"other mouse messages", true, {512, 519, 520}, {}},
        {"disabled", false, {513, 514, 515, 516, 517}, {}},
    };
    // The menu lives on the stack for the whole loop; it must be visible only in the case that
    // expects "popup", and it is hidden again after every case.
    QMenu menu;
    menu.addAction("item");
    icon->setPopupMenu(&menu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        icon->setEnabled(c.enabled);
        for (int m : c.messages) EXPECT_EQ(icon->handleTrayMessage(m), c.enabled);
        EXPECT_EQ(events, c.events);
        const bool opened = std::find(c.events.begin(), c.events.end(), "popup") != c.events.end();
        EXPECT_EQ(menu.isVisible(), opened);
        menu.hide();
    }
}

// Deleting the menu clears the icon's pointer to it, so a right click afterwards raises the press
// and release events but no "popup".
TEST_F(TaskbarIconTest, FreeingThePopupMenuClearsIt) {
    auto* menu = new QMenu;
    icon->setPopupMenu(menu);
    EXPECT_EQ(icon->popupMenu(), menu);
    delete menu;
    EXPECT_EQ(icon->popupMenu(), nullptr);
    icon->handleTrayMessage(516);
    icon->handleTrayMessage(517);
    EXPECT_EQ(events, (std::vector<std::string>{"down R", "up R"}));
}

// A throwing shell turns into EantTaskbarIcon, whose text is the object name plus the operation
// that failed. The same operation against a shell that only refuses must not throw.
TEST_F(TaskbarIconTest, ShellFailuresNameTheComponent) {
    struct Case {
        const char* operation;
        std::function<void(TantTaskbarIcon&)> run;
        const char* message;
    };
    const Case cases[] = {
        {"show", [](TantTaskbarIcon& t) { t.show(); }, "tbiTest.AddToTaskbar failed"},
        {"hint", [](TantTaskbarIcon& t) { t.setHint("x"); }, "tbiTest.UpDate failed"},
        {"icon", [](TantTaskbarIcon& t) { t.setIcon(QIcon()); }, "tbiTest.UpDate failed"},
        {"hide", [](TantTaskbarIcon& t) { t.hide(); }, "tbiTest.DeleteFromTaskbar failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        shell.fail = true;
        try {
            c.run(*icon);
            ADD_FAILURE() << "no error";
        } catch (const EantTaskbarIcon& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // A shell that merely refuses raises nothing.
        shell.fail = false;
        shell.refuse = true;
        EXPECT_NO_THROW(c.run(*icon));
        shell.refuse = false;
    }
}

// The index is set before the list, and the icon is still taken from the list at that index. An
// index past the end gives a null icon, and icons are compared by cacheKey.
TEST_F(TaskbarIconTest, ImageListSuppliesTheIcon) {
    QPixmap red(16, 16), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    auto list = std::make_shared<const std::vector<QIcon>>(std::vector<QIcon>{QIcon(red), QIcon(blue)});
    icon->setImageIndex(1);
    icon->setImageList(list);
    EXPECT_EQ(icon->icon().cacheKey(), (*list)[1].cacheKey());
    icon->setImageIndex(0);
    EXPECT_EQ(icon->icon().cacheKey(), (*list)[0].cacheKey());
    // Changing the index also sends the new icon to the shell.
    EXPECT_EQ(shell.data.back().icon.cacheKey(), (*list)[0].cacheKey());
    icon->setImageIndex(5);
    EXPECT_TRUE(icon->icon().isNull());
}

}  // namespace
}  // namespace qz::server
