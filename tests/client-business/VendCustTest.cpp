// The supplier list "供应商资料" and its editor against a server in process: saves with a quote in
// the name, the full name and mnemonic taken from the short name, the duplicate test that leaves
// the row itself out, the required region, new IDs drawn by the server, the region tree, the
// quick search, the delete guard (documents and the stock ledger), the rights and select mode.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "PartyWindowFixture.h"
#include "client-business/EditorEnterOrder.h"
#include "client/business/masterdata/VendCust.h"
#include "client/business/masterdata/VendCustEdit.h"
#include "client/core/Common.h"
#include "client/core/Global.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"

using namespace qz;
using namespace qz::client;

namespace {

using qz::client::testing::typeInto;

class SupplierWindow : public qz::client::testing::PartyWindow<TfrmVendCust, TfrmVendCustEdit> {
protected:
    const char* formKey() const override { return "TfrmVendCust"; }
    QString emptyTable() const override { return "GYS"; }

    QStringList serverRows() { return rows("select ID, BH, MC, QC, DQID, ZJM from GYS order by ID"); }
    // A new supplier typed into the editor: the short name, then leaving it, then the region.
    void addSupplier(const QString& name, int region, const QString& fullName = {}) {
        steps_.push_back([=](TfrmVendCustEdit& e) {
            if (!fullName.isEmpty()) typeInto(e.RzDBEdit_QC, fullName);
            typeInto(e.RzDBEdit_Name, name);
            emit e.RzDBEdit_Name->editingFinished();
            if (region) e.FDataSet->fieldByName("DQID").setAsInteger(region);
            e.btnOk_New->click();
        });
        window_->aNew->trigger();
    }
};

}  // namespace

