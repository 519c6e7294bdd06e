// The data maintenance windows over a server in process: clearing the goods and business groups
// (one transaction on the server, SYS only), the SQL export list and file, and the exit dialog's
// backup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <thread>

#include "client-shell/MainFormFixture.h"
#include "client/core/Dm.h"
#include "client/shell/ExitUnit.h"
#include "client/shell/ExportSQLUnit.h"
#include "client/shell/InitDataUnit.h"
#include "client/shell/YearJZUnit.h"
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

class MaintenanceWindows : public qz::testing::MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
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

// By keys: Enter answers the default button 取消退出 wherever the focus is, so the clerk stays;
// Space on the focused 直接退出 leaves. Enter used to move the focus from button to button and
// left the dialog open.
TEST_F(MaintenanceWindows, ExitDialogButtonsAnswerEnter) {
    struct Case {
        int tabs;  // Tab presses before Enter; -1: Space instead of Enter
        int flag;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{-1, 1}}) {
        SCOPED_TRACE(c.tabs);
        auto* w = new TFrmExit(*data_, QStringLiteral("001"));  // a closed dialog may free itself
        const QPointer<TFrmExit> alive(w);
        int flag = -1;
        w->RunCreate();
        w->show();
        QApplication::processEvents();
        ASSERT_EQ(w->focusWidget(), w->btnOK);
        auto press = [w](Qt::Key key, const QString& text) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(w->focusWidget(), &down);
        };
        for (int i = 0; i < c.tabs; ++i) press(Qt::Key_Tab, QStringLiteral("\t"));
        if (c.tabs < 0) {  // Space presses the focused button
            press(Qt::Key_Space, QStringLiteral(" "));
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(w->focusWidget(), &up);
        } else {
            press(Qt::Key_Return, QStringLiteral("\r"));
        }
        if (alive) {
            EXPECT_FALSE(w->isVisible()) << "the dialog answered";
            flag = w->FExitFlag;
            delete w;
        }
        EXPECT_EQ(flag, c.flag);
    }
}

// --- Year-end closing ----------------------------------------------------------------------

class YearEndClosing : public MaintenanceWindows {
protected:
    void SetUp() override {
        MaintenanceWindows::SetUp();
        // Warehouse 1: goods 1 in at 3 units worth 10, goods 2 in and out (nothing left);
        // warehouse 2: goods 1 short by 2, sold at 5.00 and costing 10/3 each; no warehouse: goods
        // 3, one unit worth 4.
        for (const char* sql : {
                 "insert into Inv_ItemList (RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,CKID,SX1) values (#2024-02-01#,'CGSH',1,'CS1',1,1,3,3.3333333333333335,3.3333333333333335,1,'红')",
                 "insert into Inv_ItemList (RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,CKID) values (#2024-02-01#,'CGSH',1,'CS1',2,2,0.3,2,2,1)",
                 "insert into Inv_ItemList (RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,CKID) values (#2024-02-02#,'XSKD',-1,'XK1',2,1,0.1,2,2,1)",
                 "insert into Inv_ItemList (RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,CKID) values (#2024-02-02#,'XSKD',-1,'XK1',2,2,0.2,2,2,1)",
                 "insert into Inv_ItemList (RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,CKID) values (#2024-02-03#,'XSKD',-1,'XK2',1,1,2,5,3.3333333333333335,2)",
                 "insert into Inv_ItemList (RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,CKID) values (#2024-02-04#,'QTRK',1,'QT1',3,1,1,4,4,0)",
                 "insert into AppLog (RQ, uName, LogText) values (#2024-02-04#, 'SYS', '登录')",
             })
            exec(data_->cn, sql);
    }
};

