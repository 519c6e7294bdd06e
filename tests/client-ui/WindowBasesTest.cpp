// The list, editor and picker bases as windows (offscreen): keys, focus, the master-data look,
// select mode, and the shared dataset's handlers borrowed in turn by list -> editor -> picker and
// given back in order when each closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <deque>
#include <functional>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/ComEdit.h"
#include "client/ui/ComHelp.h"
#include "client/ui/ComJbzl.h"
#include "client/ui/DBGrid.h"
#include "client/ui/KingFilter.h"
#include "client/ui/KingFilterCondition.h"
#include "client/ui/ListFilterMarker.h"
#include "client/ui/WindowBaseHooks.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;
using qz::testing::MessageCapture;

namespace {

// Runs each modal dialog with the next step: the dialog is shown, the step acts on it, and the
// dialog is closed when the step left it open.
class ModalSteps {
public:
    ModalSteps() {
        previous_ = SetModalRunner([this](QDialog& d) {
            d.show();
            QPointer<QDialog> alive(&d);
            if (!steps.empty()) {
                auto step = std::move(steps.front());
                steps.pop_front();
                step(d);
            }
            if (alive && d.isVisible()) d.done(QDialog::Rejected);
            return alive ? d.result() : int(QDialog::Rejected);
        });
    }
    ~ModalSteps() { SetModalRunner(std::move(previous_)); }
    std::deque<std::function<void(QDialog&)>> steps;

private:
    ModalRunner previous_;
};

// A shared dataset as the data module holds it: rows, labels, and handlers of its own.
struct SharedDataSet {
    SharedDataSet() {
        ds.addField("ID", FieldKind::Integer);
        ds.addField("MC", FieldKind::String, 20).displayLabel = "名称";
        ds.addField("BMID", FieldKind::Integer).displayLabel = "所属部门";
        ds.addField("JE", FieldKind::Float).displayFormat = "#,0.##";
        ds.createDataSet();
        for (int i = 1; i <= 3; ++i) {
            ds.append();
            ds.fieldByName("ID").setAsInteger(i);
            ds.fieldByName("MC").setAsString(QString("仓库%1").arg(i));
            ds.fieldByName("BMID").setAsInteger(1);
            ds.fieldByName("JE").setAsFloat(i);
            ds.post();
        }
        ds.mergeChangeLog();
        ds.first();
        ds.events.afterScroll = [this](ClientDataSet&) { ++moduleScrolls; };
    }
    ClientDataSet ds{"Ck"};
    int moduleScrolls = 0;
};

class TestList : public TfrmComJbzl {
public:
    explicit TestList(ClientDataSet* ds, const QString& caption = "测试资料") {
        setWindowTitle(caption);
        FTableName = "CK";
        DBGrid1->setDataSet(ds);
        DBGrid1->addColumn("ID");
        DBGrid1->addColumn("MC");
        DBGrid1->addColumn("JE");
        RunCreate();
    }
    void OpenDataSet() override {
        ++opens;
        SetButton();
    }
    void dsOnNewRecord(ClientDataSet&) override { ++newRecords; }
    void dsAfterScroll(ClientDataSet&) override { ++scrolls; }
    void LoadEditForm(const QString& mode) override {
        modes << mode;
        if (makeEditor) FEditForm = makeEditor(this);
        TfrmComJbzl::LoadEditForm(mode);
    }
    std::function<TfrmComEdit*(QWidget*)> makeEditor;
    int opens = 0, newRecords = 0, scrolls = 0;
    QStringList modes;
};

class TestEditor : public TfrmComEdit {
public:
    TestEditor(ClientDataSet* ds, QWidget* parent) : TfrmComEdit(parent) {
        FDataSource = ds;
        for (QLineEdit** e : {&edName, &edDept, &edAmount}) *e = new QLineEdit(TabSheet_JBXX);
        edName->setObjectName("RzDBEdit_Name");
        BindControl(edName, "MC");
        BindControl(edDept, "BMID");
        BindControl(edAmount, "JE");
        SetIdDataSource(ds, "ID");
    }
    void FormShow() override {
        FRequiredFields = "MC;BMID";
        TfrmComEdit::FormShow();
    }
    void dsBeforePost(ClientDataSet& d) override {
        ++posts;
        TfrmComEdit::dsBeforePost(d);
    }
    void dsAfterScroll(ClientDataSet&) override { ++scrolls; }
    QLineEdit *edName, *edDept, *edAmount;
    int posts = 0, scrolls = 0;
};

class TestPicker : public TfrmComHelp {
public:
    explicit TestPicker(ClientDataSet* ds) { DBGrid1->setDataSet(ds); }
    void OpenData() override { ++opens; }
    void dsAfterScroll(ClientDataSet&) override { ++scrolls; }
    int opens = 0, scrolls = 0;
};

class WindowBases : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qz::testing::ensureApplication()); }
    void TearDown() override {
        windowBaseHooks() = {};
        qz::testing::flushDeletes();
    }
    SharedDataSet shared_;
    MessageCapture messages_;
};

}  // namespace

