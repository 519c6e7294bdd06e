/*
 * Tests TFrmRoot and its subclasses TFrmAddTab and TFrmBase through real widgets: what Enter does
 * for each form kind and grid kind, Escape closing a form, the close actions and accept/reject,
 * the order of the creation and show hooks, the colours applied on show, and the base dialog's
 * layout. buildForm makes a shown, active form with four controls in a fixed tab order. press
 * sends a key to whichever widget has focus. The fixture keeps the form in a QPointer, so a test
 * can tell whether the form freed itself. TearDown deletes whatever is left and runs deferred
 * deletions, so nothing carries over to the next test.
 */
#include "client/ui/FrmRoot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

#include "client/ui/FrmAddTab.h"
#include "client/ui/FrmBase.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::flushDeletes;

// Chooses which form class buildForm creates; kindName turns it into the class name used in
// generated test names and failure messages.
enum class Kind { Root, AddTab, Base };

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Root: return "TFrmRoot";
    case Kind::AddTab: return "TFrmAddTab";
    case Kind::Base: return "TFrmBase";
    }
    // Reached only for a value outside the three enumerators; it keeps every path of the function
    // returning a string.
    return "?";
}

// A form of the kind with edit1, plainGrid (a plain data grid), ehGrid (the default kind) and edit2
// in this tab order, shown, active, with the focus in the named control.
TFrmRoot* buildForm(Kind kind) {
    TFrmRoot* form = nullptr;
    QWidget* container = nullptr;
    // Only for Base do form and container differ: the controls go into the dialog's PanelClient,
    // so Enter is tried on controls inside that panel rather than directly on the form.
    switch (kind) {
    case Kind::Root: container = form = new TFrmRoot; break;
    case Kind::AddTab: container = form = new TFrmAddTab; break;
    case Kind::Base: {
        auto* base = new TFrmBase;
        form = base;
        container = base->PanelClient;
        break;
    }
    }
    // The order of the addWidget calls below fixes the tab order edit1, plainGrid, ehGrid, edit2;
    // the Enter cases rely on it, including edit2 wrapping round to edit1.
    auto* layout = new QVBoxLayout(container);
    auto addEdit = [&](const char* name) {
        auto* edit = new QLineEdit(container);
        edit->setObjectName(name);
        layout->addWidget(edit);
    };
    auto addGrid = [&](const char* name, GridKind gridKind) {
        auto* grid = new QTableView(container);
        grid->setObjectName(name);
        // A 2x2 model with the current index at (0,0) leaves a next cell to move to, so the
        // next-cell test can see the column go from 0 to 1. The model is parented to the grid and
        // is deleted with it.
        grid->setModel(new QStandardItemModel(2, 2, grid));
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // The grid kind set here is what the Enter cases vary: the same QTableView is expected to
        // behave differently under Plain and Eh.
        SetGridKind(grid, gridKind);
        layout->addWidget(grid);
    };
    addEdit("edit1");
    addGrid("plainGrid", GridKind::Plain);
    addGrid("ehGrid", GridKind::Eh);
    addEdit("edit2");
    // Showing, activating and processing events lets focus() see setFocus take effect at once; on
    // an inactive window focusWidget would not follow.
    form->show();
    form->activateWindow();
    QCoreApplication::processEvents();
    return form;
}

// QApplication::sendEvent delivers synchronously, so any focus change caused by the key is visible
// as soon as press returns. A failed ASSERT here only returns from press, and the caller goes on.
void press(Qt::Key key, const QString& text) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &event);
}

class FrmRootTest : public ::testing::Test {
protected:
    // One QApplication serves the whole suite; it is created before any widget is built.
    static void SetUpTestSuite() { ensureApplication(); }
    void TearDown() override {
        // If the form already freed itself (the Escape and close tests), the QPointer is null and
        // the delete does nothing. flushDeletes then runs pending deferred deletions, so they do
        // not run during the next test.
        delete form.data();
        flushDeletes();
    }
    // Looks the control up by object name and asserts that focus really landed on it, so a failing
    // case stops at the wrong starting point rather than at a misleading result.
    void focus(const char* name) {
        auto* w = form->findChild<QWidget*>(name);
        ASSERT_NE(w, nullptr);
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w) << name;
    }
    QPointer<TFrmRoot> form;
};

