// The goods requisition and goods return windows and their lists over local datasets, scripted
// services, look-ups and document methods.
#include "DocumentWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "client/business/documents/Ll.h"
#include "client/business/documents/Llzb.h"
#include "client/business/documents/Tl.h"
#include "client/business/documents/Tlzb.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client::testing {
namespace {

using RequisitionWindowTest = DocumentWindowFixture<TfrmStockLl>;
using GoodsReturnWindowTest = DocumentWindowFixture<TfrmStockTl>;

// A user linked to an employee starts a requisition with himself as the taker.
TEST_F(RequisitionWindowTest, ANewRequisitionIsTakenByTheUsersEmployee) {
    loggedIn = EmployeeRow{21, QStringLiteral("赵六")};
    TfrmStockLl& w = open("TfrmStockLl", "I");
    EXPECT_EQ(w.objectName(), "frmStockLl");
    EXPECT_EQ(w.Label1->text(), "物品领用单");
    EXPECT_EQ(w.DBEditBillNo->text(), "LL2026120001");
    EXPECT_EQ(header.fieldByName("YGID").asInteger(), 21);
    EXPECT_EQ(w.CombEmp->text(), "赵六");
    EXPECT_EQ(w.WarehouseCombo->objectName(), "DBLookupComboBox1");
    EXPECT_EQ(w.Menu_Ref->text(), "引用采购入库单_按单据");
    EXPECT_EQ(w.Menu_Ref1->text(), "引用采购入库单_按货品");
    EXPECT_TRUE(w.Menu_Ref->isVisible());
    EXPECT_TRUE(w.Menu_Ref1->isEnabled());
    grab("stockll-new.png");
}

// Without a taker nothing is saved; with one the requisition goes to the server, and the
// server's budget warning is shown after the save, which stands.
TEST_F(RequisitionWindowTest, ATakerIsRequiredAndTheBudgetWarningDoesNotStopTheSave) {
    TfrmStockLl& w = open("TfrmStockLl", "I");
    EXPECT_TRUE(header.fieldByName("JSR").asString().isEmpty()) << "no employee linked to the user";
    typeLine("A001", 2);
    w.aSave->trigger();
    EXPECT_EQ(messages.shown, QStringList{"请选择领用人！"});
    EXPECT_TRUE(methods.saves.empty());

    messages.shown.clear();
    pickResult = PickResult{QStringLiteral("21"), QStringLiteral("赵六")};
    w.btnEmp->click();
    EXPECT_EQ(picked, QStringList{"TfrmEemployee"});
    EXPECT_EQ(header.fieldByName("YGID").asInteger(), 21);
    methods.saveResult.message = QStringLiteral("已经超过部门[行政部]年定金额：1100");
    w.aSave->trigger();
    ASSERT_EQ(methods.saves.size(), 1u);
    EXPECT_EQ(methods.saves[0].headerTable, "LLZB");
    EXPECT_EQ(messages.shown, QStringList{"已经超过部门[行政部]年定金额：1100"});
    EXPECT_FALSE(w.model()->modified());
    EXPECT_FALSE(w.aSave->isEnabled());
}

// Changing the warehouse names it in the header, so the list shows the new warehouse.
TEST_F(RequisitionWindowTest, TheWarehouseNameFollowsTheWarehouse) {
    open("TfrmStockLl", "I");
    header.fieldByName("CKID").setValue(Value(8));
    EXPECT_EQ(header.fieldByName("aCKMC").asString(), "二号仓");
}

// An employee code typed as the returner becomes his name and ID; a text that is no code stays
// as typed and names nobody (no earlier employee's ID is left behind).
TEST_F(GoodsReturnWindowTest, ATypedEmployeeCodeBecomesTheEmployee) {
    TfrmStockTl& w = open("TfrmStockTl", "I");
    EXPECT_EQ(w.Label1->text(), "物品归还单");
    EXPECT_EQ(w.DBEditBillNo->text(), "TL2026120001");
    EXPECT_EQ(w.WarehouseCombo->objectName(), "wwDBLookupCombo1");
    EXPECT_EQ(w.Menu_Ref->text(), "引用物品领用单_按单据");
    header.fieldByName("JSR").setAsString("E01");
    EXPECT_EQ(header.fieldByName("JSR").asString(), "赵六");
    EXPECT_EQ(header.fieldByName("YGID").asInteger(), 21);
    EXPECT_EQ(w.CombEmp->text(), "赵六");
    header.fieldByName("JSR").setAsString("钱七");
    EXPECT_EQ(header.fieldByName("JSR").asString(), "钱七");
    EXPECT_EQ(header.fieldByName("YGID").asInteger(), 0);
    grab("stocktl-new.png");
}

// Caught: the returner chosen in the employee picker was saved without his ID (the name the
// picker writes was looked up as a code and the ID reset), so the return posted without employee.
TEST_F(GoodsReturnWindowTest, ThePickedReturnerKeepsHisId) {
    TfrmStockTl& w = open("TfrmStockTl", "I");
    pickResult = PickResult{QStringLiteral("21"), QStringLiteral("赵六")};
    w.btnEmp->click();
    EXPECT_EQ(header.fieldByName("JSR").asString(), "赵六");
    EXPECT_EQ(header.fieldByName("YGID").asInteger(), 21);
    header.fieldByName("JSR").setAsString("钱七");
    EXPECT_EQ(header.fieldByName("YGID").asInteger(), 0) << "a name typed afterwards names nobody";
}

// Who sees which requisitions: SYS and auditors all, anyone else only those he entered (his
// name quoted, so a quote in it cannot change the query).
TEST(RequisitionList, AUserWhoMayNotAuditSeesOnlyHisOwnRequisitions) {
    struct Case {
        const char* code;
        const char* name;
        bool canAudit;
        const char* filter;
    };
    for (const Case& c : {Case{"SYS", "系统管理员", false, ""}, Case{"sys", "系统管理员", false, ""},
                          Case{"U01", "张三", true, ""}, Case{"U02", "李四", false, " and Z.CZY='李四'"},
                          Case{"U03", "O'Neil", false, " and Z.CZY='O''Neil'"}})
        EXPECT_EQ(OwnRequisitionsFilter(QString::fromUtf8(c.code), QString::fromUtf8(c.name), c.canAudit),
                  QString::fromUtf8(c.filter))
            << c.code;
    const QString sql = RequisitionListSql(QStringLiteral(" CK C"), QStringLiteral(" and uFlag < 1"), QStringLiteral(" and Z.CZY='李四'"));
    EXPECT_TRUE(sql.contains("from ((LLZB Z inner join  CK C on Z.CKID = C.ID)"));
    EXPECT_TRUE(sql.endsWith(" where 1=1  and uFlag < 1 and Z.CZY='李四' order by Z.DJBH"));
    // The warehouse scope limits returns as it limits requisitions.
    EXPECT_TRUE(GoodsReturnListSql(QStringLiteral(" CK C"), {}).contains("from TLZB Z inner join  CK C on Z.CKID = C.ID"));
}

TEST(RequisitionList, TheMenuCommandsOpenRegisteredWindows) {
    for (const char* key : {"TfrmStockLlWork", "TfrmStockTlWork", "TfrmStockLl", "TfrmStockTl"})
        EXPECT_TRUE(WindowRegistry::global().contains(QLatin1String(key))) << key;
}

}  // namespace
}  // namespace qz::client::testing
