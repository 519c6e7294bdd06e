// Every function a user can start — each row of the command table, each frame of the navigation
// page, each quick-launch button — opens a real window or dialog with its Chinese title, or says
// "该功能尚未提供", in the program as assembled. Catches a menu item that does nothing and says
// nothing, and a window key that no window answers.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>

#include <set>

#include "ProgramFixture.h"
#include "client/shell/Commands.h"
#include "client/shell/MDIClientUnit.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client::testing {
namespace {

// Windows another part of the work delivers; until they are registered their items say so.
const std::set<QString> kAnalysisWindows = {"TFrm_Static_Month", "TFrmRptModal_Tu", "TFrmRptStatic_Price",
                                            "TFrmStatic_Structure", "TFrmRptModal_Tu_Rs"};

class ReachableWindows : public ProgramFixture {
protected:
    // Runs the function; true when a titled window or dialog came up or the user was told it is
    // not provided (only for the windows still to come).
    void expectOpens(const QString& name, const std::function<RunResult()>& start) {
        SCOPED_TRACE(name.toStdString());
        closeChildren(true);
        messages.shown.clear();
        modalTitles.clear();
        const RunResult r = start();
        QApplication::processEvents();
        const Command* handler = r.handler;
        const QString key = handler ? handler->WindowKey() : QString();
        if (r.status == RunStatus::NotRegistered || r.status == RunStatus::NoHandler) {
            EXPECT_EQ(messages.shown, QStringList{QStringLiteral("该功能尚未提供")});
            EXPECT_TRUE(kAnalysisWindows.count(key)) << "only the analyses may still be missing, not " << key.toStdString();
            return;
        }
        ASSERT_EQ(r.status, RunStatus::Done) << RunStatusName(r.status) << " " << r.error.toStdString();
        QStringList titles = modalTitles;
        if (r.window) titles << r.window->windowTitle();
        for (QMdiSubWindow* frame : main_->MdiArea()->subWindowList())
            if (frame->widget() && frame->widget()->objectName() != QLatin1String("frmMDIClient"))
                titles << frame->widget()->windowTitle();
        titles << messages.shown;
        ASSERT_FALSE(titles.isEmpty()) << "something comes up";
        for (const QString& t : titles) EXPECT_TRUE(chineseTitle(t)) << "a title the user reads: " << t.toStdString();
    }
};

TEST_F(ReachableWindows, EveryCommandOfTheTable) {
    int ran = 0;
    for (const Command& c : CommandTable()) {
        const Command& handler = HandlerOf(c);
        // Leaving the program ends the test's program; the home page opens the user's browser.
        if (c.kind == CommandKind::Submenu || c.kind == CommandKind::Inert || handler.action == CommandAction::Exit ||
            handler.action == CommandAction::OpenHomePage)
            continue;
        expectOpens(c.Name(), [&] { return main_->runCommand(c.Name()); });
        ++ran;
    }
    EXPECT_GT(ran, 100);
}

TEST_F(ReachableWindows, EveryFrameOfTheNavigationPage) {
    auto* page = main_->findChild<TfrmMDIClient*>();
    ASSERT_NE(page, nullptr) << "the program opens the navigation page";
    const QList<TNavigationFrame*> frames = page->findChildren<TNavigationFrame*>();
    ASSERT_FALSE(frames.isEmpty());
    for (TNavigationFrame* frame : frames) {
        const QString name = frame->objectName();
        expectOpens(name, [&] { return main_->RunCommandByControl(name); });
    }
}

TEST_F(ReachableWindows, EveryQuickLaunchButton) {
    QStringList names;
    for (QAction* a : main_->QuickBar()->actions())
        if (!a->objectName().isEmpty() && a->objectName() != QLatin1String(kExitButtonName)) names << a->objectName();
    ASSERT_FALSE(names.isEmpty()) << "SYS has quick-launch buttons";
    for (const QString& name : names) expectOpens(name, [&] { return main_->RunCommandByControl(name); });
}

}  // namespace
}  // namespace qz::client::testing