// One Enter case: the form kind, the control that has focus before Enter, and the object name
// expected to have focus afterwards.
struct EnterCase {
    Kind kind;
    const char* from;
    const char* to;
};

// Gives gtest a readable description of the parameter instead of a byte dump.
void PrintTo(const EnterCase& c, std::ostream* os) { *os << kindName(c.kind) << " " << c.from; }

class FrmRootEnterTest : public FrmRootTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(FrmRootEnterTest, EnterMovesToTheNextControlOutsideGrids) {
    const EnterCase& c = GetParam();
    form = buildForm(c.kind);
    focus(c.from);
    // The key goes out with the text "\r", as a keyboard's Return would produce it.
    press(Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.to) << kindName(c.kind) << " from " << c.from;
}

// The name generator joins the class name and the starting control, for example TFrmRoot_edit1.
// Names must be unique, which holds because each kind and start pair appears once.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrmRootEnterTest,
    ::testing::Values(
        // The root form turns Enter into Tab: a grid takes it as Tab (the next cell).
        EnterCase{Kind::Root, "edit1", "plainGrid"}, EnterCase{Kind::Root, "plainGrid", "plainGrid"},
        EnterCase{Kind::Root, "ehGrid", "ehGrid"}, EnterCase{Kind::Root, "edit2", "edit1"},
        // The tabbed form moves on itself, except in plain and InfoPower grids.
        EnterCase{Kind::AddTab, "edit1", "plainGrid"}, EnterCase{Kind::AddTab, "plainGrid", "plainGrid"},
        EnterCase{Kind::AddTab, "ehGrid", "edit2"}, EnterCase{Kind::AddTab, "edit2", "edit1"},
        // Key preview off: Enter stays with the control.
        EnterCase{Kind::Base, "edit1", "edit1"}),
    [](const auto& info) { return std::string(kindName(info.param.kind)) + "_" + info.param.from; });

// The root form is expected to turn Enter into Tab inside the grid, moving the current cell from
// (0,0) to (0,1).
TEST_F(FrmRootTest, EnterInTheRootFormsGridMovesToTheNextCell) {
    form = buildForm(Kind::Root);
    focus("plainGrid");
    press(Qt::Key_Return, QStringLiteral("\r"));
    auto* grid = form->findChild<QTableView*>("plainGrid");
    EXPECT_EQ(grid->currentIndex().column(), 1);
}

// Qt::Key_Enter is the keypad key, unlike Key_Return. On the tabbed form it is expected to move
// from edit1 to plainGrid, as Return does.
TEST_F(FrmRootTest, TheKeypadEnterCountsAsEnter) {
    form = buildForm(Kind::AddTab);
    focus("edit1");
    press(Qt::Key_Enter, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "plainGrid");
}