TEST_F(WindowBases, MasterDataListLook) {
    auto* list = new TestList(&shared_.ds, "仓库资料");
    list->show();
    EXPECT_EQ(list->objectName(), "frmComJbzl");
    EXPECT_FALSE(list->TabStatus->isVisibleTo(list));
    EXPECT_TRUE(list->btnDel->isVisibleTo(list));
    EXPECT_EQ(list->btnModify->text(), "编辑(&E)");
    EXPECT_EQ(list->btnExit->text(), "关闭(&Q)");
    EXPECT_EQ(list->DBGrid1->footerRowCount(), 0);
    EXPECT_TRUE(list->aModify->isEnabled());
    EXPECT_EQ(list->opens, 1);
    struct Shortcut {
        QAction* action;
        const char* text;
        QKeySequence key;
    } shortcuts[] = {
        {list->aNew, "增加(&A)", QKeySequence("Ctrl+A")},     {list->aModify, "打开(&E)", QKeySequence("Ctrl+E")},
        {list->aDel, "删除(&D)", QKeySequence("Ctrl+D")},     {list->aTotal, "统计(&T)", QKeySequence("F6")},
        {list->aRefresh, "刷新(&R)", QKeySequence("F5")},     {list->aSearch, "查找(&R)", QKeySequence("Ctrl+R")},
        {list->aAll, "过滤(&N)", QKeySequence("Ctrl+N")},     {list->aPrint, "打印(&P)", QKeySequence("Ctrl+P")},
        {list->aExit, "退出(&Q)", QKeySequence("Ctrl+Q")},    {list->aSetColumn, "栏目布局(&O)", QKeySequence("Ctrl+O")},
        {list->aSetSort, "数据排序(&S)", QKeySequence("Ctrl+S")},
    };
    for (const Shortcut& s : shortcuts) {
        EXPECT_EQ(s.action->text(), QString::fromUtf8(s.text));
        EXPECT_EQ(s.action->shortcut(), s.key) << s.text;
    }
    list->Close();
}

// A document list (no "资料") keeps its status tabs and sums its amounts under "合计".
TEST_F(WindowBases, DocumentListFootersAndTabs) {
    auto* list = new TestList(&shared_.ds, "采购入库单总表");
    list->show();
    EXPECT_TRUE(list->TabStatus->isVisibleTo(list));
    EXPECT_FALSE(list->btnDel->isVisibleTo(list));
    EXPECT_EQ(list->DBGrid1->footerRowCount(), 1);
    EXPECT_EQ(list->DBGrid1->footerText(0, 0), "合计");
    EXPECT_EQ(list->DBGrid1->footerText(0, 2), "6");
    list->TabStatus->setCurrentIndex(2);
    EXPECT_EQ(list->FStatusWhere, " and uFlag=0");
    EXPECT_EQ(list->opens, 2);
    list->Close();
}

