// A clerk's keys through the window bases: the default answer of questions, the window's own
// accelerators against the focused control and the main window's menu bar, the keys that open an
// edit's picker, Enter in a picker, and the Enter order of a laid-out form.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>

#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/ComHelp.h"
#include "client/ui/ComJbzl.h"
#include "client/ui/ConfirmDelete.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/LayoutOrder.h"
#include "client/ui/PickerKeys.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::flushDeletes;

void fillDataSet(ClientDataSet& ds) {
    ds.addField("ID", FieldKind::Integer);
    ds.addField("BH", FieldKind::String, 10);
    ds.addField("MC", FieldKind::String, 20);
    ds.createDataSet();
    for (int i = 1; i <= 3; ++i) {
        ds.append();
        ds.fieldByName("ID").setAsInteger(i);
        ds.fieldByName("BH").setAsString(QString("00%1").arg(i));
        ds.fieldByName("MC").setAsString(QString("客户%1").arg(i));
        ds.post();
    }
    ds.mergeChangeLog();
    ds.first();
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ensureApplication()); }
    void TearDown() override { flushDeletes(); }
};

// Enter on a question answers what its default button says: No for the questions that delete,
// audit or undo (a clerk who presses Enter out of habit must not lose a record).
TEST_F(Keyboard, EnterAnswersTheDefaultButtonOfEveryQuestion) {
    struct Case {
        MsgButtons buttons;
        bool defaultNo;
        MsgAnswer enter;
    };
    for (const Case& c : {Case{MsgButtons::YesNo, true, MsgAnswer::No}, Case{MsgButtons::YesNo, false, MsgAnswer::Yes},
                          Case{MsgButtons::YesNoCancel, true, MsgAnswer::No},
                          Case{MsgButtons::YesNoCancel, false, MsgAnswer::Yes}}) {
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) QTest::keyClick(box, Qt::Key_Return);
        });
        const MsgAnswer answer = ShowMessageBox({"确定要删除此项资料吗?", "资料删除", c.buttons, MsgIcon::Question, nullptr, c.defaultNo});
        EXPECT_EQ(answer, c.enter) << "defaultNo " << c.defaultNo << " buttons " << int(c.buttons);
    }
}

// A box with a short text is wide enough for its whole caption: the title bar cut the caption of a
// narrow box to "Q…统".
TEST_F(Keyboard, AMessageBoxShowsItsWholeCaption) {
    const QString caption = QStringLiteral("QZ进销存管理系统 - 帐套 001 提示");
    int width = 0;
    QTimer::singleShot(0, [&width] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            width = box->width();
            box->accept();
        }
    });
    ShowMessageBox({QStringLiteral("好"), caption, MsgButtons::Ok, MsgIcon::None, nullptr});
    const int needed = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption);
    EXPECT_GT(width, needed + 60) << "the box is " << width << " pixels wide for a caption of " << needed;
}

// The record delete of lists and pickers: Enter on its question keeps the record.
TEST_F(Keyboard, EnterOnTheDeleteQuestionKeepsTheRecord) {
    ClientDataSet ds("Kh");
    fillDataSet(ds);
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(ConfirmAndDeleteRecord(ds, "资料删除", nullptr));
    EXPECT_EQ(ds.recordCount(), 3);
}

// A list over a local dataset (its rows are already there).
class LocalList : public TfrmComJbzl {
public:
    void OpenDataSet() override { SetButton(); }
};

