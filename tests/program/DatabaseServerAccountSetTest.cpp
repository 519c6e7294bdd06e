// A firm's account set on PostgreSQL, reached by the client as it is: SYS makes the set through
// 帐套管理 and its 新建帐套 dialog (数据库服务器), and the client, still sending database type 0,
// logs in to it through the account-set and login windows; the main window's status bar names it.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "ProgramFixture.h"
#include "client/shell/Login.h"
#include "client/shell/NewZTUnit.h"
#include "client/shell/ZTLogin.h"
#include "client/shell/ZTManager.h"
#include "common/IniFile.h"
#include "server/db/Database.h"
#include "server/db/PgLink.h"
#include "support/PostgresAccountSet.h"

namespace qz::client::testing {
namespace {

constexpr char kLink[] = "qzfirm";  // the link's DatabaseName: the sets' databases are named after it

class DatabaseServerAccountSet : public ProgramFixture {
protected:
    void SetUp() override {
        QZ_REQUIRE_POSTGRES();
        ProgramFixture::SetUp();
    }
    std::string serverIni() const override { return qz::testing::pgServerIni(qz::testing::pgParts(kLink)); }

    // The dialogs as a user answers them.
    int answer(QDialog& d) {
        if (auto* manager = qobject_cast<TfrmZTManager*>(&d)) {
            manager->MenuNew->trigger();
            return QDialog::Rejected;  // 关闭
        }
        if (auto* dialog = qobject_cast<TNewZTFrm*>(&d)) {
            dialog->DBEdit1->setText(QStringLiteral("101"));
            dialog->DBEdit2->setText(QStringLiteral("远程帐套"));
            dialog->DBEdit3->setText(QStringLiteral("远程公司"));
            dialog->cbEngine->setCurrentIndex(dialog->cbEngine->findText(QStringLiteral("数据库服务器(PostgreSQL)")));
            dialog->btnOk->click();
            return dialog->result();
        }
        if (auto* choice = qobject_cast<TfrmZTLogin*>(&d)) {
            EXPECT_TRUE(choice->Choice().cdsAccounts.locate(QStringLiteral("AccountNo"), {Value("101")}));
            choice->btnOk->click();
            return choice->result();
        }
        if (auto* login = qobject_cast<TfrmLogin*>(&d)) {
            login->cbCode->setEditText(QStringLiteral("SYS"));
            login->edtPassword->clear();  // a new set's SYS has none
            login->btnOk->click();
            return login->result();
        }
        return QDialog::Rejected;
    }
};

TEST_F(DatabaseServerAccountSet, SysMakesASetThroughTheManagerAndTheClientLogsInToIt) {
    modalStep = [this](QDialog& d) { return answer(d); };
    // Sets are made by a SYS who has a password.
    ASSERT_EQ(data_->cn.call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);

    ASSERT_EQ(main_->runCommand(QStringLiteral("mnuAcount")).status, RunStatus::Done);
    EXPECT_EQ(modalTitles, (QStringList{QStringLiteral("帐套管理"), QStringLiteral("新建帐套")}));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QStringLiteral("; ")).toStdString() << "\n"
                                          << app_->context().log().text();
    const std::string database = std::string(kLink) + "_101";
    const auto databases = db::ListPgDatabases(qz::testing::pgParts("postgres"), 10);
    ASSERT_NE(std::find(databases.begin(), databases.end(), database), databases.end()) << "the set's database is made";
    EXPECT_FALSE(std::filesystem::exists(root_ / "data" / "101"));

    // The program starts again on the new set: the account-set window, then the login.
    closeChildren();
    main_->SetTerminate([] {});
    delete main_.data();
    qz::testing::flushDeletes();
    modalTitles.clear();
    IniFile(context_->SysConfigFile()).writeString("login", "ztcode", "101");
    ASSERT_EQ(context_->DataBaseType, 0) << "the client keeps its database type";
    {
        TfrmZTLogin choice(*context_, *data_);
        choice.RunCreate();
        ASSERT_TRUE(choice.Ready());
        ASSERT_EQ(ExecModal(choice), QDialog::Accepted);
    }
    EXPECT_EQ(context_->CurAccountNo, QStringLiteral("101"));
    EXPECT_EQ(context_->CurAccountName, QStringLiteral("远程帐套"));
    {
        TfrmLogin login(*context_, *data_, global_->Right);
        login.RunCreate();
        ASSERT_TRUE(login.Ready()) << app_->context().log().text();
        ASSERT_EQ(ExecModal(login), QDialog::Accepted) << messages.shown.join(QStringLiteral("; ")).toStdString();
    }
    EXPECT_EQ(global_->Right.UserCode, QStringLiteral("SYS"));
    main_ = qobject_cast<TfrmMain*>(OpenMainWindow(*context_));
    ASSERT_NE(main_, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(main_->StatusPanel(0)->text(), QStringLiteral("远程帐套"));

    // The client's session writes the PostgreSQL database.
    run("insert into GYS(ID,BH,MC) values (1,'G1','远程供应商')");
    db::Database pg(qz::testing::pgParts(database), 10);
    EXPECT_EQ(pg.query("select MC from GYS where ID = 1").rows.at(0).at(0).asText(), "远程供应商");
}

}  // namespace
}  // namespace qz::client::testing
