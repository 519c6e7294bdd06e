// The personnel and payroll windows by keys, as the menu opens them: an employee code typed in a
// record editor is what the real employee picker looks for, and the piece-work code windows and
// list keep what was entered in view.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "ProgramFixture.h"
#include "client/business/masterdata/Eemployee.h"
#include "client/business/personnel/PayrollCodeFrms.h"
#include "client/business/personnel/RsRecordEdit.h"
#include "client/business/personnel/Rs_SingleUnit.h"
#include "client/business/personnel/WageEdit.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client::testing {
namespace {

class PersonnelEntry : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        run("insert into YG (ID, BH, XM, BMID) values (2, '0002', '张三', 1)");
        run("insert into YG (ID, BH, XM, BMID) values (3, '0003', '李四', 1)");
        main_->show();
        QApplication::setActiveWindow(main_);
        messages.answer = MsgAnswer::Yes;
    }

    TRs_SingleFrm& openList(const char* command) {
        const RunResult r = main_->runCommand(QLatin1String(command));
        auto* list = dynamic_cast<TRs_SingleFrm*>(r.window);
        EXPECT_NE(list, nullptr) << command;
        QApplication::processEvents();
        return *list;
    }
};

// 0002 typed in a contract's 员工编号, then Enter: the real employee picker opens looking for 0002
// and Enter there takes 张三, whom the contract is saved for. The edit ignored the typing and the
// picker opened on every employee, on 0001 管理员, whom Enter took.
TEST_F(PersonnelEntry, AnEmployeeCodeTypedIsWhatThePickerLooksFor) {
    run("delete from Rs_Contract");
    TRs_SingleFrm& list = openList("mnuYght");
    QString searched;
    int found = -1;
    bool saved = false;
    modalStep = [&](QDialog& d) {
        if (auto* picker = dynamic_cast<TfrmEemployee*>(&d)) {
            QApplication::processEvents();
            auto* search = picker->findChild<QLineEdit*>(QStringLiteral("RzBtnNo"));
            if (!search) return int(QDialog::Rejected);
            searched = search->text();
            found = picker->DBGrid1->dataSet() ? picker->DBGrid1->dataSet()->recordCount() : -1;
            if (d.focusWidget() == search) QTest::keyClick(search, Qt::Key_Return);  // the clerk's Enter
            return d.result();
        }
        auto* editor = dynamic_cast<TfrmRsRecordEdit*>(&d);
        if (!editor) return int(QDialog::Rejected);
        auto* code = qobject_cast<QLineEdit*>(editor->Control(QStringLiteral("F_code")));
        if (!code) return int(QDialog::Rejected);
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("0002"));
        EXPECT_EQ(code->text(), "0002") << "the code edit takes what is typed";
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(editor->FDataSet->fieldByName(QStringLiteral("F_empID")).asInteger(), 2);
        EXPECT_EQ(editor->FDataSet->fieldByName(QStringLiteral("F_name")).asString(), "张三");
        EXPECT_EQ(code->text(), "0002");
        editor->btnOk_New->click();
        saved = true;
        return d.result();
    };
    list.aNew->trigger();
    ASSERT_TRUE(saved) << "the list opens the contract editor";
    EXPECT_EQ(searched, "0002");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(rows("select F_empID, F_code, F_name from Rs_Contract").rows.size(), 1u);
    EXPECT_EQ(scalar("select F_empID from Rs_Contract"), 2);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

// A code typed and then left without a pick is not kept as the employee's code.
TEST_F(PersonnelEntry, AnEmployeeCodeTypedAndNotPickedIsNotKept) {
    TRs_SingleFrm& list = openList("mnuYght");
    bool checked = false;
    modalStep = [&](QDialog& d) {
        auto* editor = dynamic_cast<TfrmRsRecordEdit*>(&d);
        if (!editor) return int(QDialog::Rejected);  // the picker, left by Esc
        auto* code = qobject_cast<QLineEdit*>(editor->Control(QStringLiteral("F_code")));
        if (!code) return int(QDialog::Rejected);
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("0003"));
        QTest::keyClick(code, Qt::Key_Return);
        QTest::keyClick(code, Qt::Key_Tab);
        EXPECT_EQ(editor->FDataSet->fieldByName(QStringLiteral("F_code")).asString(), "");
        EXPECT_LE(editor->FDataSet->fieldByName(QStringLiteral("F_empID")).asInteger(), 0);
        EXPECT_EQ(code->text(), "");
        checked = true;
        return int(QDialog::Rejected);
    };
    list.aNew->trigger();
    EXPECT_TRUE(checked);
}