// A list window as the main window holds it: an MDI child beside a menu bar whose 文件(&F) shares
// its letter with the list's 查找(&F).
struct ListInMainWindow {
    ListInMainWindow() {
        fillDataSet(ds);
        main = new TFrmRoot;
        main->setObjectName("frmMain");
        auto* layout = new QVBoxLayout(main);
        auto* bar = new QMenuBar(main);
        bar->setNativeMenuBar(false);
        fileMenu = bar->addMenu("文件(&F)");
        fileMenu->addAction("退出系统(&X)");
        layout->setMenuBar(bar);
        area = new QMdiArea(main);
        layout->addWidget(area);
        list = new LocalList;
        list->setWindowTitle("客户资料");
        list->FTableName = "KH";
        list->DBGrid1->setDataSet(&ds);
        list->DBGrid1->addColumn("BH");
        list->DBGrid1->addColumn("MC");
        list->RunCreate();
        area->addSubWindow(list)->show();
        main->resize(900, 600);
        main->show();
        main->activateWindow();
        QApplication::processEvents();
        for (QAction* a : list->findChildren<QAction*>())
            QObject::connect(a, &QAction::triggered, [this, a] { ran << a->objectName(); });
        QObject::connect(list->btnFind, &QPushButton::clicked, [this] { ran << "btnFind"; });
        QObject::connect(fileMenu, &QMenu::aboutToShow, [this] {
            ran << "文件";
            QTimer::singleShot(0, fileMenu, [m = fileMenu] { m->close(); });
        });
    }
    ~ListInMainWindow() { delete main; }
    ClientDataSet ds{"Kh"};
    TFrmRoot* main;
    QMenu* fileMenu;
    QMdiArea* area;
    TfrmComJbzl* list;
    QStringList ran;
    qz::testing::MessageCapture messages;  // a message box would wait for a click
};

// (focused control, key) -> what runs. Ctrl+A in the search box adds instead of selecting its
// text; Alt+F finds instead of opening the main window's 文件 menu; an action the window hides
// does not run; a key no window claims is left to the control.
TEST_F(Keyboard, WindowShortcutsActWhateverControlHasTheFocus) {
    struct Case {
        const char* focus;
        QKeyCombination key;
        QStringList runs;
    };
    const Case cases[] = {
        {"RzBtnNo", Qt::CTRL | Qt::Key_A, {"aNew"}},
        {"DBGrid1", Qt::CTRL | Qt::Key_A, {"aNew"}},
        {"RzBtnNo", Qt::ALT | Qt::Key_F, {"btnFind"}},
        {"DBGrid1", Qt::ALT | Qt::Key_F, {"btnFind"}},
        {"RzBtnNo", Qt::CTRL | Qt::Key_E, {"aModify"}},
        {"RzBtnNo", QKeyCombination(Qt::Key_F6), {}},       // 统计 is hidden in a list
        {"RzBtnNo", Qt::CTRL | Qt::Key_C, {}},              // the edit's own copy
    };
    for (const Case& c : cases) {
        ListInMainWindow w;
        auto* focus = w.list->findChild<QWidget*>(c.focus);
        ASSERT_NE(focus, nullptr) << c.focus;
        w.list->RzBtnNo->setText("客户");
        focus->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(focus->hasFocus()) << c.focus;
        QTest::keyClick(focus, c.key.key(), c.key.keyboardModifiers());
        QApplication::processEvents();
        EXPECT_EQ(w.ran, c.runs) << c.focus << " " << QKeySequence(c.key).toString().toStdString();
        if (QString(c.focus) == "RzBtnNo" && c.key == (Qt::CTRL | Qt::Key_A))
            EXPECT_EQ(w.list->RzBtnNo->selectedText(), "") << "Ctrl+A selected the search text";
    }
}

// The main window's menu bar keeps its letters where the child has none of its own.
TEST_F(Keyboard, MenuBarLettersTheChildLacksStayTheMenuBars) {
    ListInMainWindow w;
    EXPECT_FALSE(FindFormAccelerator(w.list->RzBtnNo, QKeySequence(Qt::ALT | Qt::Key_X)));
    EXPECT_TRUE(FindFormAccelerator(w.list->RzBtnNo, QKeySequence(Qt::ALT | Qt::Key_F)));
}

// A list opens with the focus in its grid, where its shortcuts and Enter work.
TEST_F(Keyboard, AListOpensWithTheFocusInItsGrid) {
    ListInMainWindow w;
    EXPECT_EQ(w.list->focusWidget(), w.list->DBGrid1);
}

