// The account list "帐户资料" and its editor against a server in process: add and edit through the
// editor with a quote in the name, the duplicate-name test, the bank edits following the kind,
// the balance refreshed from the database after a save, and the delete of a used account refused.
#include <gtest/gtest.h>

#include <QTest>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "MasterWindowFixture.h"
#include "client/business/masterdata/ArapZh.h"
#include "client/business/masterdata/DBBoolRadioGroup.h"
#include "client/business/masterdata/ZhEdit.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

using namespace qz;
using namespace qz::client;

namespace {

using qz::client::testing::typeInto;

class AccountWindow : public qz::client::testing::MasterWindow<TfrmArapZh, TfrmZhEdit> {
protected:
    const char* formKey() const override { return "TfrmArapZh"; }
    QString emptyTable() const override { return "ZH"; }

    // The accounts on the server as "ID:MC:YHL:KHYH".
    QStringList serverRows() {
        QStringList out;
        for (const QString& row : rows("select ID, MC, YHL, KHYH from ZH order by ID")) {
            QStringList cols = row.split(':');
            cols[2] = cols[2] == "0" || cols[2].compare("false", Qt::CaseInsensitive) == 0 ? "0" : "1";
            out << cols.join(':');
        }
        return out;
    }
    void addBankAccount(const QString& name, const QString& bank) {
        steps_.push_back([=](TfrmZhEdit& e) {
            typeInto(e.DBEdit_MC, name);
            e.DBRadioGroup1->item(0)->click();
            typeInto(e.DBEdit_KHYH, bank);
            e.btnOk_New->click();
        });
        window_->aNew->trigger();
    }
};

}  // namespace

TEST_F(AccountWindow, ListsWithChineseTitles) {
    EXPECT_EQ(window_->windowTitle(), "帐户资料");
    EXPECT_EQ(window_->FTableName, "ZH");
    QStringList titles;
    for (int i = 0; i < window_->DBGrid1->columnCount(); ++i) titles << window_->DBGrid1->column(i).caption();
    EXPECT_EQ(titles, QStringList({"帐户名称", "类别", "开户银行", "银行帐号", "期初余额"}));
    exec("insert into ZH (ID, MC, YHL, QCJE) values (1, '现金', 0, 1250.5)");
    window_->OpenDataSet();
    EXPECT_EQ(window_->FDataSet->recordCount(), 1);
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    window_->resize(760, 360);
    EXPECT_TRUE(window_->grab().save(QDir::temp().filePath("qz-arapzh.png")));
}

