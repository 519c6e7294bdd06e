// 权限设置 by keyboard, inside the main window: its own menus open by their Alt letters, which the
// main window's menu bar shares (编辑(&E) and 库存管理(&E)), and Tab leads from the group list to the
// function tree. Before, the main window's menu opened and Tab stayed in the list's cells, so a
// group could be neither added nor given rights without the mouse.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QButtonGroup>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "ProgramFixture.h"
#include "client/business/documents/ComDczb.h"
#include "client/business/reports/RptModalUnit.h"
#include "client/shell/Commands.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/ComJbzl.h"
#include "client/ui/DBGrid.h"
#include "client/ui/TreeModelUnit.h"
#include "client/ui/stDBTree.h"

namespace qz::client::testing {
namespace {

class WindowKeys : public ProgramFixture {
protected:
    // The windows every menu command opens, and the record editor 增加 opens from each list of
    // master data (not the documents' lists): each is handed to `visit`.
    void visitEveryWindow(const std::function<void(QWidget&, const QString& where)>& visit) {
        for (const Command& c : CommandTable()) {
            if (c.kind == CommandKind::Submenu || c.kind == CommandKind::Inert) continue;
            const Command& handler = HandlerOf(c);
            if (handler.action == CommandAction::Exit || handler.action == CommandAction::OpenHomePage) continue;
            closeChildren(true);
            const QString name = c.Name();
            modalStep = [&visit, name](QDialog& d) {  // a window the command shows modally
                visit(d, name);
                return int(QDialog::Rejected);
            };
            QWidget* w = main_->runCommand(name).window;
            modalStep = {};
            if (!w || !w->isVisible()) continue;
            QApplication::processEvents();
            visit(*w, name);
            auto* list = dynamic_cast<TfrmComJbzl*>(w);
            if (!list || dynamic_cast<TfrmComDczb*>(w) || !list->aNew->isEnabled()) continue;
            const QString where = c.Name() + QStringLiteral(" 增加");
            modalStep = [&visit, where](QDialog& d) {
                visit(d, where);
                return int(QDialog::Rejected);
            };
            list->aNew->trigger();
            modalStep = {};
        }
        closeChildren(true);
    }
};

TEST_F(WindowKeys, AChildsOwnMenuBarWinsItsLetters) {
    const RunResult r = main_->runCommand(QStringLiteral("mnuPopedom"));
    ASSERT_EQ(r.status, RunStatus::Done);
    ASSERT_NE(r.window, nullptr);
    QMenuBar* own = nullptr;
    for (QMenuBar* bar : r.window->findChildren<QMenuBar*>()) own = bar;
    ASSERT_NE(own, nullptr);
    QWidget* focus = r.window->focusWidget() ? r.window->focusWidget() : r.window;
    focus->setFocus();
    QApplication::processEvents();

    for (const char* title : {"编辑(&E)", "文件(&F)"}) {
        QMenu* expected = nullptr;
        for (QAction* a : own->actions())
            if (a->text() == QString::fromUtf8(title)) expected = a->menu();
        ASSERT_NE(expected, nullptr) << title;
        const QChar letter = QString::fromUtf8(title).at(QString::fromUtf8(title).indexOf(u'&') + 1);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus,
                        Qt::Key(Qt::Key_A + (letter.unicode() - u'A')), Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), expected) << title << " opened another menu";
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QApplication::processEvents();
    }
}

// As the program starts: the focus in the navigation page, Alt+C opens the main menu's 采购管理.
TEST_F(WindowKeys, TheMainMenusLettersWorkFromTheNavigationPage) {
    QWidget* tree = main_->findChild<QWidget*>(QStringLiteral("fcTree_Function"));
    ASSERT_NE(tree, nullptr);
    tree->setFocus();
    QApplication::processEvents();
    QMenu* purchase = main_->Submenu(QStringLiteral("Pur_mnu"));
    ASSERT_NE(purchase, nullptr);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main_.data(), Qt::Key_C, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), purchase);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