// An edit with a "…" button: F4, Alt+Down, Enter while empty and a double click open the picker;
// Enter in a filled edit moves on. After a pick by Enter the focus is on the next control.
struct PickerEditForm {
    PickerEditForm() {
        form = new TFrmRoot;
        auto* layout = new QGridLayout(form);
        vendor = new QLineEdit(form);
        vendor->setObjectName("CombVendor");
        vendor->setReadOnly(true);
        button = new QToolButton(vendor);
        button->setText("…");
        auto* inner = new QHBoxLayout(vendor);
        inner->setContentsMargins(0, 0, 1, 0);
        inner->addStretch(1);
        inner->addWidget(button);
        next = new QLineEdit(form);
        next->setObjectName("next");
        layout->addWidget(new QLabel("供应商：", form), 0, 0);
        layout->addWidget(vendor, 0, 1);
        layout->addWidget(new QLabel("备注：", form), 1, 0);
        layout->addWidget(next, 1, 1);
        QObject::connect(button, &QToolButton::clicked, [this] {
            ++opened;
            searched = PickerSearchText();
            vendor->setText(chosen);
        });
        InstallPickerKeys(form);
        form->show();
        form->activateWindow();
        vendor->setFocus();
        QApplication::processEvents();
    }
    ~PickerEditForm() { delete form; }
    TFrmRoot* form;
    QLineEdit* vendor;
    QLineEdit* next;
    QToolButton* button;
    QString chosen = "华东五金";
    QString searched;  // what the picker was asked to look for
    int opened = 0;
};

TEST_F(Keyboard, HeaderPickersOpenOnTheirKeys) {
    struct Case {
        const char* what;
        QString before;
        std::function<void(QLineEdit*)> press;
        int opened;
        const char* focusAfter;
        const char* searched = "";
    };
    const auto typed = [](const char* text, Qt::Key key) {
        return [text, key](QLineEdit* e) {
            e->setReadOnly(false);
            QTest::keyClicks(e, QString::fromUtf8(text));
            QTest::keyClick(e, key);
        };
    };
    // Typing a mnemonic in an edit that takes typing and pressing Enter left the text there, no
    // party chosen: Enter now asks the picker to look for it.
    const Case cases[] = {
        {"F4", "", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_F4); }, 1, "next"},
        {"Alt+Down", "", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Down, Qt::AltModifier); }, 1, "next"},
        {"Enter on empty", "", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }, 1, "next"},
        {"Enter on filled", "华北五金", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }, 0, "next"},
        {"Enter on typed", "", typed("hb", Qt::Key_Return), 1, "next", "hb"},
        {"F4 on typed", "", typed("hb", Qt::Key_F4), 1, "next", "hb"},
        {"F4 on filled", "华北五金", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_F4); }, 1, "next", ""},
        {"double click", "华北五金", [](QLineEdit* e) { QTest::mouseDClick(e, Qt::LeftButton); }, 1, "CombVendor"},
        {"F2", "", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_F2); }, 0, "CombVendor"},
    };
    for (const Case& c : cases) {
        PickerEditForm f;
        f.vendor->setText(c.before);
        c.press(f.vendor);
        QApplication::processEvents();
        EXPECT_EQ(f.opened, c.opened) << c.what;
        EXPECT_EQ(f.searched, QString::fromUtf8(c.searched)) << c.what;
        ASSERT_NE(QApplication::focusWidget(), nullptr) << c.what;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focusAfter) << c.what;
    }
    PickerEditForm f;
    EXPECT_EQ(f.button->focusPolicy(), Qt::NoFocus);  // Tab does not stop on the button
    EXPECT_EQ(PickerButtonOf(f.vendor), f.button);
}

