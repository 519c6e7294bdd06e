// The transfers between accounts "银行存款/取款单总表" and their editor against a server in process:
// a new transfer dated by the server, an employee code typed as handler, the same account on both
// sides refused, a required account missing, the balances of the accounts, and the delete.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QTabBar>
#include <QToolButton>

#include "MasterWindowFixture.h"
#include "client/business/masterdata/ArapYhck.h"
#include "client/business/masterdata/YhckqkEdit.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"

using namespace qz;
using namespace qz::client;

namespace {

using qz::client::testing::typeInto;

class TransferWindow : public qz::client::testing::MasterWindow<TfrmArapYhck, TfrmYhckqkEdit> {
protected:
    const char* formKey() const override { return "TfrmArapYhck"; }
    QString emptyTable() const override { return "YHCKQK"; }
    void seed() override {
        exec("delete from ZH");
        exec("delete from YG");
        exec("insert into ZH (ID, MC, YHL, QCJE, QMJE) values (1, '现金', 0, 100, 800)");
        exec("insert into ZH (ID, MC, YHL, QCJE, QMJE) values (2, '工行''基本户', -1, 0, 5000)");
        exec("insert into YG (ID, BH, XM, BMID) values (1, '0007', '王小明', 1)");
    }
    static void typeHandler(TfrmYhckqkEdit& e, const QString& text) {
        typeInto(e.DBComboBox_JSR->lineEdit(), text);
        emit e.DBComboBox_JSR->lineEdit()->editingFinished();
    }
    static void choose(DBLookupComboBox* combo, const QString& text) {
        combo->showPopup();
        combo->hidePopup();
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    void addTransfer(const QString& handler, const QString& from, const QString& to, const QString& amount) {
        steps_.push_back([=](TfrmYhckqkEdit& e) {
            typeHandler(e, handler);
            if (!from.isEmpty()) choose(e.DBLookupComboBox_ZCZHID, from);
            if (!to.isEmpty()) choose(e.DBLookupComboBox_ZRZHID, to);
            typeInto(e.DBEdit_JE, amount);
            typeInto(e.DBEdit_PH, "ZP-01");
            e.btnOk_New->click();
        });
        window_->aNew->trigger();
    }
    QStringList transfers() { return rows("select JSR, ZCZHID, ZRZHID, JE, PH from YHCKQK order by ID"); }
};

}  // namespace

TEST_F(TransferWindow, ListsWithItsColumnsAndDelete) {
    EXPECT_EQ(window_->windowTitle(), "银行存款/取款单总表");
    QStringList titles;
    for (int i = 0; i < window_->DBGrid1->columnCount(); ++i) titles << window_->DBGrid1->column(i).caption();
    EXPECT_EQ(titles, QStringList({"日期", "经办人", "转出帐户", "转入帐户", "票号", "金额", "备注"}));
    EXPECT_FALSE(window_->TabStatus->isVisible()) << "the status tabs belong to documents";
    EXPECT_TRUE(window_->btnDel->isVisible()) << "the transfer list deletes";
    exec("insert into YHCKQK (ID, RQ, JSR, ZCZHID, ZRZHID, JE) values (1, '2024-03-01', '王小明', 1, 2, 300)");
    window_->OpenDataSet();
    ASSERT_EQ(window_->FDataSet->recordCount(), 1);
    EXPECT_EQ(window_->FDataSet->fieldByName("aZCZHMC").asString(), "现金");
    EXPECT_EQ(window_->FDataSet->fieldByName("aZRZHMC").asString(), "工行'基本户");
    window_->resize(820, 300);
    EXPECT_TRUE(window_->grab().save(QDir::temp().filePath("qz-arapyhck.png")));

    messages_.answer = MsgAnswer::Yes;
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"确定要删除此项资料吗?"});
    EXPECT_TRUE(transfers().isEmpty());
}

// A new transfer is dated with the server's date; the employee code typed as handler becomes the
// employee's name; the account names are shown at once.
TEST_F(TransferWindow, NewTransferTakesServerDateAndHandlerName) {
    const QString serverDate =
        QString::fromStdString(data_->cn.call("GetServerDate", {}).result.asText()).left(10);
    steps_.push_back([&](TfrmYhckqkEdit& e) {
        EXPECT_EQ(e.FDataSet->fieldByName("RQ").asString().left(10), serverDate);
        typeHandler(e, "0007");
        EXPECT_EQ(e.FDataSet->fieldByName("JSR").asString(), "王小明");
        EXPECT_EQ(e.DBComboBox_JSR->currentText(), "王小明");
        typeHandler(e, "9999");
        EXPECT_EQ(e.FDataSet->fieldByName("JSR").asString(), "9999") << "an unknown code stays as typed";
        choose(e.DBLookupComboBox_ZCZHID, "现金");
        choose(e.DBLookupComboBox_ZRZHID, "工行'基本户");
        EXPECT_EQ(e.FDataSet->fieldByName("aZCZHMC").asString(), "现金");
        EXPECT_EQ(e.FDataSet->fieldByName("aZRZHMC").asString(), "工行'基本户");
        typeInto(e.DBEdit_JE, "250.5");
        EXPECT_TRUE(e.grab().save(QDir::temp().filePath("qz-yhckqkedit.png")));
        e.btnOk_New->click();
    });
    window_->aNew->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(transfers(), QStringList{"9999:1:2:250.5:"});
    EXPECT_EQ(rows("select RQ from YHCKQK"), QStringList{serverDate});
}

// From an account to itself is refused with its message and nothing is stored; an account left
// out is a missing required field.
TEST_F(TransferWindow, SameAccountAndMissingAccountRefused) {
    addTransfer("王小明", "现金", "现金", "10");
    EXPECT_EQ(messages_.shown, QStringList{"'转出帐户'与'转入帐户'不能相同, 请重新录入!"});
    EXPECT_TRUE(transfers().isEmpty());
    messages_.shown.clear();

    addTransfer("王小明", "现金", "", "10");
    ASSERT_EQ(messages_.shown.size(), 1);
    EXPECT_TRUE(messages_.shown[0].endsWith("'未录入, 请继续录入!")) << messages_.shown[0].toStdString();
    EXPECT_TRUE(transfers().isEmpty());
    EXPECT_EQ(SameAccountMessage(1, 2), QString());
}

// No window writes an account's balance: a transfer is stored for the cash reports, and the
// balance each account holds stays what the database had.
TEST_F(TransferWindow, TransferLeavesTheAccountBalancesAlone) {
    addTransfer("王小明", "工行'基本户", "现金", "1200");
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(transfers(), QStringList{"王小明:2:1:1200:ZP-01"});
    EXPECT_EQ(rows("select ID, QMJE from ZH order by ID"), QStringList({"1:800", "2:5000"}));
}

// An account named by a transfer is still in use.
TEST_F(TransferWindow, AccountOfATransferIsInUse) {
    exec("insert into YHCKQK (ID, RQ, ZCZHID, ZRZHID, JE) values (1, '2024-03-01', 1, 2, 300)");
    EXPECT_TRUE(HasDetailRecords("ZH", "2"));
    EXPECT_TRUE(HasDetailRecords("ZH", "1"));
    exec("delete from YHCKQK");
    EXPECT_FALSE(HasDetailRecords("ZH", "1"));
}
