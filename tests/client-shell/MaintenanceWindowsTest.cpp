// The data maintenance windows over a server in process: clearing the goods and business groups
// (one transaction on the server, SYS only), the SQL export list and file, and the exit dialog's
// backup.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "client-shell/ClientHomeFixture.h"
#include "client/core/Dm.h"
#include "client/shell/ExitUnit.h"
#include "client/shell/ExportSQLUnit.h"
#include "client/shell/InitDataUnit.h"
#include "common/SqlScript.h"
#include "support/MessageCapture.h"

namespace qz::client {
namespace {

using qz::testing::MessageCapture;

TEST(ExportSQL, OffersTheDataTablesOnly) {
    // rpt_ and vi_ names, QY1 and names with DY are left out (QY10 is not QY1); the password table
    // is never offered, so no export can carry the users' password hashes.
    EXPECT_EQ(ExportableTableNames(QStringLiteral("rpt_Static_Month|vi_Stock|QY1|QY10|KH|MSysObjects|DYMB|QY3|AppUserPassword")),
              (QStringList{QStringLiteral("QY10"), QStringLiteral("KH")}));
    EXPECT_TRUE(ExportableTableNames(QString()).isEmpty());
    EXPECT_EQ(ExportFileName(QDateTime(QDate(2009, 3, 5), QTime(14, 7, 9))), QStringLiteral("导出数据_20090305140709"));
}

class MaintenanceWindows : public qz::testing::ClientHomeFixture {
protected:
    void SetUp() override {
        ClientHomeFixture::SetUp();
        data_ = std::make_unique<TData>(home_);
        data_->cn.open();
        ASSERT_EQ(data_->cn.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
        ASSERT_GT(data_->cn.call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        for (const char* sql : {
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '原料', 0)",
                 "insert into HP (ID, BH, PM, HPLBID) values (1, 'A01', '螺丝', 1)",
                 "insert into CGSHZB (ID, DJBH, RQ, GYSID, CKID, JE) values (7, 'CS2024010007', #2024-01-05#, 1, 1, 10)",
                 "insert into CGSH (RECID, ZBID, HH, HPID, SL) values ('r1', 7, 1, 1, 5)",
             })
            exec(data_->cn, sql);
    }

    std::int64_t count(const std::string& table) {
        return open(data_->cn, "pTmp", "select count(*) from " + table).rows.at(0).at(0).asInteger();
    }

    bool clear(bool goods, bool business, MessageCapture& messages) {
        TFrmInitData w(*data_);
        w.cBox_base->setChecked(goods);
        w.cBox_xeu->setChecked(business);
        messages.answer = MsgAnswer::Yes;
        return w.RzBitBtn1Click();
    }

    std::unique_ptr<TData> data_;
};

TEST_F(MaintenanceWindows, ClearingEmptiesTheChosenGroupsOnly) {
    MessageCapture messages;
    {
        TFrmInitData w(*data_);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("系统初始化"));
        EXPECT_FALSE(w.RzBitBtn1Click());
        EXPECT_EQ(messages.shown.last(), QStringLiteral("请选择清除的项目"));
        w.cBox_xeu->setChecked(true);
        messages.answer = MsgAnswer::No;
        EXPECT_FALSE(w.RzBitBtn1Click()) << "No to the question clears nothing";
        EXPECT_EQ(messages.shown.last(), QStringLiteral("确实要清除数据吗？"));
    }
    EXPECT_EQ(count("CGSH"), 1);

    // Business data only: the goods and their categories stay.
    EXPECT_TRUE(clear(false, true, messages));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("清除数据成功"));
    EXPECT_EQ(count("CGSH") + count("CGSHZB"), 0);
    EXPECT_EQ(count("HP"), 1);
    EXPECT_EQ(count("Pub_ItemType"), 1);