// 计件工种 by keys: Ctrl+N puts the focus in the trade's name, and Ctrl+S with the name empty is
// refused, naming the field and going back to it; with a name it is saved. Ctrl+N left the focus
// outside the name, and a trade without a name was saved.
TEST_F(PersonnelEntry, ATradeIsSavedOnlyWithItsName) {
    run("delete from Gz_GZong");
    TRs_SingleFrm& list = openList("mnuJjgz");
    QAction* trades = nullptr;
    for (QAction* a : list.PopOther->actions())
        if (a->text() == QStringLiteral("计件工种")) trades = a;
    ASSERT_NE(trades, nullptr);
    bool shown = false;
    modalStep = [&](QDialog& d) {
        auto* w = dynamic_cast<TGz_GZongFrm*>(&d);
        if (!w) return int(QDialog::Rejected);
        shown = true;
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), w->RzDBEdit1) << "Ctrl+N leaves the focus outside the name";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(messages.shown, QStringList{"计件工种不能为空！"});
        EXPECT_EQ(QApplication::focusWidget(), w->RzDBEdit1);
        EXPECT_EQ(scalar("select count(*) from Gz_GZong"), 0);
        QTest::keyClicks(w->RzDBEdit1, QStringLiteral("FR01"));
        QTest::keyClick(w->RzDBEdit1, Qt::Key_S, Qt::ControlModifier);
        return int(QDialog::Rejected);
    };
    trades->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(rows("select F_Name from Gz_GZong").rows.size(), 1u);
    EXPECT_EQ(rows("select F_Name from Gz_GZong").rows.at(0)[0].asText(), "FR01");
}

