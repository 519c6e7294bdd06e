// A sales order's delivered quantities (XSDD.refSL) follow the deliveries taken from it: raised in
// the delivery's audit transaction when it posts, given back when it is unaudited.
#include <gtest/gtest.h>

#include "DocumentFixture.h"

namespace qz::server::testing {
namespace {

Fields orderLine(int hh, int hpid, double sl) {
    return {{"HH", Value(hh)}, {"HPID", Value(hpid)}, {"SL", Value(sl)}, {"DJ", Value(3.0)}, {"RQ", Value("2026-12-01")}};
}

Fields deliveryLine(int hh, int hpid, double sl, const std::string& srcNo, int srcSeq) {
    return {{"HH", Value(hh)},         {"HPID", Value(hpid)},         {"SL", Value(sl)},
            {"DJ", Value(3.0)},        {"CBDJ", Value(2.0)},          {"CKID", Value(1)},
            {"RQ", Value("2026-12-05")}, {"SRCNO", Value(srcNo)},     {"SRCSEQ", Value(srcSeq)}};
}

template <class Base>
class OrderDeliveries : public Base {
protected:
    using Base::Base;
    using Base::conn_;
    using Base::sql;
    using Base::value;
    using Base::save;
    wire::DocumentReply saveOrder(const std::vector<Fields>& lines) {
        auto r = save(*conn_, "XSDDZB", insertLog("pXsddzb", {{{"RQ", Value("2026-12-01")}, {"KHID", Value(9)}}}),
                      insertLog("pXsdd", lines));
        // The order's lines carry its number, as the document's copy pairs write it.
        if (r.ok) sql("update XSDD set DJBH='" + r.number + "' where ZBID=" + std::to_string(r.id));
        return r;
    }
    wire::DocumentReply saveDelivery(const std::vector<Fields>& lines, int customer = 9) {
        return save(*conn_, "XSKDZB",
                    insertLog("pXskdzb", {{{"RQ", Value("2026-12-05")}, {"KHID", Value(customer)}, {"CKID", Value(1)},
                                           {"XSLX", Value(2)}}}),
                    insertLog("pXskd", lines));
    }
    double delivered(std::int64_t orderId, int hh) {
        return value("select refSL from XSDD where ZBID=" + std::to_string(orderId) + " and HH=" + std::to_string(hh)).asFloat();
    }
};

class SalesOrderDeliveryTest : public OrderDeliveries<DocumentFixture> {};

class FractionalDelivery : public OrderDeliveries<EngineDocumentFixture> {
protected:
    FractionalDelivery() : OrderDeliveries<EngineDocumentFixture>("qz_frac_") {}
};

// A delivery of 0.4 taken from an order line could not be audited on PostgreSQL ("数据格式无效：
// “0.4”"): the line's delivered quantity was a whole number. Fractions add up on both engines.
TEST_P(FractionalDelivery, FractionsTakenFromAnOrderLineAddUp) {
    const auto order = saveOrder({orderLine(1, 1, 1)});
    ASSERT_TRUE(order.ok) << order.message;
    for (const double part : {0.4, 0.6}) {
        SCOPED_TRACE(part);
        const auto delivery = saveDelivery({deliveryLine(1, 1, part, order.number, 1)});
        ASSERT_TRUE(delivery.ok) << delivery.message;
        const auto audited = audit(*conn_, "XSKDZB", delivery.id, 0);
        EXPECT_TRUE(audited.ok) << audited.message;
    }
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 1.0);
    const auto beyond = saveDelivery({deliveryLine(1, 1, 0.1, order.number, 1)});
    ASSERT_TRUE(beyond.ok) << beyond.message;
    EXPECT_FALSE(audit(*conn_, "XSKDZB", beyond.id, 0).ok) << "the line is taken whole";
}

INSTANTIATE_TEST_SUITE_P(Engines, FractionalDelivery, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& p) { return std::string(p.param == 0 ? "SQLite" : "PostgreSQL"); });

// The order list's stamp "执行完毕" and its 已提数量 column read these quantities: a delivery that
// is only saved has shipped nothing, an audited one has, an unaudited one no longer has.
TEST_F(SalesOrderDeliveryTest, AuditRaisesTheOrderLinesDeliveredQuantityAndUnauditGivesItBack) {
    const auto order = saveOrder({orderLine(1, 1, 5), orderLine(2, 2, 5)});
    ASSERT_TRUE(order.ok) << order.message;
    const auto other = saveOrder({orderLine(1, 1, 5)});
    ASSERT_TRUE(other.ok) << other.message;
    const auto delivery = saveDelivery({deliveryLine(1, 1, 5, order.number, 1), deliveryLine(2, 2, 4, order.number, 2),
                                        deliveryLine(3, 1, 2, "", 0)});
    ASSERT_TRUE(delivery.ok) << delivery.message;
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 0) << "a saved delivery has shipped nothing yet";

    ASSERT_TRUE(audit(*conn_, "XSKDZB", delivery.id, 0).ok);
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 5);
    EXPECT_DOUBLE_EQ(delivered(order.id, 2), 4);
    EXPECT_DOUBLE_EQ(delivered(other.id, 1), 0) << "another order's line 1 is not this delivery's source";
    EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + delivery.number + "' and BillType='XS' and Flag=-1"), 3);

    ASSERT_TRUE(unaudit(*conn_, "XSKDZB", delivery.id, 1).ok);
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 0);
    EXPECT_DOUBLE_EQ(delivered(order.id, 2), 0);
}