TEST_F(SupplierWindow, ListWithRegionTreeAndChineseTitles) {
    EXPECT_EQ(window_->windowTitle(), "供应商资料");
    EXPECT_EQ(window_->FTableName, "GYS");
    EXPECT_TRUE(window_->PanelLeft->isVisible());
    ASSERT_NE(tree(), nullptr);
    EXPECT_TRUE(tree()->selectKey("3"));
    QStringList visible;
    for (int i = 0; i < window_->DBGrid1->columnCount(); ++i)
        if (window_->DBGrid1->column(i).visible()) visible << window_->DBGrid1->column(i).fieldName();
    EXPECT_EQ(visible, QStringList({"BH", "MC", "QC", "ZJM", "aDQMC", "LXR", "DH", "CZ", "DZ", "YB", "WZ", "DY", "QCJE"}));
    EXPECT_EQ(window_->btnModify->text(), "编辑(&E)");
    exec("insert into GYS (ID, BH, MC, QC, DQID, ZJM, LXR, DH, QCJE) values (1, '0001', '宏达商行', '宏达商行有限公司', 3, "
         "'HDSH', '王经理', '021-5555', 1200.5)");
    window_->OpenDataSet();
    EXPECT_EQ(window_->FDataSet->fieldByName("aDQMC").asString(), "上海");
    window_->resize(900, 400);
    EXPECT_TRUE(window_->grab().save(png("qz-vendcust.png")));
    steps_.push_back([this](TfrmVendCustEdit& e) {
        EXPECT_EQ(e.RzDBEdit_Name->text(), "宏达商行");
        EXPECT_EQ(e.RzDBLookupComboBox_DQID->currentText(), "上海");
        EXPECT_TRUE(e.grab().save(png("qz-vendcustedit.png")));
        e.RzPageClient->setCurrentIndex(1);
        EXPECT_TRUE(e.grab().save(png("qz-vendcustedit-bank.png")));
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

// A quote in the name is stored as typed; an empty full name takes the short name and the mnemonic
// the short name's (trimmed); the code follows the ID the server drew.
TEST_F(SupplierWindow, NewSupplierWithQuoteTakesNameAndMnemonic) {
    addSupplier("O'Brien商行", 3);
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    const QStringList saved = serverRows();
    ASSERT_EQ(saved.size(), 1);
    const QStringList cols = saved[0].split(':');
    EXPECT_EQ(cols.mid(1), QStringList({QString::number(cols[0].toInt()).rightJustified(4, '0'), "O'Brien商行",
                                        "O'Brien商行", "3", "PY9"}));
    EXPECT_EQ(window_->FDataSet->fieldByName("aDQMC").asString(), "上海");

    // A full name typed first is kept.
    addSupplier("华联", 4, "华联集团");
    EXPECT_EQ(rows("select QC from GYS where MC = '华联'"), QStringList{"华联集团"});
}

// Two suppliers of one short name are refused; saving a supplier under its own name is no duplicate.
TEST_F(SupplierWindow, DuplicateShortNameRefusedButNotItself) {
    addSupplier("O'Brien", 2);
    addSupplier("O'Brien", 2);
    EXPECT_EQ(messages_.shown, QStringList{"【供应商简称】不能重复，请重新输入！"});
    EXPECT_EQ(serverRows().size(), 1);
    messages_.shown.clear();
    window_->OpenDataSet();
    steps_.push_back([](TfrmVendCustEdit& e) {
        typeInto(e.RzDBEdit_LXR, "李");
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(rows("select LXR from GYS"), QStringList{"李"});
}

TEST_F(SupplierWindow, RegionIsRequired) {
    addSupplier("无地区", 0);
    EXPECT_EQ(messages_.shown, QStringList{"'所属地区'未录入, 请继续录入!"});
    EXPECT_TRUE(serverRows().isEmpty());
}

// A new supplier's ID is drawn by the server: a number another client drew is not handed out again.
TEST_F(SupplierWindow, NewIDsDoNotCollide) {
    exec("insert into GYS (ID, BH, MC, DQID) values (7, '0007', '老户', 2)");
    const std::int64_t drawnElsewhere = GetNextID("GYS", data_->cn);
    EXPECT_GE(drawnElsewhere, 8);
    addSupplier("新户", 2);
    const QStringList ids = rows("select ID from GYS where MC = '新户'");
    ASSERT_EQ(ids.size(), 1);
    EXPECT_GT(ids[0].toLongLong(), drawnElsewhere);
}

// A region lists its own suppliers and those of every region below it; the root lists all.
TEST_F(SupplierWindow, RegionTreeFiltersWithDescendants) {
    exec("insert into GYS (ID, BH, MC, DQID) values (1, '0001', '沪甲', 3)");
    exec("insert into GYS (ID, BH, MC, DQID) values (2, '0002', '华东乙', 2)");
    exec("insert into GYS (ID, BH, MC, DQID) values (3, '0003', '北丙', 4)");
    exec("insert into GYS (ID, BH, MC, DQID, ZT) values (4, '0004', '停用丁', 3, 1)");
    window_->OpenDataSet();
    EXPECT_EQ(listedIDs(), QStringList({"1", "2", "3", "4"}));  // not in use, still listed
    ASSERT_TRUE(tree()->selectKey("2"));
    EXPECT_EQ(window_->RegionIDs(), QStringList({"2", "3"}));
    EXPECT_EQ(listedIDs(), QStringList({"1", "2", "4"}));
    ASSERT_TRUE(tree()->selectKey("3"));
    EXPECT_EQ(listedIDs(), QStringList({"1", "4"}));
    ASSERT_TRUE(tree()->selectKey(""));  // the root
    EXPECT_EQ(listedIDs(), QStringList({"1", "2", "3", "4"}));
}

TEST_F(SupplierWindow, QuickSearchTakesTextLiterally) {
    exec("insert into GYS (ID, BH, MC, DQID, ZJM) values (1, 'G1', 'A_B', 2, 'AB')");
    exec("insert into GYS (ID, BH, MC, DQID, ZJM) values (2, 'G2', 'AXB', 2, 'AXB')");
    exec("insert into GYS (ID, BH, MC, DQID, ZJM) values (3, 'G3', 'O''Neil', 2, 'ON')");
    for (const auto& [text, ids] : std::vector<std::pair<QString, QStringList>>{
             {"A_", {"1"}}, {"ax", {"2"}}, {"O'N", {"3"}}, {"", {"1", "2", "3"}}, {"%", {}}}) {
        SCOPED_TRACE(text.toStdString());
        typeInto(window_->RzBtnNo, text);
        window_->btnFind->click();
        EXPECT_EQ(listedIDs(), ids);
    }
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

// A supplier named by a receipt or by the stock ledger is not deleted; a customer's ledger row of
// the same number does not hold a supplier; an unused supplier goes after the confirmation.
TEST_F(SupplierWindow, DeleteGuardCoversDocumentsAndLedger) {
    exec("insert into GYS (ID, BH, MC, DQID) values (1, '0001', '有收货', 2)");
    exec("insert into GYS (ID, BH, MC, DQID) values (2, '0002', '有流水', 2)");
    exec("insert into GYS (ID, BH, MC, DQID) values (3, '0003', '未使用', 2)");
    exec("insert into CGSHZB (ID, DJBH, GYSID) values (1, 'CS2024010001', 1)");
    exec("insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, CustVendID) values (#2024-01-02#, 'CT', -1, 'CT1', 1, 2)");
    exec("insert into Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, CustVendID) values (#2024-01-02#, 'XS', -1, 'XS1', 1, 3)");
    window_->OpenDataSet();
    messages_.answer = MsgAnswer::Yes;
    for (int id : {1, 2}) {
        SCOPED_TRACE(id);
        messages_.shown.clear();
        ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{id})}));
        window_->aDel->trigger();
        EXPECT_EQ(messages_.shown, QStringList{QString::fromUtf8(kDefaultDeleteMessage)});
    }
    messages_.shown.clear();
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{3})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"确定要删除此项资料吗?"});
    EXPECT_EQ(rows("select ID from GYS order by ID"), QStringList({"1", "2"}));
}

