// The fields only the server writes, on both engines: whatever a save's header sends, a new
// document starts with nothing settled (a payment's applied total is what its lines apply), its
// creator is the session's user and it has no auditor; a stored one keeps what is stored. The
// settled-party rule then holds against a client that first "unsettles" a receipt.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

// A document of one table as a save builds it: header fields besides RQ, lines besides ZBID.
struct Kind {
    const char* name;
    std::string table, headerProvider, lineProvider;
    Fields header;
    std::vector<Fields> lines;  // a payment's line applies 10 to DDID 0, filled in
};

Fields goodsLine(double cost = 0) {
    Fields f{{"HH", Value(1)}, {"RQ", Value("2026-12-05")}, {"CKID", Value(1)}, {"HPID", Value(1)},
             {"SL", Value(10.0)}, {"DJ", Value(3.0)}, {"RECID", Value("x")}};
    if (cost) f.push_back({"CBDJ", Value(cost)});
    return f;
}
Fields paymentLine() { return {{"HH", Value(1)}, {"RQ", Value("2026-12-05")}, {"DDID", Value(0)}, {"JE", Value(10.0)}}; }

const Kind kReceipt{"receipt", "CGSHZB", "pCgshzb", "pCgsh",
                    {{"GYSID", Value(7)}, {"CKID", Value(1)}, {"CGLX", Value(2)}}, {goodsLine()}};
const Kind kDelivery{"delivery", "XSKDZB", "pXskdzb", "pXskd",
                     {{"KHID", Value(9)}, {"CKID", Value(1)}, {"XSLX", Value(2)}}, {goodsLine(2)}};
const Kind kPayment{"payment", "CGFKZB", "pCgfkzb", "pCgfk",
                    {{"GYSID", Value(7)}, {"FKLX", Value(1)}, {"SFKFSID", Value(1)}, {"ZHID", Value(1)}, {"JE", Value(10.0)}},
                    {paymentLine()}};
const Kind kCollection{"collection", "XSSKZB", "pXsskzb", "pXssk",
                       {{"KHID", Value(9)}, {"FKLX", Value(1)}, {"SFKFSID", Value(1)}, {"ZHID", Value(1)}, {"JE", Value(10.0)}},
                       {paymentLine()}};

// One guarded field: what a client sends, and what a new document of the kind stores.
struct Case {
    const Kind* kind;
    const char* column;
    Value sent;
    Value whenNew;
};

class ServerFieldsTest : public EngineDocumentFixture {
protected:
    ServerFieldsTest() : EngineDocumentFixture("qz_fields_") {}
    void SetUp() override {
        EngineDocumentFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        onlyCashAccount();
        sql("insert into GYS(ID,BH,MC) values (8,'G8','别家')");
    }

    // A new document of `kind` with `extra` header fields; a payment's line settles `target` by
    // `applied`.
    wire::DocumentReply saveNew(const Kind& kind, const Fields& extra = {}, std::int64_t target = 0, double applied = 10) {
        Fields header{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}};
        header.insert(header.end(), kind.header.begin(), kind.header.end());
        header.insert(header.end(), extra.begin(), extra.end());
        std::vector<Fields> lines = kind.lines;
        for (auto& l : lines)
            for (auto& f : l)
                if (f.first == "DDID") f.second = Value(target);
                else if (f.first == "JE" && target) f.second = Value(applied);
        return save(*conn_, kind.table, insertLog(kind.headerProvider, {header}), insertLog(kind.lineProvider, lines));
    }
    // The stored header of `id` changed by `fields`, its lines as they are.
    wire::DocumentReply change(const Kind& kind, std::int64_t id, const Fields& fields) {
        const auto read = rowsOf(*conn_, kind.headerProvider, "ID", id);
        EXPECT_EQ(read.rows.size(), 1u);
        return save(*conn_, kind.table, changeLog(kind.headerProvider, read, read.rows[0], fields), emptyLog(kind.lineProvider));
    }
    Value stored(const Kind& kind, const std::string& column, std::int64_t id) {
        return value("select " + column + " from " + kind.table + " where ID=" + std::to_string(id));
    }
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

bool same(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() || (a.isNull() ? b : a).asText().empty();
    if (a.type() == Value::Type::Text || b.type() == Value::Type::Text) return a.asText() == b.asText();
    return a.asFloat() == b.asFloat();
}

