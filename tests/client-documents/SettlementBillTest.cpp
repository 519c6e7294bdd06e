// The purchase payment and the sales receipt without a window: the lines are the party's open
// receipts, the automatic payments spread the available money, a prepayment has no lines and
// uses no balance, the user adds no lines, and a save sends the amount paid with the lines.
#include "SettlementFixture.h"

#include "client/dataset/DataSetError.h"

namespace qz::client::testing {
namespace {

class SettlementBillTest : public SettlementFixture {
protected:
    void reset() {
        model.reset();
        bill.reset();
        header.emptyDataSet();
        lines.close();
    }
};

// 自动付款(所有) pays the lines from the first, each up to what it leaves open, until the money
// runs out: in receipt order, unrounded, with nothing left over paid twice.
TEST_F(SettlementBillTest, PayingAllSpreadsTheAvailableMoneyOldestFirst) {
    struct Case {
        const char* fault;
        const SettlementKind* kind;
        std::vector<SettlementItem> open;
        double amount;
        std::vector<double> paid;
        double after;
    };
    const Case cases[] = {
        {"the payment's own receipts example", &PurchasePaymentKind(), {item(101, "CS1", 100, 40), item(102, "CS2", 50, 0)}, 80,
         {60, 20}, 0},
        {"the receipt's own deliveries example", &SalesReceiptKind(), {item(201, "XS1", 200, 150), item(202, "XS2", 100, 0)}, 120,
         {50, 70}, 0},
        {"more money than is open", &PurchasePaymentKind(), {item(101, "CS1", 100, 40), item(102, "CS2", 50, 0)}, 200,
         {60, 50}, 90},
        {"cents are not rounded away", &PurchasePaymentKind(), {item(101, "CS1", 10.55, 0), item(102, "CS2", 5, 0)}, 12.3,
         {10.55, 1.75}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        reset();
        source.open[7] = c.open;
        source.parties.push_back({7, QStringLiteral("K7"), QStringLiteral("客户七")});
        SettlementBill& b = open(*c.kind);
        enter(c.kind == &PurchasePaymentKind() ? QStringLiteral("G7") : QStringLiteral("K7"), c.amount);
        ASSERT_EQ(lines.recordCount(), int(c.open.size())) << "the party's open receipts are not the lines";
        b.payAll();
        const std::vector<double> paid = column("JE");
        ASSERT_EQ(paid.size(), c.paid.size());
        for (std::size_t i = 0; i < paid.size(); ++i) EXPECT_NEAR(paid[i], c.paid[i], 1e-9) << "line " << i + 1;
        EXPECT_NEAR(b.amounts().available, c.amount, 1e-9);
        EXPECT_NEAR(b.amounts().after, c.after, 1e-9) << "付款后余额 does not show what is left";
    }
}

// 付款(当前) pays the current line within what is left, and a second use on a paid line clears it.
TEST_F(SettlementBillTest, PayingTheCurrentLineTwiceSetsThenClearsIt) {
    source.open[7] = {item(101, "CS1", 100, 40), item(102, "CS2", 50, 0)};
    SettlementBill& b = open(PurchasePaymentKind());
    enter(QStringLiteral("G7"), 80);
    lines.first();
    b.payCurrent();
    EXPECT_DOUBLE_EQ(lines.fieldByName("JE").asFloat(), 60);
    lines.next();
    b.payCurrent();
    EXPECT_DOUBLE_EQ(lines.fieldByName("JE").asFloat(), 20) << "paid more than was left";
    lines.first();
    b.payCurrent();
    EXPECT_DOUBLE_EQ(lines.fieldByName("JE").asFloat(), 0) << "a second use did not clear the line";
    EXPECT_DOUBLE_EQ(b.amounts().after, 60);
    EXPECT_DOUBLE_EQ(lines.fieldByName("aWFJE").asFloat(), 60) << "the open amount after this payment";
}

// A prepayment settles nothing: choosing it empties the lines and clears 使用结余款, which it
// cannot tick; choosing 应付款 again brings the receipts back.
TEST_F(SettlementBillTest, APrepaymentHasNoLinesAndUsesNoBalance) {
    source.open[7] = {item(101, "CS1", 100, 40), item(102, "CS2", 50, 0)};
    source.balance[7] = 30;
    SettlementBill& b = open(PurchasePaymentKind());
    enter(QStringLiteral("G7"), 80);
    b.setUseBalance(true);
    EXPECT_DOUBLE_EQ(b.amounts().available, 110);
    b.setPaymentType(1);
    EXPECT_EQ(lines.recordCount(), 0);
    EXPECT_EQ(header.fieldByName("FKLX").asInteger(), 2);
    EXPECT_EQ(header.fieldByName("aFKLX").asString(), "预付款");
    EXPECT_FALSE(b.useBalance());
    b.setUseBalance(true);
    EXPECT_FALSE(b.useBalance()) << "a prepayment took the balance";
    EXPECT_DOUBLE_EQ(b.amounts().available, 80);
    b.setPaymentType(0);
    EXPECT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(header.fieldByName("aFKLX").asString(), "应付款");
}

// The lines always belong to the header's party: another code replaces them, an unknown code
// empties them and opens the picker, and a party chosen in the picker fills code and name.
TEST_F(SettlementBillTest, TheLinesFollowTheParty) {
    source.open[7] = {item(101, "CS1", 100, 40)};
    source.open[8] = {item(301, "CS9", 70, 0), item(302, "CS10", 30, 0)};
    SettlementBill& b = open(PurchasePaymentKind());
    QStringList notFound;
    QObject::connect(&b, &SettlementBill::partyNotFound, [&](const QString& code) { notFound << code; });
    enter(QStringLiteral("G7"), 10);
    EXPECT_EQ(header.fieldByName("GYSID").asInteger(), 7);
    EXPECT_EQ(header.fieldByName("aGYSMC").asString(), "华东五金");
    EXPECT_EQ(lines.fieldByName("aDDBH").asString(), "CS1");
    header.fieldByName("aGYSBH").setAsString(QStringLiteral("G8"));
    EXPECT_EQ(lines.recordCount(), 2) << "the former supplier's receipts stayed";
    EXPECT_EQ(lines.fieldByName("aDDBH").asString(), "CS9");
    header.fieldByName("aGYSBH").setAsString(QStringLiteral("G99"));
    EXPECT_EQ(lines.recordCount(), 0);
    EXPECT_EQ(header.fieldByName("GYSID").asInteger(), 0);
    EXPECT_EQ(notFound, QStringList{"G99"}) << "the picker does not open for an unknown code";
    header.fieldByName("GYSID").setValue(Value(7));  // as the picker writes it
    EXPECT_EQ(header.fieldByName("aGYSBH").asString(), "G7");
    EXPECT_EQ(lines.recordCount(), 1);
}

// Lines are never typed: adding one is refused silently, also through the grid's Enter.
TEST_F(SettlementBillTest, TheUserAddsNoLines) {
    source.open[7] = {item(101, "CS1", 100, 40)};
    open(PurchasePaymentKind());
    enter(QStringLiteral("G7"), 10);
    EXPECT_THROW(model->appendLine(), Abort);
    EXPECT_THROW(model->insertLine(), Abort);
    EXPECT_EQ(lines.recordCount(), 1);
}

// A stored payment shows on each receipt what other payments settled and what was open before
// it; a line whose receipt is gone runs the edit button, a known one fills from the receipt.
TEST_F(SettlementBillTest, AStoredPaymentShowsWhatOthersPaid) {
    header.append();
    header.fieldByName("ID").setValue(Value(5));
    header.fieldByName("DJBH").setAsString(QStringLiteral("CK2026120001"));
    header.fieldByName("RQ").setAsDateTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    header.fieldByName("GYSID").setValue(Value(7));
    header.fieldByName("FKLX").setValue(Value(1));
    header.fieldByName("JE").setValue(Value(60.0));
    header.post();
    header.mergeChangeLog();
    // Receipt 101 of 100 is settled 100: 60 by this payment, 40 by others.
    source.stored[5] = {item(101, "CS1", 100, 100, 60)};
    source.open[7] = {item(102, "CS2", 50, 0)};
    SettlementBill& b = open(PurchasePaymentKind(), OpenMode::Modify);
    int missing = 0;
    QObject::connect(&b, &SettlementBill::targetNotFound, [&] { ++missing; });
    b.setPaymentType(0);
    ASSERT_EQ(lines.recordCount(), 1) << "a stored payment shows its own lines";
    EXPECT_DOUBLE_EQ(lines.fieldByName("aYFJE").asFloat(), 40);
    EXPECT_DOUBLE_EQ(lines.fieldByName("aMFJE").asFloat(), 60);
    EXPECT_DOUBLE_EQ(lines.fieldByName("JE").asFloat(), 60);
    EXPECT_DOUBLE_EQ(b.amounts().after, 0);
    lines.edit();
    lines.fieldByName("DDID").setValue(Value(999));
    EXPECT_EQ(missing, 1);
    lines.fieldByName("DDID").setValue(Value(102));
    EXPECT_EQ(lines.fieldByName("aDDBH").asString(), "CS2");
    EXPECT_DOUBLE_EQ(lines.fieldByName("aMFJE").asFloat(), 50);
}

// The save sends the amount paid as the header's JE (never the lines' sum), with the applied
// total, the cash and the balance the server writes too, and the lines with their receipts.
TEST_F(SettlementBillTest, SavingSendsTheAmountPaidAndTheLines) {
    source.open[7] = {item(101, "CS1", 100, 40), item(102, "CS2", 50, 0)};
    source.balance[7] = 30;
    SettlementBill& b = open(PurchasePaymentKind());
    EXPECT_EQ(header.fieldByName("SFKFSID").asInteger(), 3) << "the current payment method";
    EXPECT_EQ(header.fieldByName("aFKLX").asString(), "应付款");
    enter(QStringLiteral("G7"), 80);
    b.setUseBalance(true);
    b.payAll();
    EXPECT_EQ(column("JE"), (std::vector<double>{60, 50}));
    ASSERT_TRUE(model->save()) << prompts.texts().join(u'|').toStdString();
    ASSERT_EQ(methods.saves.size(), 1u);
    const DocumentSaveRequest& r = methods.saves[0];
    EXPECT_EQ(r.headerTable, "CGFKZB");
    EXPECT_DOUBLE_EQ(logValue(r.header, 0, "JE")->asFloat(), 80) << "the lines' sum replaced the amount paid";
    EXPECT_DOUBLE_EQ(logValue(r.header, 0, "YFJE")->asFloat(), 110);
    EXPECT_DOUBLE_EQ(logValue(r.header, 0, "FKJE")->asFloat(), 80);
    EXPECT_DOUBLE_EQ(logValue(r.header, 0, "JEA")->asFloat(), 30);
    EXPECT_TRUE(logValue(r.header, 0, "SYJY")->asBoolean());
    ASSERT_EQ(r.lines.rows.size(), 2u);
    EXPECT_EQ(logValue(r.lines, 1, "DDID")->asInteger(), 102);
    EXPECT_DOUBLE_EQ(logValue(r.lines, 1, "JE")->asFloat(), 50);
}

}  // namespace
}  // namespace qz::client::testing