// Enter on a document list opens its current document; Enter in the list's period (the preset's
// edit, a date) only takes what was typed. Before, Enter anywhere in the list window opened the
// document under the cursor, so a clerk who typed a period and pressed Enter got a document.
TEST_F(WindowKeys, EnterOpensTheListsDocumentOnlyFromTheList) {
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    run("insert into CGSHZB(ID,DJBH,RQ,uFlag) values (2026129001,'CS2026129001',#" + today.toStdString() + "#,0)");
    const RunResult r = main_->runCommand(QStringLiteral("mnuCgsh"));
    ASSERT_EQ(r.status, RunStatus::Done);
    auto* list = dynamic_cast<TfrmComDczb*>(r.window);
    ASSERT_NE(list, nullptr);
    list->dtpRqa->setDate(QDate::currentDate());
    list->dtpRqb->setDate(QDate::currentDate());
    list->OpenDataSet();
    ASSERT_FALSE(list->FDataSet->isEmpty());
    const QString document = QStringLiteral("采购入库单");
    for (QWidget* edit : std::initializer_list<QWidget*>{list->CombSelectedDate->lineEdit(), list->dtpRqa, list->dtpRqb}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        modalTitles.clear();
        edit->setFocus();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(modalTitles.contains(document)) << modalTitles.join(u'|').toStdString();
    }
    modalTitles.clear();
    list->DBGrid1->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(modalTitles.contains(document)) << modalTitles.join(u'|').toStdString();
}

// A list's period by keys: Tab, Shift+Tab and Enter leave a date for the next control. Before,
// they stepped through the date's year, month and day, so three presses were lost in each date.
TEST_F(WindowKeys, TabAndEnterLeaveADateForTheNextControl) {
    const RunResult r = main_->runCommand(QStringLiteral("mnuCgsh"));
    ASSERT_EQ(r.status, RunStatus::Done);
    auto* list = dynamic_cast<TfrmComDczb*>(r.window);
    ASSERT_NE(list, nullptr);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* from;
        QWidget* to;
    } steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, list->dtpRqa, list->dtpRqb},
        {Qt::Key_Backtab, Qt::ShiftModifier, list->dtpRqb, list->dtpRqa},
        {Qt::Key_Return, Qt::NoModifier, list->dtpRqa, list->dtpRqb},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        step.from->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(step.from->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        QApplication::processEvents();
        EXPECT_TRUE(step.to->hasFocus()) << "focus on " << QApplication::focusWidget()->objectName().toStdString();
    }
}