std::string shown(const Value& v) { return v.isNull() ? "null" : v.asText(); }

TEST_P(ServerFieldsTest, SettledAmountsCreatorAndAuditorNeverComeFromTheClient) {
    const Value sys("管理员");
    const Case cases[] = {
        {&kReceipt, "YFJE", Value(30.0), Value(0.0)},
        {&kReceipt, "CZY", Value("黑客"), sys},
        {&kReceipt, "AuditName", Value("黑客"), Value()},
        {&kDelivery, "YSJE", Value(100.0), Value(0.0)},
        {&kDelivery, "CZY", Value("黑客"), sys},
        {&kDelivery, "AuditName", Value("黑客"), Value()},
        {&kPayment, "YFJE", Value(999.0), Value(10.0)},
        {&kPayment, "CZY", Value("黑客"), sys},
        {&kCollection, "YFJE", Value(999.0), Value(10.0)},
        {&kCollection, "CZY", Value("黑客"), sys},
    };
    // Stored documents: a receipt and a delivery of 30 each settled 10 by a payment.
    const auto receipt = saveNew(kReceipt), delivery = saveNew(kDelivery);
    ASSERT_TRUE(receipt.ok && delivery.ok) << receipt.message << delivery.message;
    const auto payment = saveNew(kPayment, {}, receipt.id), collection = saveNew(kCollection, {}, delivery.id);
    ASSERT_TRUE(payment.ok && collection.ok) << payment.message << collection.message;
    auto storedId = [&](const Kind* k) {
        return k == &kReceipt ? receipt.id : k == &kDelivery ? delivery.id : k == &kPayment ? payment.id : collection.id;
    };
    auto targetOf = [&](const Kind* k) { return k == &kPayment ? receipt.id : k == &kCollection ? delivery.id : 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind->name) + " " + c.column);
        const auto made = saveNew(*c.kind, {{c.column, c.sent}}, targetOf(c.kind));
        ASSERT_TRUE(made.ok) << made.message;
        const Value now = stored(*c.kind, c.column, made.id);
        EXPECT_TRUE(same(now, c.whenNew)) << "new: " << shown(now);
        ASSERT_TRUE(remove(*conn_, c.kind->table, made.id).ok);

        const std::int64_t id = storedId(c.kind);
        const Value before = stored(*c.kind, c.column, id);
        const auto changed = change(*c.kind, id, {{c.column, c.sent}, {"BZ", Value("改")}});
        ASSERT_TRUE(changed.ok) << changed.message;
        const Value after = stored(*c.kind, c.column, id);
        EXPECT_TRUE(same(after, before)) << "stored: " << shown(before) << " became " << shown(after);
        EXPECT_EQ(stored(*c.kind, "BZ", id).asText(), "改") << "the rest of the change is saved";
    }
    EXPECT_DOUBLE_EQ(stored(kReceipt, "YFJE", receipt.id).asFloat(), 10);
    EXPECT_DOUBLE_EQ(stored(kDelivery, "YSJE", delivery.id).asFloat(), 10);

    // "Unsettled" by the client, then moved to another supplier: still refused.
    const auto moved = change(kReceipt, receipt.id, {{"YFJE", Value(0.0)}, {"GYSID", Value(8)}});
    EXPECT_FALSE(moved.ok) << "a supplier-7 payment would settle a supplier-8 receipt";
    EXPECT_EQ(stored(kReceipt, "GYSID", receipt.id).asInteger(), 7);
    // Sent as -1000, then 1,030 paid on the receipt of 30: refused; the open 20 is paid.
    ASSERT_TRUE(change(kReceipt, receipt.id, {{"YFJE", Value(-1000.0)}}).ok);
    EXPECT_FALSE(saveNew(kPayment, {{"JE", Value(1030.0)}}, receipt.id, 1030).ok) << "1,040 paid on a receipt of 30";
    const auto rest = saveNew(kPayment, {{"JE", Value(20.0)}}, receipt.id, 20);
    EXPECT_TRUE(rest.ok) << rest.message;
    EXPECT_DOUBLE_EQ(stored(kReceipt, "YFJE", receipt.id).asFloat(), 30);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerFieldsTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing
