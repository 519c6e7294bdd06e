// Letters typed into an amount of a record editor are no amount: 保存 says so, names the text, puts
// the focus back on it and stores nothing. The editor dropped the text without a word and saved
// the record with the amount it had before (0), so what the clerk typed was lost.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include <QMenu>

#include "client/business/documents/ComDczb.h"
#include "client/business/documents/ComDj.h"
#include "client/business/personnel/SingleModelFrm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/ComEdit.h"
#include "client/ui/ComJbzl.h"

#include "ProgramFixture.h"

namespace qz::client::testing {
namespace {

class EditorTypedValue : public ProgramFixture {};

TEST_F(EditorTypedValue, LettersInAnAmountAreRefusedAndNothingIsSaved) {
    const struct {
        const char* command;
        const char* name;    // typed into the name edit, so that only the amount stands in the way
        const char* nameEdit;
        const char* amountEdit;
        const char* stored;  // counts the rows saved under that name
    } cases[] = {
        {"mnuZh", "BANK2", "DBEdit_MC", "DBEdit_QCJE", "select count(*) from ZH where MC='BANK2'"},
        {"mnuYg", "Wang", "RzDBEdit_Name", "RzDBEdit_JBGZ", "select count(*) from YG where XM='Wang'"},
    };
    main_->show();
    QApplication::setActiveWindow(main_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        closeChildren(true);
        auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QString::fromLatin1(c.command)).window);
        ASSERT_NE(list, nullptr);
        QApplication::processEvents();
        bool reached = false, stillOpen = false;
        QString focusAfter;
        messages.shown.clear();
        modalStep = [&](QDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QString::fromLatin1(c.nameEdit));
            auto* amount = d.findChild<QLineEdit*>(QString::fromLatin1(c.amountEdit));
            auto* save = d.findChild<QPushButton*>(QStringLiteral("btnOk_New"));
            if (!name || !amount || !save) return int(QDialog::Rejected);
            reached = true;
            name->setFocus();
            QTest::keyClicks(name, QString::fromLatin1(c.name));
            amount->setFocus();
            QTest::keyClicks(amount, QStringLiteral("abc"));
            QTest::keyClick(amount, Qt::Key_Tab);
            save->click();
            QApplication::processEvents();
            stillOpen = d.isVisible() && d.result() != QDialog::Accepted;
            if (QWidget* f = QApplication::focusWidget()) focusAfter = f->objectName();
            return int(QDialog::Rejected);
        };
        list->aNew->trigger();
        QApplication::processEvents();
        modalStep = nullptr;
        if (!reached) {
            ADD_FAILURE() << "no editor with " << c.nameEdit << " and " << c.amountEdit;
            continue;
        }
        EXPECT_TRUE(messages.shown.contains(QStringLiteral("“abc”不是有效的数值")))
            << messages.shown.join(u'|').toStdString();
        EXPECT_TRUE(stillOpen) << "the editor closed as if saved";
        EXPECT_EQ(focusAfter, QString::fromLatin1(c.amountEdit));
        EXPECT_EQ(scalar(c.stored), 0) << "saved without the typed amount";
    }
}

// The same in the operation codes that the piece-wage list opens through 其他: 单价 “abc” was dropped
// and the operation saved at price 0, so every wage row that took it was paid nothing.
TEST_F(EditorTypedValue, LettersInAPayrollCodesPriceAreRefused) {
    auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QStringLiteral("mnuJjgz")).window);
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    QAction* operations = nullptr;
    for (QAction* a : list->PopOther->actions())
        if (a->text() == QStringLiteral("计件工序")) operations = a;
    ASSERT_NE(operations, nullptr) << "其他 offers no 计件工序";
    bool reached = false;
    QString focusAfter;
    messages.shown.clear();
    modalStep = [&](QDialog& d) {
        auto* form = dynamic_cast<TSingleModelFrm*>(&d);
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("RzDBEdit1"));
        auto* price = d.findChild<QLineEdit*>(QStringLiteral("RzDBEdit3"));
        if (!form || !name || !price) return int(QDialog::Rejected);
        reached = true;
        form->acInsert->trigger();
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Hem"));
        price->setFocus();
        QTest::keyClicks(price, QStringLiteral("abc"));
        form->acSave->trigger();
        QApplication::processEvents();
        if (QWidget* f = QApplication::focusWidget()) focusAfter = f->objectName();
        form->asCancelDS->trigger();
        return int(QDialog::Rejected);
    };
    operations->trigger();
    QApplication::processEvents();
    modalStep = nullptr;
    ASSERT_TRUE(reached) << "no operation window with its name and price";
    EXPECT_TRUE(messages.shown.contains(QStringLiteral("“abc”不是有效的数值"))) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(focusAfter, QStringLiteral("RzDBEdit3"));
    EXPECT_EQ(scalar("select count(*) from Gz_GXu where F_Name='Hem'"), 0) << "saved without the typed price";
}