TEST_F(WindowBases, ListKeys) {
    int finds = 0;
    windowBaseHooks().showFind = [&](DBGrid&, ClientDataSet&) { ++finds; };
    QPointer<TestList> list = new TestList(&shared_.ds);
    list->show();
    // Enter in the search box finds (reopens the list) and keeps the focus there.
    list->RzBtnNo->setFocus();
    QTest::keyClick(list->RzBtnNo, Qt::Key_Return);
    EXPECT_EQ(list->opens, 2);
    // Ctrl+F runs the find action.
    QTest::keyClick(list->DBGrid1, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(finds, 1);
    // Esc closes the window and gives the dataset back.
    QTest::keyClick(list->DBGrid1, Qt::Key_Escape);
    qz::testing::flushDeletes();
    EXPECT_TRUE(list.isNull());
    EXPECT_FALSE(shared_.ds.active());
}

// The universal filter stays bound to the list's dataset after its window closes, and the list
// says so beside its quick search until Ctrl+Shift+N brings every row back.
TEST_F(WindowBases, ListShowsItsFilterUntilClearedByKeys) {
    FilterConditionStore::clear();
    windowBaseHooks().showFilter = [](DBGrid& grid, ClientDataSet& ds) { ShowFilter(&grid, &ds); };
    const auto previous = TKingFilterDialog::runner();
    TKingFilterDialog::runner() = [](TKingFilter& dialog) {
        dialog.show();
        auto* fields = dialog.findChild<QComboBox*>("cbFields");
        const int mc = fields->findText(QStringLiteral("名称"));
        fields->setCurrentIndex(mc);
        emit fields->activated(mc);
        auto* conditions = dialog.findChild<QComboBox*>("cbConditions");
        conditions->setCurrentIndex(conditions->findText(QStringLiteral("包含")));
        auto* value = dialog.findChild<QComboBox*>("cbValue");
        value->lineEdit()->clear();
        QTest::keyClicks(value->lineEdit(), QStringLiteral("2"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("btNew"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton*>("btOk"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result() == QDialog::Accepted;
    };
    QPointer<TestList> list = new TestList(&shared_.ds);
    list->show();
    ListFilterMarker* marker = list->FilterMarker;
    EXPECT_FALSE(marker->isVisibleTo(list));

    QTest::keyClick(list->DBGrid1, Qt::Key_N, Qt::ControlModifier);
    TKingFilterDialog::runner() = previous;
    EXPECT_EQ(shared_.ds.recordCount(), 1);
    EXPECT_TRUE(marker->isVisibleTo(list));
    EXPECT_EQ(marker->findChild<QLabel*>("lblFilterOn")->text(), QStringLiteral("已过滤：名称 包含 2 ;"));

    QTest::keyClick(list->DBGrid1, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(marker->isVisibleTo(list));
    EXPECT_EQ(shared_.ds.recordCount(), 3);
    EXPECT_TRUE(FilterConditionStore::conditions(shared_.ds).isEmpty());
    // Still bound: conditions stored again filter the rows, and the list says so again.
    ApplyKingFilter(shared_.ds, {QStringLiteral("0;MC;10;3")});
    EXPECT_EQ(shared_.ds.recordCount(), 1);
    EXPECT_TRUE(marker->isVisibleTo(list));
    list->Close();
    FilterConditionStore::clear();
}

// Double-click in select mode takes the row even while modify is switched off.
TEST_F(WindowBases, SelectModeDoubleClick) {
    auto* list = new TestList(&shared_.ds);
    TfrmComJbzl::SetTag(list->aModify, 1);
    list->SetSelectMode(true);
    EXPECT_EQ(list->btnSelectExit->text(), "选中退出");
    EXPECT_EQ(list->btnExit->text(), "取消退出");
    list->show();
    EXPECT_FALSE(list->aModify->isEnabled());
    list->DBGrid1DblClick();
    EXPECT_TRUE(list->FSelected);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(list->modes.isEmpty());
    delete list;
}

// The list borrows the dataset, its editor borrows it from the list, a picker from the editor;
// each close gives the one below its handlers back, and the list's close gives the module its own.
TEST_F(WindowBases, BorrowedHandlersNestListEditorPicker) {
    ModalSteps modal;
    ClientDataSet& ds = shared_.ds;
    QPointer<TestList> list = new TestList(&ds);
    TestEditor* editor = nullptr;
    list->makeEditor = [&](QWidget* parent) { return editor = new TestEditor(&ds, parent); };
    list->show();

    ds.next();
    EXPECT_EQ(list->scrolls, 1);
    EXPECT_EQ(shared_.moduleScrolls, 0);

    modal.steps.push_back([&](QDialog&) {
        // The editor's handlers: its own before-post check runs.
        ds.edit();
        ds.post();
        EXPECT_EQ(editor->posts, 1);
        TestPicker picker(&ds);
        modal.steps.push_back([&](QDialog&) {
            ds.next();
            EXPECT_EQ(picker.scrolls, 2);  // once on show, once for the move
            EXPECT_EQ(editor->scrolls, 0);
            ds.edit();
            ds.post();
            EXPECT_EQ(editor->posts, 2);  // the picker replaces only its own events
        });
        ExecModal(picker);
        EXPECT_TRUE(ds.active()) << "the picker closed a dataset the list shows";
        ds.prior();
        EXPECT_EQ(picker.scrolls, 2);
        EXPECT_EQ(editor->scrolls, 1);
    });
    list->aModify->trigger();
    EXPECT_EQ(list->modes, QStringList{"M"});
    EXPECT_EQ(list->scrolls, 1) << "the list's handler ran while the editor had the dataset";

    // Back to the list's handlers.
    const int scrolls = list->scrolls;
    ds.next();
    EXPECT_EQ(list->scrolls, scrolls + 1);
    ds.append();
    EXPECT_EQ(list->newRecords, 1);
    ds.cancel();

    // The universal filter binds a record filter while the list is open; it stays after the close.
    bool filterRan = false;
    ds.setOnFilterRecord([&](ClientDataSet&, bool&) { filterRan = true; });
    list->Close();
    qz::testing::flushDeletes();
    EXPECT_TRUE(list.isNull());
    EXPECT_FALSE(ds.active());
    EXPECT_TRUE(bool(ds.events.onFilterRecord));
    EXPECT_FALSE(bool(ds.events.onNewRecord));
    ds.createDataSet();
    ds.append();
    ds.post();
    ds.append();
    ds.post();
    const int moduleScrolls = shared_.moduleScrolls;
    ds.first();
    EXPECT_GT(shared_.moduleScrolls, moduleScrolls);
    (void)filterRan;
}

// Required fields compare whole names: a control on ID counts as required only when ID is named;
// BMID of 0 is refused with the field's label and the focus goes to its control. The value itself
// is never rounded through its display text.
TEST_F(WindowBases, EditorRequiredFieldsAndExactValues) {
    ModalSteps modal;
    ClientDataSet& ds = shared_.ds;
    ds.edit();
    ds.fieldByName("ID").setAsInteger(0);
    ds.post();
    TestEditor editor(&ds, nullptr);
    modal.steps.push_back([&](QDialog&) {
        ds.edit();
        ds.fieldByName("JE").setAsFloat(1234.5678);
        ds.post();
        EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
        EXPECT_DOUBLE_EQ(ds.fieldByName("JE").asFloat(), 1234.5678);
        EXPECT_EQ(ds.fieldByName("JE").displayText(), "1,234.57");

        ds.edit();
        ds.fieldByName("BMID").setAsInteger(0);
        EXPECT_THROW(ds.post(), Abort);
        EXPECT_EQ(messages_.shown, QStringList{"'所属部门'未录入, 请继续录入!"});
        EXPECT_EQ(editor.focusWidget(), editor.edDept);
        ds.cancel();
    });
    editor.FMode = "M";
    ExecModal(editor);
    EXPECT_EQ(editor.windowTitle(), "frmBaseEdit基础资料修改");
}

// Closing the editor without saving (Esc) drops the half-entered record; Enter moves on.
TEST_F(WindowBases, EditorEscDropsNewRecordEnterMovesFocus) {
    ModalSteps modal;
    ClientDataSet& ds = shared_.ds;
    const int before = ds.recordCount();
    TestEditor editor(&ds, nullptr);
    editor.FMode = "A";
    modal.steps.push_back([&](QDialog& d) {
        EXPECT_EQ(ds.state(), DataSetState::Insert);
        EXPECT_TRUE(editor.btnInsert_New->isVisibleTo(&editor));
        editor.edName->setFocus();
        QTest::keyClick(editor.edName, Qt::Key_Return);
        EXPECT_NE(editor.focusWidget(), editor.edName);
        QTest::keyClick(d.focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    ExecModal(editor);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), before);
    EXPECT_EQ(ds.changeCount(), 0);
}

// Keys of the picker: Down moves the grid while the focus stays in the filter edit; Enter there
// finds with the filter of the edits' hints.
TEST_F(WindowBases, PickerKeysAndFilter) {
    ModalSteps modal;
    ClientDataSet& ds = shared_.ds;
    TestPicker picker(&ds);
    modal.steps.push_back([&](QDialog&) {
        EXPECT_EQ(picker.focusWidget(), picker.Edit1);
        QTest::keyClick(picker.Edit1, Qt::Key_Down);
        EXPECT_EQ(ds.recNo(), 2);
        EXPECT_EQ(picker.focusWidget(), picker.Edit1) << (picker.focusWidget() ? (std::string(picker.focusWidget()->metaObject()->className()) + "|" + picker.focusWidget()->objectName().toStdString()) : "none");
        picker.Edit2->setText("钢'");
        QTest::keyClick(picker.Edit1, Qt::Key_Return);
        EXPECT_EQ(picker.opens, 1);
        EXPECT_EQ(picker.FFilter, R"( and K.MC like '%钢''%' escape '\')");
    });
    ExecModal(picker);
}

// OK copies the chosen row into the caller's record by the field lists; an unchanged value is not
// written again, so the target's change handler does not fire for it.
TEST_F(WindowBases, PickerCopiesChosenRow) {
    ModalSteps modal;
    ClientDataSet target;
    target.addField("KHID", FieldKind::Integer);
    target.addField("aKHMC", FieldKind::String, 20);
    target.createDataSet();
    target.append();
    target.fieldByName("KHID").setAsInteger(2);
    int idChanges = 0;
    target.fieldByName("KHID").onChange = [&](Field&) { ++idChanges; };
    shared_.ds.next();
    TestPicker picker(&shared_.ds);
    picker.FTargetDataSet = &target;
    picker.FTargetFields = "KHID;aKHMC";
    picker.FSourceFields = "ID;MC";
    modal.steps.push_back([&](QDialog&) { picker.btnOk->click(); });
    ExecModal(picker);
    EXPECT_TRUE(picker.FSelected);
    EXPECT_EQ(picker.FSelID, "2");
    EXPECT_EQ(picker.FSelMC, "仓库2");
    EXPECT_EQ(target.fieldByName("aKHMC").asString(), "仓库2");
    EXPECT_EQ(idChanges, 0);
    EXPECT_EQ(target.state(), DataSetState::Insert);
}

// Prior and next: the buttons follow the position; a pending change is asked about first, and
// Cancel leaves the record where it is while No drops the change and moves.
TEST_F(WindowBases, EditorPriorNextAskAboutPendingChanges) {
    ModalSteps modal;
    ClientDataSet& ds = shared_.ds;
    TestEditor editor(&ds, nullptr);
    editor.FMode = "M";
    modal.steps.push_back([&](QDialog&) {
        EXPECT_FALSE(editor.btnPrior_New->isEnabled());
        EXPECT_TRUE(editor.btnNext_New->isEnabled());
        ds.edit();
        ds.fieldByName("MC").setAsString("改过");
        messages_.answer = MsgAnswer::Cancel;
        editor.btnNext_New->click();
        EXPECT_EQ(messages_.shown, QStringList{"是否保存对当前资料的修改?"});
        EXPECT_EQ(ds.recNo(), 1);
        messages_.answer = MsgAnswer::No;
        editor.btnNext_New->click();
        EXPECT_EQ(ds.recNo(), 2);
        EXPECT_EQ(ds.changeCount(), 0);
        ds.first();
        EXPECT_EQ(ds.fieldByName("MC").asString(), "仓库1");
        ds.last();
        editor.btnPrior_New->click();
        EXPECT_EQ(ds.recNo(), 2);
        EXPECT_TRUE(editor.btnNext_New->isEnabled());
        editor.btnNext_New->click();
        EXPECT_FALSE(editor.btnNext_New->isEnabled());
    });
    ExecModal(editor);
}
