/*
 * These tests cover the window manager that opens registered windows as MDI children. A registry
 * maps class keys to factories that build ProbeWindows, and each ProbeWindow logs the handlers it
 * runs into a per-key log. The fixture puts a QMdiArea and the tab bar from CreateWindowTabs in
 * one host widget, installs the manager in a TGlobal that Global points to, and records every
 * message box with an Ok answer. The tests check the handler order and the reuse of an open key.
 * They also check the refusal past 30 children, the tabs kept per window, closing by Close, frame,
 * Esc and the close button, and placement by a computed geometry.
 */
#include "client/ui/ShowMDIWindowObj.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/ui/FrmAddTab.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::flushDeletes;

using Log = std::vector<std::string>;

// A tabbed window that writes down the handlers it runs.
class ProbeWindow : public TFrmAddTab {
public:
    // log_ refers into the fixture's logs map, which outlives every window. The line edit gives
    // the Esc test a focused child.
    ProbeWindow(Log& log, const QString& caption) : log_(log) {
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
    }
    void FormCreate() override {
        // The expected logs never contain " visible", so FormCreate is expected to run before the
        // window is shown.
        log_.push_back("FormCreate" + std::string(isVisible() ? " visible" : ""));
        TFrmAddTab::FormCreate();
    }
    void FormShow() override {
        log_.push_back("FormShow");
        TFrmAddTab::FormShow();
    }
    void SetBillType(const QString& value) override {
        log_.push_back("SetBillType:" + value.toStdString());
        TFrmAddTab::SetBillType(value);
    }

private:
    Log& log_;
};

class MDIWindowManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureApplication(); }

    // The manager is installed before CreateWindowTabs because the bar is built against it. Global
    // is set so code reaching the global finds this instance. processEvents lets the shown host
    // settle. The message sink records each request and answers Ok, and the previous sink is put
    // back in TearDown.
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("frmMain"));
        auto* layout = new QVBoxLayout(host.get());
        area = new QMdiArea(host.get());
        layout->addWidget(area);
        global.SetMDIWindows(std::make_unique<TShowMDIWindowObj>(registry));
        windows = global.MDIWindows();
        Global = &global;
        bar = CreateWindowTabs(host.get(), *windows);
        layout->addWidget(bar);
        host->resize(1000, 800);
        host->show();
        QCoreApplication::processEvents();
        previousSink = SetMessageBoxSink([this](const MessageBoxRequest& r) {
            messages.push_back(r);
            return MsgAnswer::Ok;
        });
        // TfrmGoods and TfrmGoodsCopy share one caption for the tab test.
        add("TfrmPurInWork", "采购入库");
        add("TfrmStockList", "库存盘点");
        add("TfrmGoods", "货品资料");
        add("TfrmGoodsCopy", "货品资料");
    }

    // Resetting host deletes the area, its children and the bar. flushDeletes then runs the
    // pending deferred deletes before Global is cleared.
    void TearDown() override {
        SetMessageBoxSink(previousSink);
        host.reset();
        flushDeletes();
        Global = nullptr;
    }

    void add(const QString& key, const QString& caption) {
        // The factory captures key and caption by value. logs[key] makes the key's log on first
        // use, and std::map keeps that reference valid as other keys are added.
        registry.insert(key, [this, key, caption]() -> QWidget* {
            return new ProbeWindow(logs[key.toStdString()], caption);
        });
    }

    ProbeWindow* open(const QString& key, std::optional<QString> code = std::nullopt) {
        // Only ProbeWindows are registered, so the cast holds, and a null result stays null.
        return static_cast<ProbeWindow*>(windows->ShowForm(key, area, code));
    }

    // Other children (the navigation window among them) up to the count.
    void fillWith(int children) {
        while (area->subWindowList().size() < children) {
            auto* other = new QWidget;
            other->setObjectName(QStringLiteral("other%1").arg(area->subWindowList().size()));
            area->addSubWindow(other)->show();
        }
    }

    QStringList tabTexts() const {
        QStringList texts;
        for (int i = 0; i < bar->count(); ++i) texts << bar->tabText(i);
        return texts;
    }

    QWidget* activeWindow() const {
        return area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr;
    }

    WindowRegistry registry;
    TGlobal global;
    TShowMDIWindowObj* windows = nullptr;
    std::map<std::string, Log> logs;
    std::unique_ptr<QWidget> host;
    QMdiArea* area = nullptr;
    TTabControlEx* bar = nullptr;
    std::vector<MessageBoxRequest> messages;
    MessageBoxSink previousSink;
};