// A user's group holds insert and print but not delete for 供应商资料: the delete stays disabled.
TEST_F(SupplierWindow, ItemRightsOfTheFunction) {
    exec("insert into GYS (ID, BH, MC, DQID) values (1, '0001', '甲', 2)");
    exec("delete from Sys_GroupFuncRight");
    exec("insert into Sys_GroupFuncRight (UserGroupNo, FuncNodeNo, ObjectName, FuncItems) values (7, '0203', 'mnuGys', "
         "'Insert,Print')");
    struct UseGlobal {
        TGlobal global;
        UseGlobal() { Global = &global; }
        ~UseGlobal() { Global = nullptr; }
    } use;
    use.global.Right.UserCode = "clerk";
    use.global.Right.SetGroupIDs("(7)");
    QPointer<TfrmVendCust> limited = static_cast<TfrmVendCust*>(WindowRegistry::global().create("TfrmVendCust"));
    limited->RunCreate();
    limited->show();
    EXPECT_TRUE(limited->aNew->isEnabled());
    EXPECT_TRUE(limited->aPrint->isEnabled());
    EXPECT_FALSE(limited->aDel->isEnabled());
    limited->Close();
    exec("update Sys_GroupFuncRight set FuncItems = 'Delete'");
    limited = static_cast<TfrmVendCust*>(WindowRegistry::global().create("TfrmVendCust"));
    limited->RunCreate();
    limited->show();
    EXPECT_FALSE(limited->aNew->isEnabled());
    EXPECT_FALSE(limited->aPrint->isEnabled());
    EXPECT_TRUE(limited->aDel->isEnabled());
    limited->Close();
    qz::testing::flushDeletes();
}

// Opened as a picker by the button-edit dispatcher, the list hands back the chosen supplier.
TEST_F(SupplierWindow, PickHandsBackTheChosenSupplier) {
    exec("insert into GYS (ID, BH, MC, DQID) values (1, '0001', '甲', 2)");
    exec("insert into GYS (ID, BH, MC, DQID) values (2, '0002', '乙', 2)");
    QPointer<TfrmVendCust> picker = static_cast<TfrmVendCust*>(WindowRegistry::global().create("TfrmVendCust"));
    ModalRunner before = SetModalRunner([](QDialog& d) {
        auto& list = static_cast<TfrmVendCust&>(d);
        d.show();
        EXPECT_TRUE(list.btnSelectExit->isVisible());
        EXPECT_EQ(list.btnExit->text(), "取消退出");
        EXPECT_TRUE(list.FDataSet->locate("ID", {Value(std::int64_t{2})}));
        list.btnSelectExit->click();
        return d.result();
    });
    const auto chosen = picker->pick({"GYS", {}, {}, {}});
    SetModalRunner(std::move(before));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->ids, "2");
    EXPECT_EQ(chosen->names, "乙");
    delete picker.data();
}

// Enter walks the supplier editor's fields in the order they stand (it jumped from 全称 to 地区,
// past 联系人 and 电话 shown above it).
TEST_F(SupplierWindow, EnterFollowsTheFieldsOnScreen) {
    exec("insert into GYS (ID, BH, MC, QC, DQID, ZJM) values (1, '0001', '宏达商行', '宏达商行有限公司', 3, 'HDSH')");
    window_->OpenDataSet();
    bool ran = false;
    steps_.push_back([&](TfrmVendCustEdit& e) {
        ran = true;
        qz::client::testing::expectEnterFollowsScreen(e);
    });
    window_->aModify->trigger();
    EXPECT_TRUE(ran);
}