TEST_F(YearEndClosing, CarriesTheClosingStockOverAsOpeningCounts) {
    MessageCapture messages;
    messages.answer = MsgAnswer::Yes;
    TFrmYearJZ w(*data_);
    ASSERT_TRUE(w.RzBitBtn1Click()) << messages.shown.join(u'|').toStdString();
    // The receipt of the fixture is not audited: the user is told before he confirms.
    ASSERT_GE(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("1 张单据"))) << messages.shown[0].toStdString();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("年末结存成功！"));

    const QDate opening = QDate::currentDate().addDays(-1);
    const std::string month = opening.toString(QStringLiteral("yyyyMM")).toStdString();
    auto headers = open(data_->cn, "pTmp", "select ID, DJBH, CKID, uFlag from KCPDZB order by DJBH");
    ASSERT_EQ(headers.rows.size(), 3u) << "one document per warehouse, the one without a warehouse too";
    EXPECT_EQ(headers.rows[0][1].asText(), "PD" + month + "0001");
    EXPECT_EQ(headers.rows[2][1].asText(), "PD" + month + "0003");
    EXPECT_EQ(headers.rows[0][0].asInteger(), std::stoll(month + "0001")) << "IDs beyond 32 bits stay whole";
    std::vector<std::int64_t> warehouses;
    for (const auto& h : headers.rows) {
        warehouses.push_back(h[2].asInteger());
        EXPECT_EQ(h[3].asInteger(), 1);
    }
    EXPECT_EQ(warehouses, (std::vector<std::int64_t>{1, 2, 1})) << "stock without a warehouse books to warehouse 1";

    // Goods 2 sums to zero (0.3 - 0.1 - 0.2 in floating point) and gets no line.
    auto lines = open(data_->cn, "pTmp", "select HH, HPID, SL, DJ, SX1, RECID, ZBID from KCPD order by HH");
    ASSERT_EQ(lines.rows.size(), 3u);
    EXPECT_EQ(lines.rows[0][1].asInteger(), 1);
    EXPECT_NEAR(lines.rows[0][3].asFloat(), 10.0 / 3.0, 1e-9);
    EXPECT_EQ(lines.rows[0][4].asText(), "红");
    EXPECT_EQ(lines.rows[1][2].asFloat(), -2) << "a shortage carries over as a negative opening";
    EXPECT_NEAR(lines.rows[1][3].asFloat(), 10.0 / 3.0, 1e-9) << "at its cost, not at the price it was sold for";
    EXPECT_EQ(lines.rows[1][5].asText(), "2_" + std::to_string(lines.rows[1][6].asInteger())) << "HH runs on across documents";

    auto ledger = open(data_->cn, "pTmp", "select count(*), sum(SL*Flag), sum(JE) from Inv_ItemList where BillType='KCPD'");
    EXPECT_EQ(ledger.rows[0][0].asInteger(), 3);
    EXPECT_NEAR(ledger.rows[0][1].asFloat(), 3 - 2 + 1, 1e-9);
    EXPECT_NEAR(ledger.rows[0][2].asFloat(), 10 - 2 * 10.0 / 3.0 + 4, 1e-9);
    EXPECT_EQ(count("Inv_ItemList"), 3) << "the year's ledger rows are gone";
    EXPECT_EQ(count("CGSHZB") + count("AppLog"), 0);
    EXPECT_EQ(count("HP") + count("Pub_ItemType"), 2) << "master data stays";
}

TEST_F(YearEndClosing, RefusedWithoutABackupOrWhileOthersWork) {
    MessageCapture messages;
    messages.answer = MsgAnswer::Yes;
    auto unchanged = [&] {
        EXPECT_EQ(count("Inv_ItemList"), 6);
        EXPECT_EQ(count("CGSH"), 1);
        EXPECT_EQ(count("KCPDZB"), 0);
    };
    {
        auto other = login();
        open(*other, "pTmp", "select count(*) from HP");
        TFrmYearJZ w(*data_);
        EXPECT_FALSE(w.RzBitBtn1Click());
        EXPECT_TRUE(messages.shown.last().contains(QStringLiteral("其他用户"))) << messages.shown.last().toStdString();
        unchanged();
    }
    // The backup folder cannot be made: nothing is closed. (The other connection may still be
    // leaving; either refusal leaves the data as it was.)
    std::filesystem::remove_all(root_ / "backup");
    std::ofstream(root_ / "backup") << "a file where the backup folder should be";
    std::ofstream(root_ / "BackInfo.ini") << "[Back]\r\nDir=" << (root_ / "backup" / "sub").string() << "\r\n";
    for (int attempt = 0; attempt < 50; ++attempt) {
        TFrmYearJZ w(*data_);
        EXPECT_FALSE(w.RzBitBtn1Click());
        if (!messages.shown.last().contains(QStringLiteral("其他用户"))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(messages.shown.last().contains(QStringLiteral("备份"))) << messages.shown.last().toStdString();
    unchanged();
}

}  // namespace
}  // namespace qz::client