// And in a document's header: 折扣 “abc” of a purchase receipt was dropped when 保存 ran.
TEST_F(EditorTypedValue, LettersInADocumentHeadersNumberStopTheSave) {
    auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QStringLiteral("mnuCgsh")).window);
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    bool reached = false;
    QString focusAfter;
    messages.shown.clear();
    modalStep = [&](QDialog& d) {
        auto* doc = dynamic_cast<TfrmComDj*>(&d);
        auto* discount = d.findChild<QLineEdit*>(QStringLiteral("dbedtXSJE"));
        if (!doc || !discount) return int(QDialog::Rejected);
        reached = true;
        discount->setFocus();
        discount->selectAll();
        QTest::keyClicks(discount, QStringLiteral("abc"));
        doc->aSave->trigger();
        QApplication::processEvents();
        if (QWidget* f = QApplication::focusWidget()) focusAfter = f->objectName();
        return int(QDialog::Rejected);
    };
    messages.answer = MsgAnswer::No;  // leaving the unsaved document
    list->aNew->trigger();
    QApplication::processEvents();
    modalStep = nullptr;
    ASSERT_TRUE(reached) << "no purchase receipt with its 折扣";
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.first(), QStringLiteral("“abc”不是有效的数值")) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(focusAfter, QStringLiteral("dbedtXSJE"));
}

// In every record editor 增加 opens, 前一 and Esc on a record typed and not saved ask
// whether to save it: 取消 stays on it, 否 leaves it unsaved. They dropped it without a word while
// the record was being inserted: a new supplier, employee or warehouse never reached the database.
TEST_F(EditorTypedValue, LeavingATypedNewRecordAsksToSaveIt) {
    for (const char* sql : {"insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)",
                            "insert into HP (ID, BH, PM, DW, HPLBID) values (1, '0001', '螺丝', '个', 1)",
                            "insert into GYS (ID, BH, MC) values (1, 'G1', '老供应商')",
                            "insert into KH (ID, BH, MC) values (71, 'K71', '老客户')",
                            "insert into YG (ID, BH, XM, BMID) values (71, '0071', '老员工', 1)",
                            "insert into CK (ID, XH, MC, BMID) values (91, 91, '老仓', 1)"})
        run(sql);
    const struct {
        const char* command;
        const char* typed;  // into the editor's name
        const char* stored;
    } cases[] = {
        {"mnuGys", "NEWGYS", "select count(*) from GYS where MC='NEWGYS'"},
        {"mnuKh", "NEWKH", "select count(*) from KH where MC='NEWKH'"},
        {"mnuYg", "NEWYG", "select count(*) from YG where XM='NEWYG'"},
        {"mnuCk", "CK3", "select count(*) from CK where MC='CK3'"},
        {"mnuHp", "BS01", "select count(*) from HP where PM='BS01'"},
    };
    const QString question = QStringLiteral("是否保存对当前资料的修改?");
    main_->show();
    QApplication::setActiveWindow(main_);
    for (const auto& c : cases) {
        for (const Qt::Key way : {Qt::Key_Escape, Qt::Key_B}) {
            const Qt::KeyboardModifiers mods = way == Qt::Key_B ? Qt::AltModifier : Qt::NoModifier;
            SCOPED_TRACE(std::string(c.command) + (way == Qt::Key_B ? " 前一" : " Esc"));
            closeChildren(true);
            auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QString::fromLatin1(c.command)).window);
            ASSERT_NE(list, nullptr);
            QApplication::processEvents();
            QStringList firstAnswer, secondAnswer;
            bool stayed = false, reached = false;
            modalStep = [&](QDialog& d) {
                auto* editor = dynamic_cast<TfrmComEdit*>(&d);
                auto* name = d.findChild<QLineEdit*>(QStringLiteral("RzDBEdit_Name"));
                if (!editor || !name) return int(QDialog::Rejected);
                reached = true;
                d.activateWindow();
                name->setFocus();
                QApplication::processEvents();
                QTest::keyClicks(name, QString::fromUtf8(c.typed));
                messages.shown.clear();
                messages.answer = MsgAnswer::Cancel;
                auto leave = [&] {  // Esc, or a click on 前一
                    if (way == Qt::Key_Escape) QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : name, way, mods);
                    else QTest::mouseClick(editor->btnPrior_New, Qt::LeftButton);
                    QApplication::processEvents();
                };
                leave();
                firstAnswer = messages.shown;
                stayed = d.isVisible() && editor->FDataSet->state() == DataSetState::Insert;
                messages.shown.clear();
                messages.answer = MsgAnswer::No;
                leave();
                secondAnswer = messages.shown;
                return int(QDialog::Rejected);
            };
            list->aNew->trigger();
            modalStep = {};
            messages.answer = MsgAnswer::Yes;
            ASSERT_TRUE(reached);
            EXPECT_EQ(firstAnswer, QStringList{question});
            EXPECT_TRUE(stayed) << "取消 stays on the record";
            EXPECT_EQ(secondAnswer, QStringList{question});
            EXPECT_EQ(scalar(c.stored), 0) << "否 saves nothing";
        }
    }
}