// A quote in the name is stored as typed; the same name again is refused; saving the account
// with its own name is no duplicate.
TEST_F(AccountWindow, AddEditThroughEditorWithQuotes) {
    addBankAccount("O'Neil户", "工商银行");
    EXPECT_EQ(serverRows(), QStringList({"1:O'Neil户:1:工商银行"}));
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();

    addBankAccount("O'Neil户", "农业银行");
    EXPECT_EQ(messages_.shown, QStringList{"【帐户名称】不能重复，请重新输入！"});
    EXPECT_EQ(serverRows().size(), 1);
    messages_.shown.clear();

    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    steps_.push_back([](TfrmZhEdit& e) {
        EXPECT_EQ(e.DBRadioGroup1->itemIndex(), 0);
        EXPECT_TRUE(e.DBEdit_KHYH->isEnabled());
        typeInto(e.DBEdit_KHYH, "建设银行");
        EXPECT_TRUE(e.grab().save(QDir::temp().filePath("qz-zhedit.png")));
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(serverRows(), QStringList({"1:O'Neil户:1:建设银行"}));
}

// A cash account shows the bank edits disabled; choosing "银行存款类" enables them at once.
TEST_F(AccountWindow, BankEditsFollowTheKind) {
    steps_.push_back([](TfrmZhEdit& e) {
        typeInto(e.DBEdit_MC, "现金");
        EXPECT_EQ(e.DBRadioGroup1->itemIndex(), 1);
        EXPECT_FALSE(e.DBEdit_KHYH->isEnabled());
        EXPECT_FALSE(e.DBEdit_YHZH->isEnabled());
        e.DBRadioGroup1->item(0)->click();
        EXPECT_TRUE(e.DBEdit_KHYH->isEnabled());
        EXPECT_TRUE(e.DBEdit_YHZH->isEnabled());
        e.DBRadioGroup1->item(1)->click();
        EXPECT_FALSE(e.DBEdit_KHYH->isEnabled());
        e.btnOk_New->click();
    });
    window_->aNew->trigger();
    EXPECT_EQ(serverRows(), QStringList({"1:现金:0:"}));
}

// The balance shown after a save is the one the database holds.
TEST_F(AccountWindow, BalanceRefreshedAfterSave) {
    exec("insert into ZH (ID, MC, YHL, QCJE, QMJE) values (1, '现金', 0, 0, 0)");
    window_->OpenDataSet();
    exec("update ZH set QMJE = 321.25 where ID = 1");
    steps_.push_back([](TfrmZhEdit& e) {
        typeInto(e.DBEdit_QCJE, "100");
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_DOUBLE_EQ(window_->FDataSet->fieldByName("QMJE").asFloat(), 321.25);
    EXPECT_EQ(window_->FDataSet->fieldByName("ITMP").asInteger(), 1);
}

// An account named by a document is not deleted; an unused one is, after the confirmation.
TEST_F(AccountWindow, DeleteOfUsedAccountRefused) {
    exec("insert into ZH (ID, MC, YHL) values (1, '现金', 0)");
    exec("insert into ZH (ID, MC, YHL) values (2, '备用金', 0)");
    exec("insert into XSSKZB (ID, DJBH, ZHID) values (1, 'SK2024010001', 1)");
    window_->OpenDataSet();
    messages_.answer = MsgAnswer::Yes;
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{QString::fromUtf8(kDefaultDeleteMessage)});
    EXPECT_EQ(serverRows().size(), 2);

    messages_.shown.clear();
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"确定要删除此项资料吗?"});
    EXPECT_EQ(serverRows(), QStringList({"1:现金:0:"}));
}

// 取消 in the editor drops what was typed without a word (it said "'帐户名称'未录入" twice and kept
// the editor when the name was emptied), for a new and an existing account; Esc asks whether to
// save what was typed, and 否 drops it as unchecked; nothing reaches the server.
TEST_F(AccountWindow, CancelDropsTheChangesWithoutChecking) {
    exec("insert into ZH (ID, MC, YHL, QCJE) values (1, '现金', 0, 0)");
    window_->OpenDataSet();
    for (QAction* open : {window_->aNew, window_->aModify})
        for (const bool byKey : {false, true}) {
            bool closed = false;
            steps_.push_back([&](TfrmZhEdit& e) {
                typeInto(e.DBEdit_KHYH, "工商银行");
                typeInto(e.DBEdit_MC, "");
                if (byKey) QTest::keyClick(e.DBEdit_MC, Qt::Key_Escape);
                else QTest::mouseClick(e.btnCancel_New, Qt::LeftButton);
                closed = !e.isVisible();
            });
            messages_.answer = byKey ? MsgAnswer::No : MsgAnswer::Ok;
            open->trigger();
            const std::string which = open->text().toStdString() + (byKey ? " Esc" : " click");
            EXPECT_TRUE(closed) << which;
            const QStringList asked = byKey ? QStringList{"是否保存对当前资料的修改?"} : QStringList{};
            EXPECT_EQ(messages_.shown, asked) << which;
            messages_.shown.clear();
            messages_.answer = MsgAnswer::Ok;
        }
    EXPECT_EQ(serverRows(), QStringList({"1:现金:0:"}));
    EXPECT_EQ(window_->FDataSet->recordCount(), 1);
}