// Keys other than Enter and Escape are expected to pass through; typing "a" into the empty edit1
// leaves exactly "a".
TEST_F(FrmRootTest, OtherKeysReachTheControl) {
    form = buildForm(Kind::Root);
    focus("edit1");
    press(Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(form->findChild<QLineEdit*>("edit1")->text(), "a");
}

// The editor is parented to the grid's viewport, the place an in-place editor sits.
// IsEnterLeftToGrid is expected to follow the kind of that grid: true while it is InfoPower and
// false once the same grid becomes Eh. Deleting the grid also deletes the editor it parents.
TEST_F(FrmRootTest, EnterInAnInPlaceEditorOfAPlainGridIsLeftToTheGrid) {
    auto* control = new QLineEdit;
    auto* grid = new QTableView;
    SetGridKind(grid, GridKind::InfoPower);
    control->setParent(grid->viewport());
    EXPECT_TRUE(IsEnterLeftToGrid(control));
    SetGridKind(grid, GridKind::Eh);
    EXPECT_FALSE(IsEnterLeftToGrid(control));
    delete grid;
}

// closes: whether Escape is expected to close and free the form (true) or leave it open and
// visible (false).
struct EscCase {
    Kind kind;
    bool closes;
};

void PrintTo(const EscCase& c, std::ostream* os) { *os << kindName(c.kind); }

class FrmRootEscTest : public FrmRootTest, public ::testing::WithParamInterface<EscCase> {};

TEST_P(FrmRootEscTest, EscClosesAndFrees) {
    form = buildForm(GetParam().kind);
    focus("edit1");
    press(Qt::Key_Escape, QString(QChar(0x1b)));
    // Freeing may be deferred, so pending deletes are run before the QPointer is checked for null.
    flushDeletes();
    if (GetParam().closes) {
        EXPECT_TRUE(form.isNull()) << kindName(GetParam().kind);
    } else {
        ASSERT_FALSE(form.isNull());
        EXPECT_TRUE(form->isVisible());
    }
}

// Only the base dialog is expected to survive Escape: its key preview is off, as in the Enter
// cases.
INSTANTIATE_TEST_SUITE_P(Cases, FrmRootEscTest,
                         ::testing::Values(EscCase{Kind::Root, true}, EscCase{Kind::AddTab, true},
                                           EscCase{Kind::Base, false}),
                         [](const auto& info) { return std::string(kindName(info.param.kind)); });

// A form whose close handlers answer as told.
class CloseProbe : public TFrmRoot {
public:
    // The answer FormCloseQuery gives; false is expected to stop the close before FormClose runs.
    bool canClose = true;
    // Runs after the base FormClose, so the action it sets overrides the one the root form chose.
    std::function<void(CloseAction&)> onClose;
    // The hooks in call order, checked by the first-show test.
    std::vector<std::string> log;

    void FormCreate() override { log.push_back("FormCreate"); }
    void FormShow() override {
        log.push_back("FormShow");
        // The base show still runs, so the probe differs from TFrmRoot only by logging.
        TFrmRoot::FormShow();
    }
    void FormCloseQuery(bool& can) override { can = canClose; }
    void FormClose(CloseAction& action) override {
        log.push_back("FormClose");
        TFrmRoot::FormClose(action);
        if (onClose) onClose(action);
    }
};

// One close case: the CloseProbe settings, then whether the form is expected to be visible and
// whether it is expected to still exist after deferred deletes.
struct CloseCase {
    const char* name;
    bool canClose;
    std::function<void(CloseAction&)> onClose;
    bool visible;
    bool alive;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class FrmRootCloseTest : public FrmRootTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(FrmRootCloseTest, TheCloseActionDecides) {
    auto* probe = new CloseProbe;
    form = probe;
    probe->canClose = GetParam().canClose;
    probe->onClose = GetParam().onClose;
    probe->show();
    // close() goes through FormCloseQuery and, when allowed, FormClose. The resulting action then
    // decides whether the form is deleted, hidden or left open.
    probe->close();
    flushDeletes();
    // alive is compared with the QPointer being non-null, which is how a freed form shows up here.
    EXPECT_EQ(!form.isNull(), GetParam().alive);
    if (form) {
        EXPECT_EQ(form->isVisible(), GetParam().visible);
    }
}

// free keeps the root form's own action and expects deletion; hide and none override it through
// onClose; refused answers the close query with false.
INSTANTIATE_TEST_SUITE_P(
    Actions, FrmRootCloseTest,
    ::testing::Values(CloseCase{"free", true, nullptr, false, false},
                      CloseCase{"hide", true, [](CloseAction& a) { a = CloseAction::caHide; }, false, true},
                      CloseCase{"none", true, [](CloseAction& a) { a = CloseAction::caNone; }, true, true},
                      CloseCase{"refused", false, nullptr, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// accept() is expected to run FormClose right away, before deferred deletes, with FormClose as the
// last log entry; the form is gone only after flushDeletes.
TEST_F(FrmRootTest, AcceptingADialogRunsItsClose) {
    auto* probe = new CloseProbe;
    form = probe;
    probe->show();
    probe->accept();
    EXPECT_EQ(probe->log.back(), "FormClose");
    flushDeletes();
    EXPECT_TRUE(form.isNull());
}

// reject() is expected to go through the same close query, so a refusal keeps the dialog shown.
TEST_F(FrmRootTest, ARefusedCloseKeepsADialogOpen) {
    auto* probe = new CloseProbe;
    form = probe;
    probe->canClose = false;
    probe->show();
    probe->reject();
    EXPECT_TRUE(probe->isVisible());
}

// After a close with caHide, the second show is expected to run FormShow again but not FormCreate,
// which gives four log entries in total.
TEST_F(FrmRootTest, TheFirstShowRunsTheCreationOnce) {
    auto* probe = new CloseProbe;
    form = probe;
    probe->onClose = [](CloseAction& a) { a = CloseAction::caHide; };
    probe->show();
    probe->close();
    probe->show();
    EXPECT_EQ(probe->log, (std::vector<std::string>{"FormCreate", "FormShow", "FormClose", "FormShow"}));
}

// The inner frame has its own red palette, and the test expects show to replace it as well. The
// Plain grid's header colour is captured before show and is expected to stay unchanged; only the
// default-kind grid gets the form colour, the footer colour and multi-line titles.
TEST_F(FrmRootTest, ShowGivesPanelsAndGridTitlesTheFormColour) {
    form = new TFrmRoot;
    auto* panel = new QFrame(form);
    auto* inner = new QFrame(panel);
    QPalette own = inner->palette();
    own.setColor(QPalette::Window, Qt::red);
    inner->setPalette(own);
    auto* grid = new QTableView(panel);
    auto* plain = new QTableView(panel);
    SetGridKind(plain, GridKind::Plain);
    const QColor plainTitles = plain->horizontalHeader()->palette().color(QPalette::Button);
    form->show();

    constexpr int kStored = 16307387;  // the colour as stored: blue, green, red from the high byte down
    // The stored value is unpacked with the low byte as red, the next byte as green and the high
    // byte as blue, through shifts by 0, 8 and 16.
    EXPECT_EQ(kFormColor, QColor(kStored & 0xFF, (kStored >> 8) & 0xFF, (kStored >> 16) & 0xFF));
    EXPECT_EQ(form->palette().color(QPalette::Window), kFormColor);
    EXPECT_EQ(panel->palette().color(QPalette::Window), kFormColor);
    EXPECT_EQ(inner->palette().color(QPalette::Window), kFormColor);
    EXPECT_EQ(grid->horizontalHeader()->palette().color(QPalette::Button), kFormColor);
    EXPECT_EQ(grid->property("footerColor").value<QColor>(), kFormColor);
    EXPECT_TRUE(grid->property("useMultiTitle").toBool());
    EXPECT_EQ(plain->horizontalHeader()->palette().color(QPalette::Button), plainTitles);
}

// Checked without show(): the caption, the two panels, the bottom panel height and the dialog size
// are expected straight from construction.
TEST_F(FrmRootTest, TheBaseDialogHasItsPanelsAndCaption) {
    auto* base = new TFrmBase;
    form = base;
    EXPECT_EQ(base->windowTitle(), "基础模板");
    EXPECT_EQ(base->PanelClient->objectName(), "PanelClient");
    EXPECT_EQ(base->PanelBottom->objectName(), "PanelBottom");
    EXPECT_EQ(base->PanelBottom->height(), 41);
    EXPECT_EQ(base->size(), QSize(476, 288));
}

}  // namespace
}  // namespace qz::client