// Alt+Down in a date opens its calendar, as it opens a combo's list or a picker, in a report and
// in a document list (whose F4 is 日期设置). Qt took it for Down and stepped the year back: a
// report of the year before, the date changed without a word.
TEST_F(WindowKeys, AltDownInADateOpensItsCalendar) {
    for (const char* command : {"mnuBbGysGhHz", "mnuCgsh"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        QWidget* window = main_->runCommand(QString::fromLatin1(command)).window;
        ASSERT_NE(window, nullptr);
        auto* date = window->findChild<QDateEdit*>(QStringLiteral("dtpRqa"));
        ASSERT_NE(date, nullptr);
        date->setFocus();
        QApplication::processEvents();
        const QDate before = date->date();
        modalTitles.clear();
        QTest::keyClick(date, Qt::Key_Down, Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(date->date(), before);
        ASSERT_NE(date->calendarWidget(), nullptr);
        EXPECT_TRUE(date->calendarWidget()->isVisible()) << "the calendar is open";
        EXPECT_TRUE(modalTitles.isEmpty()) << modalTitles.join(u'|').toStdString();
        date->calendarWidget()->window()->hide();
    }
}

// A report's filter picked by keys: F4 in 仓库 opens the warehouse picker, as in the documents; Enter
// there goes on to the next filter. F4 did nothing, and the filter could be set only by the mouse.
TEST_F(WindowKeys, F4InAReportsFilterOpensItsPicker) {
    auto* report = dynamic_cast<TFrmRptModal*>(main_->runCommand(QStringLiteral("mnuBbCkkcHz")).window);
    ASSERT_NE(report, nullptr);
    auto* stock = report->findChild<QLineEdit*>(QStringLiteral("RzButtonEdit_Stock"));
    ASSERT_NE(stock, nullptr);
    stock->setFocus();
    QApplication::processEvents();
    modalTitles.clear();
    QTest::keyClick(stock, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(modalTitles.isEmpty()) << modalTitles.join(u'|').toStdString();
    EXPECT_NE(report->focusWidget(), stock) << "Enter goes on";
    stock->setFocus();
    QApplication::processEvents();
    QTest::keyClick(stock, Qt::Key_F4);
    QApplication::processEvents();
    EXPECT_EQ(modalTitles.size(), 1) << "F4 opens the picker";
}

// Every report opens with the focus on its period (or first filter), and Tab walks the period and
// the filters in turn before the grid. The filters were made after the grid, so Tab went from the
// period into the empty grid, where nothing showed the focus, and the window opened on its
// 操作 button.
TEST_F(WindowKeys, AReportOpensOnItsPeriodAndTabWalksTheFiltersBeforeTheGrid) {
    int reports = 0;
    for (const Command& c : CommandTable()) {
        if (c.kind == CommandKind::Submenu || c.kind == CommandKind::Inert) continue;
        const Command& handler = HandlerOf(c);
        if (handler.action == CommandAction::Exit || handler.action == CommandAction::OpenHomePage) continue;
        closeChildren(true);
        auto* report = dynamic_cast<TFrmRptModal*>(main_->runCommand(c.Name()).window);
        if (!report) continue;
        SCOPED_TRACE(c.Name().toStdString());
        ++reports;
        QApplication::processEvents();
        auto* panel = report->findChild<QWidget*>(QStringLiteral("Panel1"));
        auto* grid = report->findChild<QWidget*>(QStringLiteral("DBGrid1"));
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(grid, nullptr);
        QWidget* focus = report->focusWidget();
        ASSERT_NE(focus, nullptr);
        const bool hasFilters = [&] {
            for (QWidget* w : panel->findChildren<QWidget*>())
                if (w->isVisibleTo(report) && (w->focusPolicy() & Qt::TabFocus)) return true;
            return false;
        }();
        EXPECT_TRUE(hasFilters ? panel->isAncestorOf(focus) : focus == grid) << focus->objectName().toStdString();
        // Every stop before the grid is a control of the panel, and every such control is a stop.
        QStringList stops;
        for (int tab = 0; tab < 20 && focus != grid && panel->isAncestorOf(focus); ++tab) {
            const QString name = focus->objectName().isEmpty() ? focus->parentWidget()->objectName() : focus->objectName();
            if (!stops.contains(name)) stops << name;
            QTest::keyClick(focus, Qt::Key_Tab);
            QApplication::processEvents();
            focus = report->focusWidget();
        }
        EXPECT_EQ(focus, grid) << "after " << stops.join(u',').toStdString() << " came "
                               << (focus ? focus->objectName().toStdString() : std::string("nothing"));
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(report) || !(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty() ||
                w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            EXPECT_TRUE(stops.contains(w->objectName())) << w->objectName().toStdString() << " is never reached by Tab";
        }
    }
    EXPECT_GT(reports, 20);
}

// Arrow keys in every radio group of the client check the next or previous choice (收入支出类别 and
// 帐户 took a class the clerk never checked: the arrows moved the focus only).
TEST_F(WindowKeys, ArrowKeysCheckTheChoicesOfEveryRadioGroup) {
    main_->show();
    QApplication::setActiveWindow(main_);
    QStringList groups;
    visitEveryWindow([&](QWidget& w, const QString& where) {
        std::map<QObject*, QList<QRadioButton*>> byGroup;
        for (QRadioButton* r : w.findChildren<QRadioButton*>())
            if (r->isVisibleTo(&w) && r->isEnabled()) byGroup[r->group() ? static_cast<QObject*>(r->group()) : r->parent()] << r;
        for (auto& [group, radios] : byGroup) {
            if (radios.size() < 2) continue;
            std::stable_sort(radios.begin(), radios.end(), [&w](QRadioButton* a, QRadioButton* b) {
                const QPoint pa = a->mapTo(&w, QPoint()), pb = b->mapTo(&w, QPoint());
                return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
            });
            const std::string name = (where + u' ' + radios[0]->text()).toStdString();
            radios[0]->setFocus();
            QTest::keyClick(radios[0], Qt::Key_Right);
            EXPECT_TRUE(radios[1]->isChecked()) << name << ": Right checks " << radios[1]->text().toStdString();
            QTest::keyClick(radios[1], Qt::Key_Left);
            EXPECT_TRUE(radios[0]->isChecked()) << name << ": Left checks " << radios[0]->text().toStdString();
            groups << where + u':' + radios[0]->text();
        }
    });
    for (const char* expected : {"银行存款类", "收入类", "入库类"})
        EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&](const QString& g) { return g.contains(QString::fromUtf8(expected)); }))
            << expected << " among " << groups.join(u',').toStdString();
}