TEST_F(MDIWindowManagerTest, CreatesTheWindowAsAnMdiChildNamedAfterItsKey) {
    ProbeWindow* w = open("TfrmPurInWork");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "frmPurInWork");
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList().first()->widget(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(activeWindow(), w);
    EXPECT_EQ(windows->OpenedClasses(), QStringList{"TfrmPurInWork"});
}

TEST_F(MDIWindowManagerTest, RunsCreationThenShowThenSetBillType) {
    open("TfrmPurInWork", QStringLiteral("CGSH"));
    EXPECT_EQ(logs["TfrmPurInWork"], (Log{"FormCreate", "FormShow", "SetBillType:CGSH"}));
}

TEST_F(MDIWindowManagerTest, OpeningAnOpenKeyBringsItForwardAndPassesEachCode) {
    ProbeWindow* first = open("TfrmStockList", QStringLiteral("KCPD"));
    ProbeWindow* other = open("TfrmPurInWork");
    ASSERT_EQ(activeWindow(), other);

    // Reopening an open key returns the same window and brings it forward without a new child. It
    // passes the new code, so SetBillType runs once per code.
    ProbeWindow* again = open("TfrmStockList", QStringLiteral("KCTZ"));
    EXPECT_EQ(again, first);
    EXPECT_EQ(activeWindow(), first);
    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(first->BillType(), "KCTZ");
    EXPECT_EQ(logs["TfrmStockList"], (Log{"FormCreate", "FormShow", "SetBillType:KCPD", "SetBillType:KCTZ"}));
    EXPECT_EQ(windows->OpenedClasses(), (QStringList{"TfrmStockList", "TfrmPurInWork"}));
}

TEST_F(MDIWindowManagerTest, WithoutACodeSetBillTypeIsNotCalled) {
    open("TfrmPurInWork");
    open("TfrmPurInWork");
    // Without a code SetBillType is skipped, both on creation and on reopening.
    EXPECT_EQ(logs["TfrmPurInWork"], (Log{"FormCreate", "FormShow"}));
}

TEST_F(MDIWindowManagerTest, AHiddenOpenWindowIsShownAgain) {
    ProbeWindow* w = open("TfrmPurInWork");
    w->hide();
    EXPECT_EQ(open("TfrmPurInWork"), w);
    EXPECT_TRUE(w->isVisible());
}

struct LimitCase {
    int openBefore;
    bool created;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.openBefore << " open"; }

class MDIWindowLimitTest : public MDIWindowManagerTest, public ::testing::WithParamInterface<LimitCase> {};

// With 30 children a 31st is still made. With 31 or more the open is refused with one prompt, and
// nothing is built or recorded.
TEST_P(MDIWindowLimitTest, MoreThanThirtyChildrenRefuseANewWindow) {
    fillWith(GetParam().openBefore);
    ProbeWindow* w = open("TfrmPurInWork", QStringLiteral("CGSH"));
    if (GetParam().created) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(area->subWindowList().size(), GetParam().openBefore + 1);
        EXPECT_TRUE(messages.empty());
    } else {
        EXPECT_EQ(w, nullptr);
        EXPECT_EQ(area->subWindowList().size(), GetParam().openBefore);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "打开太多的窗体，请关掉不必要的窗体！");
        EXPECT_EQ(messages[0].caption, "提示");
        EXPECT_EQ(messages[0].buttons, MsgButtons::Ok);
        EXPECT_TRUE(logs["TfrmPurInWork"].empty());  // not built, no SetBillType
        EXPECT_TRUE(windows->OpenedClasses().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, MDIWindowLimitTest,
                         ::testing::Values(LimitCase{0, true}, LimitCase{29, true}, LimitCase{30, true},
                                           LimitCase{31, false}, LimitCase{35, false}),
                         [](const auto& info) { return "Open" + std::to_string(info.param.openBefore); });