// 前一 answered 是 saves through the checks 保存 makes: goods with minimum stock 5 and maximum 0,
// goods of a name and specification another holds, a supplier of another's 简称 are refused and
// stay unsaved; a sound record is saved. 是 saved past the checks.
TEST_F(EditorTypedValue, SavingOnTheWayOutMakesTheChecksOfSave) {
    for (const char* sql : {"insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)",
                            "insert into HP (ID, BH, PM, GG, DW, HPLBID) values (1, '0001', '螺丝', 'M6', '个', 1)",
                            "insert into DQ (ID, ParentCode, MC) values (92, 0, '华东')",
                            "insert into GYS (ID, BH, MC, DQID) values (1, 'G1', '华东五金', 92)"})
        run(sql);
    const struct {
        const char* command;
        std::vector<std::pair<const char*, const char*>> values;  // field, text
        const char* refusal;  // part of the message; none: saved
        const char* stored;   // counts the record
        int count;
    } cases[] = {
        {"mnuHp", {{"PM", "扳手"}, {"DW", "个"}, {"HPLBID", "1"}, {"aHPLBMC", "五金"}, {"SX", "5"}, {"XX", "0"}},
         "最低库存应该小于最高库存", "select count(*) from HP where PM='扳手'", 0},
        {"mnuHp", {{"PM", "螺丝"}, {"GG", "M6"}, {"DW", "个"}, {"HPLBID", "1"}, {"aHPLBMC", "五金"}},
         "货品名称,货品规格", "select count(*) from HP where PM='螺丝'", 1},
        {"mnuGys", {{"MC", "华东五金"}, {"DQID", "92"}}, "供应商简称", "select count(*) from GYS where MC='华东五金'", 1},
        {"mnuGys", {{"MC", "华南五金"}, {"DQID", "92"}}, nullptr, "select count(*) from GYS where MC='华南五金'", 1},
    };
    main_->show();
    QApplication::setActiveWindow(main_);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.values.front().second);
        closeChildren(true);
        auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QString::fromLatin1(c.command)).window);
        ASSERT_NE(list, nullptr);
        QApplication::processEvents();
        bool reached = false, kept = false;
        modalStep = [&](QDialog& d) {
            auto* editor = dynamic_cast<TfrmComEdit*>(&d);
            if (!editor) return int(QDialog::Rejected);
            reached = true;
            d.activateWindow();
            QApplication::processEvents();
            for (const auto& [field, text] : c.values) editor->FDataSet->fieldByName(QLatin1String(field)).setAsString(QString::fromUtf8(text));
            messages.shown.clear();
            messages.answer = MsgAnswer::Yes;
            QTest::mouseClick(editor->btnPrior_New, Qt::LeftButton);
            QApplication::processEvents();
            kept = editor->FDataSet->state() == DataSetState::Insert;
            messages.answer = MsgAnswer::No;
            return int(QDialog::Rejected);
        };
        list->aNew->trigger();
        modalStep = {};
        messages.answer = MsgAnswer::Yes;
        ASSERT_TRUE(reached);
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown.front(), QStringLiteral("是否保存对当前资料的修改?"));
        if (c.refusal) {
            ASSERT_EQ(messages.shown.size(), 2) << messages.shown.join(u'|').toStdString();
            EXPECT_TRUE(messages.shown.at(1).contains(QString::fromUtf8(c.refusal))) << messages.shown.at(1).toStdString();
            EXPECT_TRUE(kept) << "the refused record stays in the editor";
        } else {
            EXPECT_EQ(messages.shown.size(), 1) << messages.shown.join(u'|').toStdString();
        }
        EXPECT_EQ(scalar(c.stored), c.count);
    }
}

}  // namespace
}  // namespace qz::client::testing