// A tool button's menu (其他(M)) is offered only while it holds a command: 供应商资料 and the
// documents' lists opened an empty one. A menu bar's own overflow button (Qt's, shown only while
// the bar is too narrow for its menus) is not one of the windows' buttons.
TEST_F(WindowKeys, AMenuButtonIsShownOnlyWithCommandsInIt) {
    int buttons = 0;
    QStringList hidden;
    visitEveryWindow([&](QWidget& w, const QString& where) {
        for (QToolButton* b : w.findChildren<QToolButton*>()) {
            if (!b->menu() || b->popupMode() != QToolButton::InstantPopup) continue;
            if (qobject_cast<QMenuBar*>(b->parentWidget())) continue;
            bool commands = false;
            for (const QAction* a : b->menu()->actions()) commands = commands || (a->isVisible() && !a->isSeparator());
            ++buttons;
            EXPECT_EQ(b->isVisibleTo(&w), commands) << where.toStdString() << " " << b->objectName().toStdString();
            if (!b->isVisibleTo(&w)) hidden << where + u':' + b->objectName();
        }
    });
    EXPECT_GT(buttons, 20);
    for (const char* where : {"mnuGys:btnOther", "mnuCgsh:btnOther"})
        EXPECT_TRUE(hidden.contains(QLatin1String(where))) << where << " among " << hidden.join(u',').toStdString();
}

