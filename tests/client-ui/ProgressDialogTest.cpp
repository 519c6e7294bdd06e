/*
 * Tests the progress dialog and the wait message through their global pointers. dlgProgress is
 * created and deleted for each test, and Tag, Closable and StepIt decide how Cancel and the
 * progress bar behave. The wait message is reached only through ShowWaitMsg, HideWaitMsg and
 * FrmMsgdlg: a second show reuses the open window, and hiding or closing it frees the window and
 * clears FrmMsgdlg.
 */
#include "client/ui/DlgProgress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <vector>

#include "client/ui/WaitMsg.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::flushDeletes;

class ProgressDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    // The test writes the global dlgProgress directly. Deleting it also clears the variable, as
    // FreeingClearsTheVariable checks, so TearDown deletes a null pointer after that test.
    void SetUp() override { dlgProgress = new TdlgProgress; }
    void TearDown() override { delete dlgProgress; }
};

TEST_F(ProgressDialogTest, HasItsTexts) {
    EXPECT_EQ(dlgProgress->windowTitle(), "请稍候...");
    EXPECT_EQ(dlgProgress->btnCancel->text(), "取消(&C)");
    EXPECT_EQ(dlgProgress->MessageText->objectName(), "MessageText");
    EXPECT_EQ(dlgProgress->ProgressBar->objectName(), "ProgressBar");
    EXPECT_EQ(dlgProgress->btnCancel->objectName(), "btnCancel");
    EXPECT_TRUE(dlgProgress->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dlgProgress->windowFlags() & Qt::WindowCloseButtonHint);
}

// show resets the bar value, Tag and Closable, so nothing carries over from an earlier run.
TEST_F(ProgressDialogTest, ShowingStartsAfresh) {
    dlgProgress->ProgressBar->setRange(0, 10);
    dlgProgress->ProgressBar->setValue(7);
    dlgProgress->Tag = 1;
    dlgProgress->Closable = true;
    dlgProgress->show();
    EXPECT_EQ(dlgProgress->ProgressBar->value(), 0);
    EXPECT_EQ(dlgProgress->Tag, 0);
    EXPECT_FALSE(dlgProgress->Closable);
}

// Tag 1 records a cancel request; while Closable is false the dialog stays visible, so the running
// work can stop on its own.
TEST_F(ProgressDialogTest, CancelBeforeClosableOnlyAsksToStop) {
    dlgProgress->show();
    dlgProgress->btnCancel->click();
    EXPECT_EQ(dlgProgress->Tag, 1);
    EXPECT_TRUE(dlgProgress->isVisible());
}

TEST_F(ProgressDialogTest, CancelWhenClosableClosesTheDialog) {
    dlgProgress->show();
    dlgProgress->Closable = true;
    dlgProgress->btnCancel->click();
    EXPECT_EQ(dlgProgress->Tag, 1);
    EXPECT_FALSE(dlgProgress->isVisible());
}

// The message shows one statement of a restore after another: a long one must not widen the
// dialog past the screen, where its cancel button could no longer be reached.
TEST_F(ProgressDialogTest, ALongMessageKeepsTheDialogsSize) {
    dlgProgress->MessageText->setText(QStringLiteral("正在处理"));
    dlgProgress->show();
    QApplication::processEvents();
    const QSize size = dlgProgress->size();
    // A 2000-character statement must leave the dialog's size unchanged and keep the cancel button
    // inside its rect.
    dlgProgress->MessageText->setText(QStringLiteral("insert into CGSHZB(ID,DJBH,RQ) values ") + QString(2000, u'x'));
    QApplication::processEvents();
    EXPECT_EQ(dlgProgress->size(), size);
    EXPECT_TRUE(dlgProgress->rect().contains(dlgProgress->btnCancel->geometry()));
}

TEST_F(ProgressDialogTest, EscDoesNotDismissIt) {
    dlgProgress->show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dlgProgress, &esc);
    EXPECT_TRUE(dlgProgress->isVisible());
    EXPECT_EQ(dlgProgress->Tag, 0);
}

// With range 0..3, StepIt gives 1, 2, 3 and then wraps to 0 instead of going past the maximum.
TEST_F(ProgressDialogTest, StepsWrapPastTheMaximum) {
    dlgProgress->show();
    dlgProgress->ProgressBar->setRange(0, 3);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        dlgProgress->StepIt();
        seen.push_back(dlgProgress->ProgressBar->value());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(ProgressDialogTest, FreeingClearsTheVariable) {
    delete dlgProgress;
    EXPECT_EQ(dlgProgress, nullptr);
    // Deleting a different instance must not clear the variable, which still holds the one
    // assigned to it.
    auto* other = new TdlgProgress;  // not the one in the variable
    dlgProgress = new TdlgProgress;
    TdlgProgress* current = dlgProgress;
    delete other;
    EXPECT_EQ(dlgProgress, current);
}

class WaitMsgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }
    void TearDown() override {
        HideWaitMsg();
        // flushDeletes runs deferred deletions, so a closed message is gone before the next test
        // counts windows.
        flushDeletes();
    }
    // Counts top-level TFrmMsgdlg windows; these tests expect at most one.
    static int openMessages() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<TFrmMsgdlg*>(w) != nullptr;
        return n;
    }
};

TEST_F(WaitMsgTest, ASecondCallReplacesTheTextAndOneHideEndsIt) {
    ShowWaitMsg(QStringLiteral("正在备份数据..."));
    TFrmMsgdlg* first = FrmMsgdlg();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    ShowWaitMsg(QStringLiteral("正在压缩数据库..."));
    EXPECT_EQ(FrmMsgdlg(), first);
    EXPECT_EQ(first->lblInfo->text(), "正在压缩数据库...");
    EXPECT_EQ(openMessages(), 1);

    HideWaitMsg();
    EXPECT_EQ(FrmMsgdlg(), nullptr);
    EXPECT_EQ(openMessages(), 0);
    // With nothing shown, a second hide must do nothing.
    HideWaitMsg();  // nothing left to hide
}

TEST_F(WaitMsgTest, ClosingTheMessageFreesIt) {
    ShowWaitMsg(QStringLiteral("请稍候"));
    // Closing frees the window once deferred deletes run, after which FrmMsgdlg returns null; a
    // later show creates a new window.
    FrmMsgdlg()->close();
    flushDeletes();
    EXPECT_EQ(FrmMsgdlg(), nullptr);
    EXPECT_EQ(openMessages(), 0);
    ShowWaitMsg(QStringLiteral("请稍候"));
    EXPECT_NE(FrmMsgdlg(), nullptr);
}

TEST_F(WaitMsgTest, IsABorderlessWindowOnTop) {
    ShowWaitMsg(QStringLiteral("请稍候"));
    TFrmMsgdlg* m = FrmMsgdlg();
    EXPECT_TRUE(m->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(m->windowFlags() & Qt::WindowStaysOnTopHint);
    // The contents are 312×65, the label sits at 88,24 within them, and its font is bold at 19
    // pixels.
    EXPECT_EQ(m->contentsRect().size(), QSize(312, 65));
    EXPECT_EQ(m->lblInfo->pos() - m->contentsRect().topLeft(), QPoint(88, 24));
    EXPECT_TRUE(m->lblInfo->font().bold());
    EXPECT_EQ(m->lblInfo->font().pixelSize(), 19);
}

}  // namespace
}  // namespace qz::client