TEST_F(MDIWindowManagerTest, AnOpenWindowStillComesForwardPastTheLimit) {
    ProbeWindow* w = open("TfrmPurInWork");
    // 32 children exceed the limit, yet an already open key still comes forward, takes its code
    // and shows no prompt.
    fillWith(32);
    EXPECT_EQ(open("TfrmPurInWork", QStringLiteral("CGSH")), w);
    EXPECT_EQ(activeWindow(), w);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(w->BillType(), "CGSH");
}

TEST_F(MDIWindowManagerTest, AnUnknownKeyOpensNothing) {
    // An unknown key returns null silently: no child and no message.
    EXPECT_EQ(windows->ShowForm("TfrmNobody", area, QStringLiteral("X")), nullptr);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(MDIWindowManagerTest, EachOpenWindowHasItsTabSelectedWhenActive) {
    ProbeWindow* a = open("TfrmPurInWork");
    open("TfrmStockList");
    // Tab 0 is the navigation tab. Each window's tab shows its caption followed by three spaces,
    // and the current tab follows the active subwindow.
    EXPECT_EQ(tabTexts(), (QStringList{"业务导航", "采购入库   ", "库存盘点   "}));
    EXPECT_EQ(bar->currentIndex(), 2);

    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    EXPECT_EQ(bar->currentIndex(), 1);
}

TEST_F(MDIWindowManagerTest, ClosingAWindowFreesItAndRemovesItsTab) {
    QPointer<ProbeWindow> w = open("TfrmPurInWork");
    QPointer<QMdiSubWindow> frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    // Close deletes the window and its frame later, so flushDeletes runs before the checks.
    w->Close();
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(tabTexts(), QStringList{"业务导航"});
}

TEST_F(MDIWindowManagerTest, ClosingTheFrameFreesTheWindowAndRemovesItsTab) {
    QPointer<ProbeWindow> w = open("TfrmPurInWork");
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(tabTexts(), QStringList{"业务导航"});
}

TEST_F(MDIWindowManagerTest, EscClosesAnMdiChild) {
    QPointer<ProbeWindow> w = open("TfrmPurInWork");
    QLineEdit* edit = w->findChild<QLineEdit*>();
    edit->setFocus();
    // The key event carries the escape character as its text, like a real key press.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1b)));
    QApplication::sendEvent(edit, &esc);
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_EQ(tabTexts(), QStringList{"业务导航"});
}

TEST_F(MDIWindowManagerTest, AFreedWindowCanBeOpenedAgain) {
    ProbeWindow* first = open("TfrmPurInWork");
    first->Close();
    // Opening the key again while the first window is only scheduled for deletion must build a new
    // window, not return the closing one.
    ProbeWindow* second = open("TfrmPurInWork");  // before the first is deleted
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    flushDeletes();
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(tabTexts(), (QStringList{"业务导航", "采购入库   "}));
}

// Mended: the tabs were kept per caption, so two windows with one caption shared a tab, and
// closing either removed it while the other stayed open.
TEST_F(MDIWindowManagerTest, TwoWindowsWithOneCaptionKeepATabEach) {
    QPointer<ProbeWindow> goods = open("TfrmGoods");
    QPointer<ProbeWindow> copy = open("TfrmGoodsCopy");
    open("TfrmPurInWork");
    EXPECT_EQ(tabTexts(), (QStringList{"业务导航", "货品资料   ", "货品资料   ", "采购入库   "}));

    // The tabs are matched to windows, not captions, so picking tab 2 activates the copy.
    bar->setCurrentIndex(2);  // the user picks the second one's tab
    EXPECT_EQ(activeWindow(), copy);

    goods->Close();
    flushDeletes();
    EXPECT_EQ(tabTexts(), (QStringList{"业务导航", "货品资料   ", "采购入库   "}));
    // Going through tab 2 first makes sure selecting tab 1 is a real change. After the removal tab
    // 1 is the copy's.
    bar->setCurrentIndex(2);
    bar->setCurrentIndex(1);
    EXPECT_EQ(activeWindow(), copy);
}

TEST_F(MDIWindowManagerTest, TheCloseButtonClosesTheSelectedTabsWindow) {
    QPointer<ProbeWindow> a = open("TfrmPurInWork");
    QPointer<ProbeWindow> b = open("TfrmStockList");
    bar->setCurrentIndex(1);
    ASSERT_EQ(activeWindow(), a);
    // The close button closes only the window of the selected tab (a); b stays open.
    bar->CloseButton()->click();
    flushDeletes();
    EXPECT_TRUE(a.isNull());
    EXPECT_FALSE(b.isNull());
    EXPECT_EQ(tabTexts(), (QStringList{"业务导航", "库存盘点   "}));
}

TEST_F(MDIWindowManagerTest, TheCloseButtonRemovesATabWithoutWindow) {
    // This adds a tab with no window behind it; the close button then just removes that tab.
    windows->UpdateWindowTab(1, QStringLiteral("系统提示"));
    ASSERT_EQ(tabTexts(), (QStringList{"业务导航", "系统提示   "}));
    bar->CloseButton()->click();
    EXPECT_EQ(tabTexts(), QStringList{"业务导航"});
}

TEST_F(MDIWindowManagerTest, TheNavigationTabBringsTheWindowOfItsCaptionForward) {
    auto* navigation = new QWidget;
    navigation->setWindowTitle(QStringLiteral("业务导航"));
    area->addSubWindow(navigation)->show();
    open("TfrmPurInWork");
    ASSERT_NE(activeWindow(), navigation);
    bar->setCurrentIndex(0);
    EXPECT_EQ(activeWindow(), navigation);
}

// The -1 call removes the tab for the old caption. The 1 call adds the new caption at the end of
// the bar and selects it.
TEST_F(MDIWindowManagerTest, AWindowThatRenamesItselfSwapsItsTab) {
    ProbeWindow* w = open("TfrmStockList");
    open("TfrmPurInWork");
    windows->UpdateWindowTab(w, -1, w->Caption());
    w->SetCaption(QStringLiteral("库存调整"));
    windows->UpdateWindowTab(w, 1, w->Caption());
    EXPECT_EQ(tabTexts(), (QStringList{"业务导航", "采购入库   ", "库存调整   "}));
    EXPECT_EQ(bar->currentIndex(), 2);
}

TEST_F(MDIWindowManagerTest, WithoutATabBarTabsAreLeftAlone) {
    // With no tab control the manager keeps no tabs and leaves the bar with only its navigation
    // tab.
    windows->SetTabControl(nullptr);
    ProbeWindow* w = open("TfrmPurInWork");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(windows->Tabs().count(), 0);
    EXPECT_EQ(tabTexts(), QStringList{"业务导航"});
}

TEST_F(MDIWindowManagerTest, AComputedGeometryPlacesTheChild) {
    MdiGeometry g;
    g.MDITop = 0;
    g.MDILeft = 40;
    g.MDIWidth = 600;
    g.MDIHeight = 400;
    // The stored geometry places the new child's frame at MDILeft, MDITop with MDIWidth ×
    // MDIHeight.
    windows->SetGeometry(g);
    ProbeWindow* w = open("TfrmPurInWork");
    EXPECT_EQ(w->parentWidget()->geometry(), QRect(40, 0, 600, 400));
}

}  // namespace
}  // namespace qz::client