// 删除 (Ctrl+D) in the region, department and category trees deletes the row the clerk chose in the
// grid, and its question names it; it deleted the tree's node and asked "确定要删除吗?".
TEST_F(WindowKeys, DeleteInATreeWindowTakesTheRowChosenInTheGrid) {
    const struct {
        const char* command;
        const char* table;
        const char* key;
        const char* name;
    } cases[] = {{"mnuDq", "DQ", "ID", "MC"}, {"mnuBm", "BM", "ID", "MC"}, {"mnuHplb", "Pub_ItemType", "ItemType", "TypeName"}};
    main_->show();
    QApplication::setActiveWindow(main_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string insert = std::string("insert into ") + c.table + " (" + c.key + ", " + c.name + ", ParentCode) values ";
        run(insert + "(80, '全区', 0)");
        run(insert + "(81, '东区', 80)");
        run(insert + "(82, '西区', 80)");
        closeChildren(true);
        auto* w = dynamic_cast<TTreeModelFrm*>(main_->runCommand(QLatin1String(c.command)).window);
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        ASSERT_TRUE(w->stDBTree1->selectKey(QStringLiteral("81")));
        w->stDBTree1->setFocus();
        QApplication::processEvents();
        // The clerk goes to 西区 in the grid.
        ClientDataSet& rows = *w->dsMast();
        w->DBGrid1->setFocus();
        QApplication::processEvents();
        for (int i = 0; i < 24 && rows.fieldByName(QLatin1String(c.name)).asString() != QStringLiteral("西区"); ++i) {
            QTest::keyClick(w->DBGrid1, i < 12 ? Qt::Key_Down : Qt::Key_Up);
            QApplication::processEvents();
        }
        ASSERT_EQ(rows.fieldByName(QLatin1String(c.name)).asString(), QStringLiteral("西区"));
        messages.shown.clear();
        messages.answer = MsgAnswer::Yes;
        QTest::keyClick(w->DBGrid1, Qt::Key_D, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_TRUE(messages.shown.contains(QStringLiteral("确定要删除【西区】吗?"))) << messages.shown.join(u'|').toStdString();
        const std::string count = std::string("select count(*) from ") + c.table + " where " + c.key + "=";
        EXPECT_EQ(scalar(count + "82"), 0) << "the row chosen in the grid goes";
        EXPECT_EQ(scalar(count + "81"), 1) << "the tree's node stays";
        run(std::string("delete from ") + c.table + " where " + c.key + " in (80, 81, 82)");
    }
}

TEST_F(WindowKeys, TabLeavesAListOfRowsForTheNextControl) {
    run("insert into AppUserGroup (ID, gName, bmid) values (1, '采购组', 1)");
    const RunResult r = main_->runCommand(QStringLiteral("mnuPopedom"));
    ASSERT_EQ(r.status, RunStatus::Done);
    auto* groups = r.window->findChild<QWidget*>(QStringLiteral("DBGrid1"));
    auto* tree = r.window->findChild<QTreeWidget*>(QStringLiteral("fcTreeView1"));
    ASSERT_NE(groups, nullptr);
    ASSERT_NE(tree, nullptr);
    groups->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(groups->hasFocus());
    for (int tab = 0; tab < 6 && !tree->hasFocus(); ++tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    ASSERT_TRUE(tree->hasFocus()) << "Tab never reached the function tree";
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_NE(tree->currentItem(), nullptr);
    QTest::keyClick(tree, Qt::Key_Y);
    EXPECT_EQ(tree->currentItem()->checkState(0), Qt::Checked) << "Y grants the function";
}

// F4 on the employee code of a personnel or wage editor opens the employee list to pick from. The
// code's "…" button shares its page with the editor's other edits, so no key found it and the
// employee could be chosen only with the mouse.
TEST_F(WindowKeys, F4OnAnEditorsEmployeeCodeOpensTheEmployeePicker) {
    for (const char* command : {"mnuJsgz", "mnuQjgl"}) {
        const RunResult r = main_->runCommand(QString::fromLatin1(command));
        ASSERT_EQ(r.status, RunStatus::Done) << command;
        auto* list = dynamic_cast<TfrmComJbzl*>(r.window);
        ASSERT_NE(list, nullptr) << command;
        QStringList opened;
        bool edited = false;
        modalStep = [&](QDialog& d) {
            auto* code = d.findChild<QLineEdit*>(QStringLiteral("RzDBButtonEdit1"));
            if (!code || edited) return int(QDialog::Rejected);
            edited = true;
            code->setFocus();
            QApplication::processEvents();
            const qsizetype before = modalTitles.size();
            QTest::keyClick(code, Qt::Key_F4);
            QApplication::processEvents();
            opened = modalTitles.mid(before);
            return int(QDialog::Rejected);
        };
        list->aNew->trigger();
        QApplication::processEvents();
        modalStep = nullptr;
        EXPECT_TRUE(edited) << command << ": no editor with the employee code";
        EXPECT_TRUE(opened.contains(QStringLiteral("请选择员工"))) << command << ": " << opened.join(u'|').toStdString();
        list->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace qz::client::testing
