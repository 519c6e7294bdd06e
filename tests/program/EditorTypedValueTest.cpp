// Letters typed into an amount of a record editor are no amount: 保存 says so, names the text, puts
// the focus back on it and stores nothing. The editor dropped the text without a word and saved
// the record with the amount it had before (0), so what the clerk typed was lost.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QMenu>

#include "client/business/documents/ComDczb.h"
#include "client/business/documents/ComDj.h"
#include "client/business/personnel/SingleModelFrm.h"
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

}  // namespace
}  // namespace qz::client::testing