// A picker cancelled leaves the edit empty and the focus in it; the next Enter moves on instead of
// opening the picker again, so a clerk is not held in an optional field. Coming back to the field,
// Enter opens the picker again.
TEST_F(Keyboard, APickerCancelledKeepsTheFocusAndTheNextEnterMovesOn) {
    PickerEditForm f;
    f.chosen.clear();
    QTest::keyClick(f.vendor, Qt::Key_Return);
    EXPECT_EQ(f.opened, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.vendor);
    QTest::keyClick(f.vendor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(f.opened, 1) << "the picker opened again";
    EXPECT_EQ(QApplication::focusWidget(), f.next);
    f.vendor->setFocus();
    QApplication::processEvents();
    QTest::keyClick(f.vendor, Qt::Key_Return);
    EXPECT_EQ(f.opened, 2);
}

class RecordingPicker : public TfrmComHelp {
public:
    explicit RecordingPicker(ClientDataSet* ds) { DBGrid1->setDataSet(ds); }
    void OpenData() override { ++finds; }
    int finds = 0;
};

// In a picker Enter on the grid picks its row; in a filter edit the first Enter finds and the
// next one, with the filter unchanged, picks; Esc closes without a choice.
TEST_F(Keyboard, PickerPicksOnEnterAndClosesOnEsc) {
    ClientDataSet rows("Kh");
    fillDataSet(rows);
    ClientDataSet target("Target");
    target.addField("BH", FieldKind::String, 10);
    target.createDataSet();
    target.append();

    struct Case {
        const char* what;
        std::function<void(RecordingPicker&)> keys;
        bool selected;
        int finds;
    };
    const Case cases[] = {
        {"Enter on the grid",
         [](RecordingPicker& p) {
             p.DBGrid1->setFocus();
             QTest::keyClick(p.DBGrid1, Qt::Key_Down);
             QTest::keyClick(p.DBGrid1, Qt::Key_Return);
         },
         true, 0},
        {"Enter, Enter in the filter",
         [](RecordingPicker& p) {
             p.Edit1->setFocus();
             QTest::keyClicks(p.Edit1, "00");
             QTest::keyClick(p.Edit1, Qt::Key_Return);
             QTest::keyClick(p.Edit1, Qt::Key_Return);
         },
         true, 1},
        {"Esc",
         [](RecordingPicker& p) {
             p.DBGrid1->setFocus();
             QTest::keyClick(p.DBGrid1, Qt::Key_Escape);
         },
         false, 0},
    };
    for (const Case& c : cases) {
        target.fieldByName("BH").setAsString("");
        auto* picker = new RecordingPicker(&rows);
        picker->FTargetDataSet = &target;
        picker->FTargetFields = "BH";
        picker->show();
        picker->activateWindow();
        QApplication::processEvents();
        c.keys(*picker);
        QApplication::processEvents();
        EXPECT_EQ(picker->FSelected, c.selected) << c.what;
        EXPECT_FALSE(picker->isVisible()) << c.what;
        EXPECT_EQ(picker->finds, c.finds) << c.what;
        if (c.selected) {
            EXPECT_FALSE(picker->FSelBH.isEmpty()) << c.what;
            EXPECT_EQ(target.fieldByName("BH").asString(), picker->FSelBH) << c.what;
        }
        delete picker;
    }
}

// Ctrl+Right and Ctrl+Left scroll a picker's grid sideways from its filter edit, which keeps the
// focus, so columns beyond the window's width are read without leaving the search.
TEST_F(Keyboard, CtrlAndAnArrowScrollThePickersGridSideways) {
    ClientDataSet rows("Kh");
    fillDataSet(rows);
    RecordingPicker picker(&rows);
    picker.DBGrid1->setAutoFitColWidths(false);
    picker.DBGrid1->clearColumns();
    for (const char* field : {"ID", "BH", "MC"}) picker.DBGrid1->addColumn(QLatin1String(field), QLatin1String(field), 400);
    picker.resize(360, 300);
    picker.show();
    picker.activateWindow();
    QApplication::processEvents();
    QScrollBar& bar = *picker.DBGrid1->horizontalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the columns are wider than the window";
    picker.Edit1->setFocus();
    QTest::keyClick(picker.Edit1, Qt::Key_Right, Qt::ControlModifier);
    const int scrolled = bar.value();
    EXPECT_GT(scrolled, 0);
    EXPECT_TRUE(picker.Edit1->hasFocus());
    QTest::keyClick(picker.Edit1, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_LT(bar.value(), scrolled);
    EXPECT_TRUE(picker.Edit1->hasFocus());
}

// A form whose controls were made in another order than they stand: Enter goes top to bottom and
// left to right as they are seen, every input included.
TEST_F(Keyboard, EnterOrderFollowsTheLayout) {
    TFrmRoot form;
    auto* grid = new QGridLayout(&form);
    const std::map<QString, std::pair<int, int>> cells = {
        {"电话", {1, 1}}, {"联系人", {1, 0}}, {"全称", {0, 1}}, {"编号", {0, 0}}, {"备注", {2, 0}}};
    for (const auto& [name, at] : cells) {  // made in name order, not in layout order
        auto* e = new QLineEdit(&form);
        e->setObjectName(name);
        grid->addWidget(e, at.first, at.second);
    }
    SetTabOrderByLayout(&form);
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    // Seen order: by row, then left to right.
    QList<QWidget*> seen;
    for (QLineEdit* e : form.findChildren<QLineEdit*>()) seen << e;
    std::sort(seen.begin(), seen.end(), [](QWidget* a, QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    seen.first()->setFocus();
    QStringList walked;
    for (int i = 0; i < seen.size(); ++i) {
        walked << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QStringList expected;
    for (QWidget* w : seen) expected << w->objectName();
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(walked, (QStringList{"编号", "全称", "联系人", "电话", "备注"}));
}

// Messages name a field by the label shown beside its control.
TEST_F(Keyboard, ShownLabelOfAControl) {
    PickerEditForm f;
    EXPECT_EQ(ShownLabelOf(f.vendor), "供应商");
    EXPECT_EQ(ShownLabelOf(f.next), "备注");
}

// A look-up drop-down without a value opens on its first row, highlighted, so that Down then Enter
// takes the second row and Enter alone the first. It opened with no row highlighted, and the first
// Down went to the second row unseen: a clerk counting rows took the one after.
TEST(LookupDropDown, OpensOnItsFirstRowHighlighted) {
    ASSERT_TRUE(ensureApplication());
    ClientDataSet list(QStringLiteral("Ck"));
    list.addField("ID", FieldKind::Integer);
    list.addField("MC", FieldKind::String, 20);
    list.createDataSet();
    ClientDataSet header(QStringLiteral("Header"));
    header.addField("CKID", FieldKind::Integer);
    header.createDataSet();
    for (const auto& [id, name] : {std::pair{1, "一号仓"}, {2, "二号仓"}, {3, "三号仓"}}) {
        list.append();
        list.fieldByName("ID").setAsInteger(id);
        list.fieldByName("MC").setAsString(QString::fromUtf8(name));
        list.post();
    }
    header.append();
    for (const int downs : {0, 1}) {
        SCOPED_TRACE(downs);
        header.fieldByName("CKID").clear();
        DBLookupComboBox combo;
        combo.setListSource(&list, QStringLiteral("ID"), QStringLiteral("MC"));
        combo.bind(&header, QStringLiteral("CKID"));
        combo.show();
        ASSERT_EQ(combo.currentIndex(), -1);
        combo.showPopup();
        QAbstractItemView* view = combo.view();
        ASSERT_TRUE(view->isVisible());
        EXPECT_EQ(view->currentIndex().row(), 0);
        EXPECT_TRUE(view->selectionModel()->isRowSelected(0, view->rootIndex())) << "the first row is highlighted";
        for (int i = 0; i < downs; ++i) QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
        EXPECT_EQ(header.fieldByName("CKID").asInteger(), downs + 1);
    }
}

}  // namespace
}  // namespace qz::client