TEST_F(SalesOrderDeliveryTest, QuantitiesFollowOnlyThePostingLevelAndNeverDouble) {
    const auto order = saveOrder({orderLine(1, 1, 10)});
    ASSERT_TRUE(order.ok) << order.message;
    const auto first = saveDelivery({deliveryLine(1, 1, 3, order.number, 1)});
    const auto second = saveDelivery({deliveryLine(1, 1, 2.5, order.number, 1)});
    ASSERT_TRUE(first.ok && second.ok);
    sql("update CompanyInfo set fAuditNum=2");
    ASSERT_TRUE(audit(*conn_, "XSKDZB", first.id, 0).ok);
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 0) << "not posted at the first of two levels";
    ASSERT_TRUE(audit(*conn_, "XSKDZB", first.id, 1).ok);
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 3);
    // Levels raised after posting: the next audit posts again, the quantity is counted once.
    sql("update CompanyInfo set fAuditNum=3");
    ASSERT_TRUE(audit(*conn_, "XSKDZB", first.id, 2).ok);
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 3);
    sql("update CompanyInfo set fAuditNum=1");
    ASSERT_TRUE(audit(*conn_, "XSKDZB", second.id, 0).ok);
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 5.5) << "two deliveries of one line add up, fractions kept";
    // Unaudited from a level that had not posted: nothing to give back.
    ASSERT_TRUE(unaudit(*conn_, "XSKDZB", second.id, 1).ok);
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 3);
    ASSERT_TRUE(audit(*conn_, "XSKDZB", second.id, 0).ok);
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 5.5);
}

// A failure while the order lines are written rolls the whole audit back: no ledger rows, uFlag
// unchanged, no delivered quantity.
TEST_F(SalesOrderDeliveryTest, AFailedOrderUpdateLeavesTheDeliveryUnaudited) {
    const auto order = saveOrder({orderLine(1, 1, 5)});
    const auto delivery = saveDelivery({deliveryLine(1, 1, 5, order.number, 1)});
    ASSERT_TRUE(order.ok && delivery.ok);
    native("CREATE TRIGGER fail_order AFTER UPDATE OF refSL ON XSDD BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const auto r = audit(*conn_, "XSKDZB", delivery.id, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("disk full"), std::string::npos) << r.message;
    EXPECT_EQ(count("select uFlag from XSKDZB where ID=" + std::to_string(delivery.id)), 0);
    EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + delivery.number + "'"), 0);
    native("DROP TRIGGER fail_order");
    EXPECT_DOUBLE_EQ(delivered(order.id, 1), 0);
}

// A delivery of customer 2, goods 2, 1,000 units naming an order line of customer 1, goods 1, 10
// units was audited and the line showed 1,000 delivered: a source line is credited only by lines
// of its customer and goods, within what it leaves open; a refused audit posts nothing.
TEST_F(SalesOrderDeliveryTest, OnlyTheCustomersLinesOfTheSameGoodsWithinTheOpenQuantityAreCredited) {
    sql("insert into KH(ID,BH,MC) values (10,'K10','别家')");
    const auto order = saveOrder({orderLine(1, 1, 10)});
    ASSERT_TRUE(order.ok) << order.message;
    struct Case {
        const char* what;
        int customer;
        std::vector<Fields> lines;
        const char* refusal;  // a part of it; null: audited
    };
    const Case cases[] = {
        {"another customer's delivery", 10, {deliveryLine(1, 1, 5, order.number, 1)}, "不是本单据往来单位"},
        {"other goods", 9, {deliveryLine(1, 2, 5, order.number, 1)}, "货品与引用的源单明细"},
        {"more than ordered", 9, {deliveryLine(1, 1, 1000, order.number, 1)}, "未执行数量 10"},
        {"two lines together more than ordered", 9,
         {deliveryLine(1, 1, 6, order.number, 1), deliveryLine(2, 1, 5, order.number, 1)}, "未执行数量 10"},
        {"a line the order does not have", 9, {deliveryLine(1, 1, 1, order.number, 7)}, "不存在"},
        {"an order that does not exist", 9, {deliveryLine(1, 1, 1, "XD2026129999", 1)}, "不存在"},
        {"within the order", 9, {deliveryLine(1, 1, 4, order.number, 1), deliveryLine(2, 1, 3, order.number, 1)}, nullptr},
        {"beyond what the first delivery left open", 9, {deliveryLine(1, 1, 4, order.number, 1)}, "未执行数量 3"},
        {"the rest", 9, {deliveryLine(1, 1, 3, order.number, 1)}, nullptr},
    };
    double credited = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto delivery = saveDelivery(c.lines, c.customer);
        ASSERT_TRUE(delivery.ok) << delivery.message;
        const auto audited = audit(*conn_, "XSKDZB", delivery.id, 0);
        EXPECT_EQ(audited.ok, c.refusal == nullptr) << audited.message;
        if (c.refusal) {
            EXPECT_NE(audited.message.find(c.refusal), std::string::npos) << audited.message;
            EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + delivery.number + "'"), 0);
            EXPECT_EQ(count("select uFlag from XSKDZB where ID=" + std::to_string(delivery.id)), 0);
        } else {
            for (const auto& l : c.lines)
                for (const auto& f : l)
                    if (f.first == "SL") credited += f.second.asFloat();
        }
        EXPECT_DOUBLE_EQ(delivered(order.id, 1), credited);
    }
}

}  // namespace
}  // namespace qz::server::testing