// 计件工序 by keys: a process saved without its 计件工种 vanished from the window for good (the
// window lists processes with their trade). Ctrl+S without a trade is refused, naming it and going
// back to it; with the trade chosen by the arrow key it is saved.
TEST_F(PersonnelEntry, AProcessIsSavedOnlyWithItsTrade) {
    run("delete from Gz_GXu");
    run("delete from Gz_GZong");
    run("insert into Gz_GZong (ID, F_Name) values (1, '缝纫')");
    TRs_SingleFrm& list = openList("mnuJjgz");
    QAction* processes = nullptr;
    for (QAction* a : list.PopOther->actions())
        if (a->text() == QStringLiteral("计件工序")) processes = a;
    ASSERT_NE(processes, nullptr);
    bool shown = false;
    modalStep = [&](QDialog& d) {
        auto* w = dynamic_cast<TGz_GXuFrm*>(&d);
        if (!w) return int(QDialog::Rejected);
        shown = true;
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClicks(w->RzDBEdit1, QStringLiteral("SB01"));
        messages.shown.clear();
        QTest::keyClick(w->RzDBEdit1, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(messages.shown, QStringList{"计件工种不能为空！"});
        EXPECT_EQ(QApplication::focusWidget(), w->RzDBLookupComboBox1);
        EXPECT_EQ(scalar("select count(*) from Gz_GXu"), 0);
        QTest::keyClick(w->RzDBLookupComboBox1, Qt::Key_Down);
        QTest::keyClick(w->RzDBLookupComboBox1, Qt::Key_S, Qt::ControlModifier);
        return int(QDialog::Rejected);
    };
    processes->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(scalar("select count(*) from Gz_GXu where F_Name = 'SB01' and F_GzID = 1"), 1);
}

// A piece-work row saved from its editor shows its 计件工序 in the list at once; the name stayed
// empty until the list was opened again. The employee is taken by his code typed and Enter.
TEST_F(PersonnelEntry, ANewPieceWorkRowShowsItsOperation) {
    run("insert into Gz_GZong (ID, F_Name) values (1, '缝纫')");
    run("insert into Gz_GXu (ID, F_Name, F_GzID, F_Dj) values (1, '缝边', 1, 2.5)");
    TRs_SingleFrm& list = openList("mnuJjgz");
    bool saved = false;
    modalStep = [&](QDialog& d) {
        if (auto* picker = dynamic_cast<TfrmEemployee*>(&d)) {
            QApplication::processEvents();
            auto* search = picker->findChild<QLineEdit*>(QStringLiteral("RzBtnNo"));
            if (search && d.focusWidget() == search) QTest::keyClick(search, Qt::Key_Return);
            return d.result();
        }
        auto* editor = dynamic_cast<TfrmGZ_JJGZEdit*>(&d);
        if (!editor) return int(QDialog::Rejected);
        editor->RzDBButtonEdit1->setFocus();
        QTest::keyClicks(editor->RzDBButtonEdit1, QStringLiteral("0003"));
        QTest::keyClick(editor->RzDBButtonEdit1, Qt::Key_Return);
        EXPECT_EQ(editor->FDataSet->fieldByName(QStringLiteral("F_empID")).asInteger(), 3);
        editor->RzDBLookupComboBox1->reloadList();
        const int at = editor->RzDBLookupComboBox1->findText(QStringLiteral("缝边"));
        EXPECT_GE(at, 0);
        editor->RzDBLookupComboBox1->setCurrentIndex(at);
        emit editor->RzDBLookupComboBox1->activated(at);
        editor->FDataSet->fieldByName(QStringLiteral("F_SL")).setAsFloat(4);
        editor->btnOk_New->click();
        saved = true;
        return d.result();
    };
    list.aNew->trigger();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    ClientDataSet* ds = list.DBGrid1->dataSet();
    ASSERT_NE(ds, nullptr);
    ASSERT_EQ(ds->recordCount(), 1);
    const int name = ds->fieldByName(QStringLiteral("Gx_Name")).index();
    EXPECT_EQ(ds->displayTextAt(0, name), "缝边");
    EXPECT_EQ(ds->displayTextAt(0, ds->fieldByName(QStringLiteral("YG_Name")).index()), "李四");
}

// The wage editors' 员工编号 shows the employee's code, of a stored row and of one chosen by keys
// (0003 typed, Enter, Enter in the picker); the key stays unseen and is what is saved, and a row
// without an employee is refused naming 员工编号. It showed the key (2 for 0002).
TEST_F(PersonnelEntry, TheWageEditorsShowTheEmployeesCode) {
    for (const char* command : {"mnuJjgz", "mnuJsgz"}) {
        SCOPED_TRACE(command);
        const std::string table = std::string(command) == "mnuJjgz" ? "Gz_JJGZ" : "GZ_JSGZ";
        run("delete from " + table);
        run("insert into " + table + " (ID, F_empID, F_GxID, F_DJ, F_SL, F_JBGZ, RQ) values (1, 2, 0, 1, 1, 0, date())");
        closeChildren(true);
        TRs_SingleFrm& list = openList(command);
        QString stored, picked;
        int pickedKey = -1;
        modalStep = [&](QDialog& d) {
            if (dynamic_cast<TfrmEemployee*>(&d)) {  // opened looking for the code typed: Enter takes him
                QApplication::processEvents();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                return d.result();
            }
            auto* editor = dynamic_cast<TWageEdit*>(&d);
            if (!editor) return int(QDialog::Rejected);
            if (editor->FMode == QLatin1String("M")) {
                stored = editor->RzDBButtonEdit1->text();
                return int(QDialog::Rejected);
            }
            messages.shown.clear();
            editor->btnOk_New->click();
            EXPECT_EQ(messages.shown, QStringList{QStringLiteral("'员工编号'未录入, 请继续录入!")});
            editor->RzDBButtonEdit1->setFocus();
            QApplication::processEvents();
            QTest::keyClicks(editor->RzDBButtonEdit1, QStringLiteral("0003"));
            QTest::keyClick(editor->RzDBButtonEdit1, Qt::Key_Return);
            QApplication::processEvents();
            picked = editor->RzDBButtonEdit1->text();
            pickedKey = int(editor->FDataSet->fieldByName(QStringLiteral("F_empID")).asInteger());
            editor->btnOk_New->click();
            return d.result();
        };
        messages.answer = MsgAnswer::No;
        ASSERT_GT(list.FDataSet->recordCount(), 0);
        list.aModify->trigger();
        EXPECT_EQ(stored, "0002");
        list.aNew->trigger();
        modalStep = {};
        EXPECT_EQ(picked, "0003");
        EXPECT_EQ(pickedKey, 3);
        EXPECT_EQ(scalar("select count(*) from " + table + " where F_empID=3"), 1) << "the chosen employee's key is saved";
    }
}

}  // namespace
}  // namespace qz::client::testing
