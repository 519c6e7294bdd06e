// The tool-button menus by keys, in the windows as the menu opens them: Alt+M opens the window's
// menu button (其他 of a list and a document, 操作 of a report, 图形 of a chart), and the chart
// window's 统计 runs on Alt+F. No key reached these menus: they opened by the mouse only.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ProgramFixture.h"
#include "client/business/documents/ComDczb.h"
#include "client/business/documents/ComDj.h"
#include "client/business/reports/ChartReport.h"

namespace qz::client::testing {
namespace {

class ToolMenuKeys : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        main_->show();
        QApplication::setActiveWindow(main_);
    }

    // Alt+M pressed where the window's focus is: the menu that opened (closed again at once).
    static QMenu* menuOnAltM(QWidget& window) {
        QWidget* focus = window.focusWidget() ? window.focusWidget() : &window;
        QPointer<QMenu> opened;
        QTimer::singleShot(0, [&opened] {
            opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (opened) opened->close();
        });
        QTest::keyClick(focus, Qt::Key_M, Qt::AltModifier);
        QApplication::processEvents();
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        return opened;
    }

    static QMenu* menuOf(QWidget& window, const char* button) {
        auto* b = window.findChild<QToolButton*>(QLatin1String(button));
        return b ? b->menu() : nullptr;
    }
};

TEST_F(ToolMenuKeys, AltMOpensTheWindowsToolButtonMenu) {
    const struct {
        const char* command;
        const char* button;
    } windows[] = {{"mnuJjgz", "btnOther"}, {"mnuBbCkkcHz", "btnExport"}, {"mnu_CG_Static_Chart", "btnChart"}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.command);
        closeChildren(true);
        const RunResult r = main_->runCommand(QLatin1String(w.command));
        ASSERT_NE(r.window, nullptr);
        QApplication::processEvents();
        QMenu* expected = menuOf(*r.window, w.button);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(menuOnAltM(*r.window), expected);
    }

    // A document opened from its list: 其他, where 选择单据 stands.
    closeChildren(true);
    auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QStringLiteral("mnuCgsh")).window);
    ASSERT_NE(list, nullptr);
    bool shown = false;
    modalStep = [&](QDialog& d) {
        auto* doc = dynamic_cast<TfrmComDj*>(&d);
        if (!doc) return int(QDialog::Rejected);
        shown = true;
        EXPECT_EQ(menuOnAltM(*doc), doc->btnRefer->menu());
        return int(QDialog::Rejected);
    };
    messages.answer = MsgAnswer::No;
    list->aNew->trigger();
    EXPECT_TRUE(shown);
}

// The chart window's 统计 by its letter counts at once.
TEST_F(ToolMenuKeys, TheChartWindowCountsOnItsLetter) {
    auto* chart = dynamic_cast<TFrmChartReport*>(main_->runCommand(QStringLiteral("mnu_CG_Static_Chart")).window);
    ASSERT_NE(chart, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(chart->ChartSQL().isEmpty());
    QWidget* focus = chart->focusWidget() ? chart->focusWidget() : chart;
    QTest::keyClick(focus, Qt::Key_F, Qt::AltModifier);
    QApplication::processEvents();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_FALSE(chart->ChartSQL().isEmpty()) << "Alt+F did not run 统计";
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

}  // namespace
}  // namespace qz::client::testing
