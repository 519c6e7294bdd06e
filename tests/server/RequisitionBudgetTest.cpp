// The goods requisition's department budget: after a requisition is saved, the server warns when
// the department of its employee has used more than its yearly amount with requisitions of that
// year audited to the last level. The warning never stops the save.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "server/documents/SaveNotices.h"

namespace qz::server::testing {
namespace {

class RequisitionBudgetTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        for (const char* t : {"BM", "YG", "LLZB", "LL"}) sql(std::string("delete from ") + t);
        sql("insert into BM(ID,MC,JE) values (1,'行政部',1000)");
        sql("insert into BM(ID,MC,JE) values (2,'仓储部',0)");
        sql("insert into YG(ID,BH,XM,BMID) values (21,'E01','赵六',1)");
        sql("insert into YG(ID,BH,XM,BMID) values (22,'E02','孙八',2)");
        sql("insert into YG(ID,BH,XM,BMID) values (23,'E03','周九',0)");
        sql("insert into YG(ID,BH,XM,BMID) values (24,'E04','吴十',1)");
    }
    // A stored requisition of the employee.
    void stored(int id, const char* date, int employee, double amount, int flag) {
        sql("insert into LLZB(ID,DJBH,RQ,CKID,YGID,JE,uFlag) values (" + std::to_string(id) + ",'LL" + std::to_string(id) +
            "','" + date + "',1," + std::to_string(employee) + "," + std::to_string(amount) + "," + std::to_string(flag) + ")");
    }
    // A new requisition of the employee saved through the document method.
    wire::DocumentReply saveRequisition(int employee) {
        return save(*conn_, "LLZB",
                    insertLog("pLlzb", {{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}, {"CKID", Value(1)},
                                         {"YGID", Value(employee)}, {"JSR", Value("领用人")}, {"JE", Value(10.0)}}}),
                    insertLog("pLl", {{{"HH", Value(1)}, {"RQ", Value("2026-12-05")}, {"HPID", Value(1)}, {"SL", Value(1.0)},
                                       {"DJ", Value(10.0)}, {"RECID", Value("client")}}}));
    }
};

// Budget 1000, audited requisitions of 600 and 500 this year: the save succeeds and says 1100
// with the department's name; last year's, drafts and the new one itself do not count.
TEST_F(RequisitionBudgetTest, ADepartmentOverItsBudgetIsWarnedAndTheRequisitionSaved) {
    stored(1, "2026-03-01", 21, 600, 1);
    stored(2, "2026-06-01", 24, 500, 1);  // another employee of the department
    stored(3, "2025-12-31", 21, 900, 1);  // last year
    stored(4, "2026-07-01", 21, 700, 0);  // a draft
    const auto reply = saveRequisition(21);
    ASSERT_TRUE(reply.ok) << reply.message;
    EXPECT_EQ(reply.message, "已经超过部门[行政部]年定金额：1100");
    EXPECT_EQ(count("select count(*) from LLZB where ID=" + std::to_string(reply.id)), 1);
    EXPECT_EQ(count("select count(*) from LL where ZBID=" + std::to_string(reply.id)), 1);
}

// Within the budget, with budget 0 (no limit) and without a department nobody is warned.
TEST_F(RequisitionBudgetTest, NoWarningWithinTheBudgetWithoutALimitOrWithoutADepartment) {
    stored(1, "2026-03-01", 21, 1000, 1);  // exactly the budget
    stored(2, "2026-03-01", 22, 5000, 1);
    stored(3, "2026-03-01", 23, 5000, 1);
    for (int employee : {21, 22, 23, 0}) {
        const auto reply = saveRequisition(employee);
        ASSERT_TRUE(reply.ok) << reply.message;
        EXPECT_EQ(reply.message, "") << employee;
    }
}

// With two audit levels a requisition counts once it passed both: one passed by the first
// level only is not yet used, and one audited before the levels were raised still counts.
TEST_F(RequisitionBudgetTest, OnlyRequisitionsAuditedToTheLastLevelCount) {
    sql("update CompanyInfo set fAuditNum=2");
    stored(1, "2026-03-01", 21, 600, 1);
    stored(2, "2026-06-01", 21, 500, 1);
    EXPECT_EQ(saveRequisition(21).message, "");
    sql("update LLZB set uFlag=2 where ID=1");
    sql("update LLZB set uFlag=3 where ID=2");
    EXPECT_EQ(saveRequisition(21).message, "已经超过部门[行政部]年定金额：1100");
}

// Other documents say nothing beside their save.
TEST_F(RequisitionBudgetTest, OtherDocumentsCarryNoNotice) {
    const auto reply = saveReceipt(*conn_);
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.message, "");
}

TEST(SaveNoticeAmount, AmountsShowRoundedToCentsWithoutTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{1100, "1100"}, Case{12.5, "12.5"}, Case{0.126, "0.13"}, Case{1099.999, "1100"},
                          Case{0, "0"}, Case{100.1, "100.1"}})
        EXPECT_EQ(documents::noticeAmount(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace qz::server::testing