    EXPECT_TRUE(clear(true, false, messages));
    EXPECT_EQ(count("HP") + count("Pub_ItemType"), 0);
}

// Emptying the goods while receipts still name them would leave documents without their goods.
TEST_F(MaintenanceWindows, GoodsAloneAreNotClearedWhileDocumentsUseThem) {
    MessageCapture messages;
    EXPECT_FALSE(clear(true, false, messages));
    EXPECT_TRUE(messages.shown.last().contains(QStringLiteral("CGSH"))) << messages.shown.last().toStdString();
    EXPECT_EQ(count("HP"), 1);
    EXPECT_EQ(count("Pub_ItemType"), 1) << "nothing of the group was emptied";

    EXPECT_TRUE(clear(true, true, messages));
    EXPECT_EQ(count("HP") + count("CGSH") + count("CGSHZB"), 0);
}

TEST_F(MaintenanceWindows, OnlySysMayClearEvenWithoutTheWindow) {
    exec(data_->cn, "insert into AppUser(ID,uCode,uName,uPassword,gID) values (5,'clerk','用户','','')");
    ASSERT_EQ(data_->cn.call("SetPassword", {Value("clerk"), Value(""), Value("pw")}).result.asInteger(), 1);
    auto clerk = connect();
    clerk->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")});
    ASSERT_GT(clerk->call("Login", {Value("clerk"), Value("pw")}).result.asInteger(), 0);
    std::string error;
    try {
        clerk->call("ClearData", {Value(true), Value(true)});
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_NE(error.find("SYS"), std::string::npos) << error;
    EXPECT_EQ(count("HP"), 1);
    EXPECT_EQ(count("CGSH"), 1);
}

TEST_F(MaintenanceWindows, ExportWritesTheTickedTablesOnceWithOneExtension) {
    MessageCapture messages;
    TFrmExportSQL w(*data_);
    w.RunCreate();
    QStringList listed;
    for (int i = 0; i < w.QBTables->count(); ++i) listed << w.QBTables->item(i)->text();
    EXPECT_TRUE(listed.contains(QStringLiteral("HP")));
    EXPECT_FALSE(listed.contains(QStringLiteral("AppUserPassword")));
    EXPECT_EQ(w.TickedTables(), listed) << "every item starts ticked";

    w.Button4Click();
    w.QBTables->findItems(QStringLiteral("HP"), Qt::MatchExactly).at(0)->setCheckState(Qt::Checked);
    const QString typed = QString::fromStdString((root_ / "导出.txt").string());
    auto previous = TFrmExportSQL::setSaveDialog([&](const SaveDialogRequest& r) {
        EXPECT_TRUE(r.fileName.startsWith(QStringLiteral("导出数据_")));
        return std::optional<SaveDialogChoice>(SaveDialogChoice{typed, 1});
    });
    const QString written = w.Button5Click();
    TFrmExportSQL::setSaveDialog(previous);
    EXPECT_EQ(written, typed) << "a name typed with .txt does not become .txt.txt";
    EXPECT_EQ(messages.shown.last(), QStringLiteral("导出完成！"));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("A01")) << "the goods row is in the script";
    EXPECT_FALSE(bytes.contains("CS2024010007")) << "an unticked table is not";
}

TEST_F(MaintenanceWindows, ExitDialogLeavesOnlyAfterAWrittenBackup) {
    MessageCapture messages;
    {
        TFrmExit w(*data_, QStringLiteral("001"));
        w.RunCreate();
        w.show();
        EXPECT_TRUE(w.btnBackupClick());
        EXPECT_EQ(w.FExitFlag, 1);
        EXPECT_TRUE(messages.shown.isEmpty());
    }
    // A server that cannot write its backup (its backup folder is taken by a file, and so is the
    // fallback): the dialog stays, the flag stays 0, the user is told why.
    std::filesystem::remove_all(root_ / "backup");
    std::ofstream(root_ / "backup") << "a file where the backup folder should be";
    std::ofstream(root_ / "BackInfo.ini") << "[Back]\r\nDir=" << (root_ / "backup" / "sub").string() << "\r\n";
    TFrmExit w(*data_, QStringLiteral("001"));
    w.RunCreate();
    w.show();
    EXPECT_FALSE(w.btnBackupClick());
    EXPECT_EQ(w.FExitFlag, 0);
    EXPECT_TRUE(w.isVisible());
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_TRUE(messages.shown.last().startsWith(QStringLiteral("备份数据失败")));
}

}  // namespace
}  // namespace qz::client
