// Every way out of a record editor opened by 增加 (后一 or 前一, Esc, the window's close) asks
// 是否保存对当前资料的修改? about a record typed and not saved: 取消 stays on it, 否 drops it, 是
// saves it with the checks 保存 makes and, refused, keeps the clerk on it with the message. The
// editor's own 取消 drops it without a word. The ways out dropped a typed new record silently
// (a new supplier, employee or warehouse never reached the database), and 后一 answered 是 saved
// goods of minimum stock above maximum, goods of another's name and 规格 and a supplier
// of another's 简称.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/ComEdit.h"
#include "client/ui/ComJbzl.h"

#include "ProgramFixture.h"

namespace qz::client::testing {
namespace {

enum class Way { RecordButton, Esc, Close };

const char* nameOf(Way way) {
    switch (way) {
        case Way::RecordButton: return "后一/前一";
        case Way::Esc: return "Esc";
        case Way::Close: return "close";
    }
    return "";
}

const QString kQuestion = QStringLiteral("是否保存对当前资料的修改?");

class EditorLeave : public ProgramFixture {
protected:
    void seed() {
        for (const char* sql : {
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, 'Tools', 0)",
                 "insert into HP (ID, BH, PM, GG, DW, HPLBID) values (91, '0091', 'Screw', 'M6', 'pc', 1)",
                 "insert into DQ (ID, ParentCode, MC) values (92, 0, 'East')",
                 "insert into GYS (ID, BH, MC, DQID) values (91, '0091', 'Acme', 92)",
                 "insert into KH (ID, BH, MC, DQID) values (91, '0091', 'OldCustomer', 92)",
                 "insert into YG (ID, BH, XM, BMID) values (91, '0091', 'OldClerk', 1)",
                 "insert into CK (ID, XH, MC, BMID) values (91, 91, 'OldStore', 1)",
                 "insert into SFKFS (ID, MC) values (91, 'OldMethod')",
                 "insert into ZH (ID, MC, YHL, QCJE) values (91, 'OldBank', 1, 0)",
                 "insert into SRZCLB (ID, BH, MC, SRL) values (91, '0091', 'OldClass', 1)",
                 "insert into QTKCBDLX (ID, MC, RKL, THBZ) values (91, 'OldType', 1, 0)",
             })
            run(sql);
    }

    // Opens the command's list and runs `step` in the editor its 增加 opens.
    void inNewRecord(const char* command, const std::function<void(TfrmComEdit&)>& step) {
        closeChildren(true);
        auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QString::fromLatin1(command)).window);
        ASSERT_NE(list, nullptr) << command;
        QApplication::processEvents();
        bool reached = false;
        modalStep = [&](QDialog& d) {
            auto* editor = dynamic_cast<TfrmComEdit*>(&d);
            if (!editor) return int(QDialog::Rejected);
            reached = true;
            d.activateWindow();
            QApplication::processEvents();
            step(*editor);
            return int(QDialog::Rejected);
        };
        list->aNew->trigger();
        QApplication::processEvents();
        modalStep = {};
        EXPECT_TRUE(reached) << command << ": 增加 opened no record editor";
    }

    static void type(QDialog& d, const char* edit, const char* text) {
        auto* e = d.findChild<QLineEdit*>(QString::fromLatin1(edit));
        ASSERT_NE(e, nullptr) << edit;
        e->setFocus();
        QTest::keyClicks(e, QString::fromLatin1(text));
    }

    // Leaves the record the way given; false when that way is not offered.
    static bool leave(TfrmComEdit& e, Way way) {
        switch (way) {
            case Way::RecordButton: {
                QPushButton* b = e.btnNext_New->isEnabled() ? e.btnNext_New : e.btnPrior_New;
                if (!b->isEnabled()) return false;
                QTest::mouseClick(b, Qt::LeftButton);
                break;
            }
            case Way::Esc:
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &e, Qt::Key_Escape);
                break;
            case Way::Close: e.close(); break;
        }
        QApplication::processEvents();
        return true;
    }

    // Still on the typed new record, in the open editor.
    static bool onTypedRecord(TfrmComEdit& e, const char* edit, const char* text) {
        auto* name = e.findChild<QLineEdit*>(QString::fromLatin1(edit));
        return e.isVisible() && e.FDataSet && e.FDataSet->state() == DataSetState::Insert && name
               && name->text() == QString::fromLatin1(text);
    }
};

// 取消 to the question stays on the typed record, 否 drops it: nothing reaches the database, for
// every way out of every editor. The editor's own 取消 drops it without asking.
TEST_F(EditorLeave, EveryWayOutOfATypedNewRecordAsks) {
    seed();
    const struct {
        const char* command;
        const char* nameEdit;
        const char* typed;
        const char* stored;
    } editors[] = {
        {"mnuHp", "RzDBEdit_Name", "Wrench", "select count(*) from HP where PM='Wrench'"},
        {"mnuGys", "RzDBEdit_Name", "NewVendor", "select count(*) from GYS where MC='NewVendor'"},
        {"mnuKh", "RzDBEdit_Name", "NewCustomer", "select count(*) from KH where MC='NewCustomer'"},
        {"mnuYg", "RzDBEdit_Name", "NewClerk", "select count(*) from YG where XM='NewClerk'"},
        {"mnuCk", "RzDBEdit_Name", "Store3", "select count(*) from CK where MC='Store3'"},
        {"mnuSfkfs", "DBEdit_MC", "Card", "select count(*) from SFKFS where MC='Card'"},
        {"mnuZh", "DBEdit_MC", "NewBank", "select count(*) from ZH where MC='NewBank'"},
        {"mnuSrzclb", "DBEdit_MC", "Scrap", "select count(*) from SRZCLB where MC='Scrap'"},
        {"mnuQtkcbdlx", "DBEdit_MC", "Gift", "select count(*) from QTKCBDLX where MC='Gift'"},
    };
    main_->show();
    QApplication::setActiveWindow(main_);
    for (const auto& c : editors) {
        for (const Way way : {Way::RecordButton, Way::Esc, Way::Close}) {
            SCOPED_TRACE(std::string(c.command) + " " + nameOf(way));
            QStringList onCancel, onNo;
            bool offered = true, stayed = false, left = false;
            inNewRecord(c.command, [&](TfrmComEdit& e) {
                type(e, c.nameEdit, c.typed);
                messages.shown.clear();
                messages.answer = MsgAnswer::Cancel;
                offered = leave(e, way);
                onCancel = messages.shown;
                stayed = onTypedRecord(e, c.nameEdit, c.typed);
                messages.shown.clear();
                messages.answer = MsgAnswer::No;
                leave(e, way);
                onNo = messages.shown;
                left = way == Way::RecordButton ? e.isVisible() && e.FDataSet->state() == DataSetState::Browse
                                                : !e.isVisible();
            });
            ASSERT_TRUE(offered) << "neither 前一 nor 后一 is enabled on the new record";
            EXPECT_EQ(onCancel, QStringList{kQuestion}) << "left without asking";
            EXPECT_TRUE(stayed) << "取消 to the question did not stay on the typed record";
            EXPECT_EQ(onNo, QStringList{kQuestion});
            EXPECT_TRUE(left) << "否 did not leave the record";
            EXPECT_EQ(scalar(c.stored), 0) << "否 saved the record";
        }
        SCOPED_TRACE(std::string(c.command) + " 取消");
        bool closed = false;
        messages.shown.clear();
        messages.answer = MsgAnswer::Yes;
        inNewRecord(c.command, [&](TfrmComEdit& e) {
            type(e, c.nameEdit, c.typed);
            QTest::mouseClick(e.btnCancel_New, Qt::LeftButton);
            QApplication::processEvents();
            closed = !e.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(messages.shown.isEmpty()) << "取消 asked: " << messages.shown.join(u'|').toStdString();
        EXPECT_EQ(scalar(c.stored), 0);
    }
}

// A new record left untouched goes without a question.
TEST_F(EditorLeave, AnUntouchedNewRecordGoesWithoutAsking) {
    seed();
    main_->show();
    QApplication::setActiveWindow(main_);
    const std::pair<const char*, const char*> editors[] = {
        {"mnuHp", "HP"}, {"mnuGys", "GYS"},     {"mnuKh", "KH"},         {"mnuYg", "YG"},
        {"mnuCk", "CK"}, {"mnuSfkfs", "SFKFS"}, {"mnuZh", "ZH"},         {"mnuSrzclb", "SRZCLB"},
        {"mnuQtkcbdlx", "QTKCBDLX"},
    };
    for (const auto& [command, table] : editors) {
        const std::string count = std::string("select count(*) from ") + table;
        for (const Way way : {Way::RecordButton, Way::Esc, Way::Close}) {
            SCOPED_TRACE(std::string(command) + " " + nameOf(way));
            messages.shown.clear();
            messages.answer = MsgAnswer::Cancel;
            bool left = false;
            const double before = scalar(count);
            inNewRecord(command, [&](TfrmComEdit& e) {
                ASSERT_TRUE(leave(e, way));
                left = way == Way::RecordButton ? e.FDataSet->state() == DataSetState::Browse : !e.isVisible();
            });
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
            EXPECT_TRUE(left);
            EXPECT_EQ(scalar(count), before);
        }
    }
}

// 是 saves through the checks of 保存: a refused record stays in the open editor with the message
// and nothing stored; 取消 then drops it without asking again. A sound record is saved.
TEST_F(EditorLeave, YesSavesWithTheChecksOfSave) {
    seed();
    const struct {
        const char* command;
        std::vector<std::pair<const char*, const char*>> typed;  // edit, text; the first is the name
        const char* refusal;  // the message; none: saved
        const char* stored;
    } cases[] = {
        {"mnuHp", {{"RzDBEdit_Name", "Wrench"}, {"RzDBEdit_SX", "5"}, {"RzDBEdit_XX", "0"}},
         "最低库存应该小于最高库存，请重新输入！", "select count(*) from HP where PM='Wrench'"},
        {"mnuHp", {{"RzDBEdit_Name", "Screw"}, {"RzDBEdit_GG", "M6"}},
         "【货品名称,货品规格】不能重复，请重新输入！", "select count(*) from HP where PM='Screw'"},
        {"mnuGys", {{"RzDBEdit_Name", "Acme"}}, "【供应商简称】不能重复，请重新输入！",
         "select count(*) from GYS where MC='Acme'"},
        {"mnuSfkfs", {{"DBEdit_MC", "OldMethod"}}, "【名称】不能重复，请重新输入！",
         "select count(*) from SFKFS where MC='OldMethod'"},
        {"mnuSfkfs", {{"DBEdit_MC", "Card"}}, nullptr, "select count(*) from SFKFS where MC='Card'"},
    };
    main_->show();
    QApplication::setActiveWindow(main_);
    for (const auto& c : cases) {
        for (const Way way : {Way::RecordButton, Way::Esc, Way::Close}) {
            SCOPED_TRACE(std::string(c.command) + " " + c.typed.front().second + " " + nameOf(way));
            const double before = scalar(c.stored);
            QStringList onYes, onCancel;
            bool stayed = false, closedByCancel = false, saved = false;
            inNewRecord(c.command, [&](TfrmComEdit& e) {
                for (const auto& [edit, text] : c.typed) type(e, edit, text);
                messages.shown.clear();
                messages.answer = MsgAnswer::Yes;
                ASSERT_TRUE(leave(e, way));
                onYes = messages.shown;
                stayed = onTypedRecord(e, c.typed.front().first, c.typed.front().second);
                saved = way == Way::RecordButton ? e.FDataSet->state() == DataSetState::Browse : !e.isVisible();
                if (!stayed) return;
                messages.shown.clear();
                QTest::mouseClick(e.btnCancel_New, Qt::LeftButton);
                QApplication::processEvents();
                onCancel = messages.shown;
                closedByCancel = !e.isVisible();
            });
            if (c.refusal) {
                EXPECT_EQ(onYes, QStringList({kQuestion, QString::fromUtf8(c.refusal)}));
                EXPECT_TRUE(stayed) << "the refused record is not in the open editor";
                EXPECT_TRUE(onCancel.isEmpty()) << "取消 asked again: " << onCancel.join(u'|').toStdString();
                EXPECT_TRUE(closedByCancel);
                EXPECT_EQ(scalar(c.stored), before) << "saved past the check";
            } else {
                EXPECT_EQ(onYes, QStringList{kQuestion});
                EXPECT_TRUE(saved);
                EXPECT_EQ(scalar(c.stored), before + 1);
                run(std::string("delete from SFKFS where MC='") + c.typed.front().second + "'");  // the next way saves it again
            }
        }
    }
}

}  // namespace
}  // namespace qz::client::testing
