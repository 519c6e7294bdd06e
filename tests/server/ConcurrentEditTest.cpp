// Two users editing the same rows: an update compares the originals of the fields it changes, so a
// change made meanwhile by another user fails that row (with the row's current values) instead of
// being overwritten; changes to different fields of a row both apply. Also the statement texts a
// change log's rows get: one text per shape, the values bound.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ServerFixture.h"
#include "common/DateTime.h"
#include "server/ProviderEngine.h"

namespace qz::server::testing {
namespace {

using wire::ChangeLog;
using wire::ChangeRow;
using wire::FieldValue;
using wire::UpdateKind;

class ConcurrentEditTest : public ServerFixture {
protected:
    // The row with this ID as `provider` delivers it.
    static std::vector<Value> rowOf(const wire::DataPacket& p, std::int64_t id) {
        const int at = columnIndex(p, "ID");
        for (const auto& r : p.rows)
            if (r[std::size_t(at)].asInteger() == id) return r;
        ADD_FAILURE() << "no row " << id;
        return {};
    }

    // Changes one field of a row read earlier (`read` holds the packet and the row as read).
    static wire::ApplyResult change(wire::RemoteConnection& c, const std::string& provider, const wire::DataPacket& read,
                                    const std::vector<Value>& row, const std::string& field, const Value& value,
                                    int maxErrors = -1) {
        ChangeRow edit{UpdateKind::Modify, {}, std::vector<FieldValue>(read.columns.size())};
        for (const auto& v : row) edit.oldValues.emplace_back(v);
        edit.newValues[std::size_t(columnIndex(read, field))] = value;
        return c.applyUpdates({{ChangeLog{provider, "", read.columns, {edit}}}, maxErrors});
    }
};

Value date(const char* text) { return Value(DateTime{*parseDateText(text)}); }

// For each kind of field: B reads, A changes the field and commits, B's change of the same field
// then fails with the row as A left it; B, reading again, changes it (its originals come back
// exactly, so there is no false conflict). Memo fields are never compared: the last writer wins.
TEST_F(ConcurrentEditTest, AFieldChangedMeanwhileFailsTheSecondWriterOfThatField) {
    struct Case {
        const char* what;
        const char* provider;
        const char* setup;  // the row with ID 2, as it stands when both read it
        const char* field;
        Value a, b;
        bool conflicts = true;
    };
    const Case cases[] = {
        {"float that has no short text", "pKh", "insert into KH(ID,BH,MC,QCJE) values (2,'K2','乙',0.1+0.2)", "QCJE",
         Value(1.5), Value(2.5)},
        {"text changed only in case", "pKh", "insert into KH(ID,BH,MC) values (2,'K2','abc')", "MC", Value("ABC"),
         Value("xyz")},
        {"null text", "pKh", "insert into KH(ID,BH) values (2,'K2')", "MC", Value("甲"), Value("乙")},
        {"boolean", "pKh", "insert into KH(ID,BH,ZT) values (2,'K2',True)", "ZT", Value(false), Value(false)},
        {"integer", "pKh", "insert into KH(ID,BH,DQID) values (2,'K2',0)", "DQID", Value(3), Value(4)},
        {"date and time", "pRs_Contract", "insert into Rs_Contract(ID,F_beginDate) values (2,#2024-03-05 14:30:15#)",
         "F_beginDate", date("2024-03-06"), date("2024-03-07 08:00:00")},
        {"memo, never compared", "pRs_Contract", "insert into Rs_Contract(ID,F_Memo1) values (2,'m')", "F_Memo1",
         Value("a"), Value("b"), false},
    };
    auto a = login(), b = login();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        exec(*a, "delete from KH where ID = 2");
        exec(*a, "delete from Rs_Contract where ID = 2");
        exec(*a, k.setup);
        const auto readB = open(*b, k.provider);
        const auto readA = open(*a, k.provider);
        const std::size_t field = std::size_t(columnIndex(readA, k.field));

        ASSERT_TRUE(change(*a, k.provider, readA, rowOf(readA, 2), k.field, k.a, 0).committed);
        const auto afterA = rowOf(open(*a, k.provider), 2);

        auto second = change(*b, k.provider, readB, rowOf(readB, 2), k.field, k.b);
        EXPECT_TRUE(second.committed);
        if (!k.conflicts) {
            EXPECT_EQ(second.errorCount, 0);
            continue;
        }
        ASSERT_EQ(second.errors.size(), 1u);
        EXPECT_NE(second.errors[0].message.find("已被其他用户修改"), std::string::npos);
        ASSERT_FALSE(second.errors[0].currentValues.empty());
        EXPECT_EQ(second.errors[0].currentValues[field], FieldValue(afterA[field])) << "the reconcile dialog shows A's value";
        const auto kept = rowOf(open(*b, k.provider), 2);
        EXPECT_EQ(kept[field], afterA[field]) << "A's change is kept";

        const auto fresh = open(*b, k.provider);
        auto retried = change(*b, k.provider, fresh, rowOf(fresh, 2), k.field, k.b, 0);
        EXPECT_TRUE(retried.committed) << "the originals of a fresh read match exactly";
        EXPECT_EQ(rowOf(open(*b, k.provider), 2)[field], k.b);
    }
}

TEST_F(ConcurrentEditTest, ChangesToDifferentFieldsOfARowBothApply) {
    auto a = login(), b = login();
    exec(*a, "insert into KH(ID,BH,MC,QCJE) values (2,'K2','乙',10)");
    const auto readA = open(*a, "pKh"), readB = open(*b, "pKh");
    EXPECT_TRUE(change(*a, "pKh", readA, rowOf(readA, 2), "MC", Value("乙公司"), 0).committed);
    EXPECT_TRUE(change(*b, "pKh", readB, rowOf(readB, 2), "QCJE", Value(12.5), 0).committed);
    const auto row = rowOf(open(*a, "pKh"), 2);
    EXPECT_EQ(row[std::size_t(columnIndex(readA, "MC"))].asText(), "乙公司");
    EXPECT_EQ(row[std::size_t(columnIndex(readA, "QCJE"))].asFloat(), 12.5);
}

// A new row that leaves out fields with declared defaults (an opening balance of 0, an unticked
// box) gets them back from the insert, so that changing the row later does not fail against
// originals the client never had.
TEST_F(ConcurrentEditTest, AnInsertHandsBackTheDefaultsTheTableStored) {
    auto c = login();
    const auto shape = open(*c, "pKh", "", 0);
    const std::size_t id = std::size_t(columnIndex(shape, "ID")), bh = std::size_t(columnIndex(shape, "BH")),
                      qcje = std::size_t(columnIndex(shape, "QCJE")), zt = std::size_t(columnIndex(shape, "ZT"));
    ChangeRow insert{UpdateKind::Insert, {}, std::vector<FieldValue>(shape.columns.size())};
    insert.newValues[id] = Value(5);
    insert.newValues[bh] = Value("K5");
    auto inserted = c->applyUpdates({{ChangeLog{"pKh", "", shape.columns, {insert}}}, 0});
    ASSERT_TRUE(inserted.committed);
    ASSERT_EQ(inserted.changed.size(), 1u);
    EXPECT_EQ(inserted.changed[0].values[qcje], FieldValue(Value(0.0)));
    EXPECT_EQ(inserted.changed[0].values[zt], FieldValue(Value(false)));

    // The client's row as it stands after taking them; its change of both fields applies.
    std::vector<Value> row(shape.columns.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (insert.newValues[i]) row[i] = *insert.newValues[i];
        if (inserted.changed[0].values[i]) row[i] = *inserted.changed[0].values[i];
    }
    ChangeRow edit{UpdateKind::Modify, {}, std::vector<FieldValue>(shape.columns.size())};
    for (const auto& v : row) edit.oldValues.emplace_back(v);
    edit.newValues[qcje] = Value(8.0);
    edit.newValues[zt] = Value(true);
    EXPECT_TRUE(c->applyUpdates({{ChangeLog{"pKh", "", shape.columns, {edit}}}, 0}).committed);
}

// Clients adding to one amount at once, each reading again after a conflict, reach the exact
// total: no increment is lost.
TEST_F(ConcurrentEditTest, ConcurrentIncrementsWithRetryLoseNothing) {
    constexpr int kClients = 4, kIncrements = 5;
    exec(*login(), "insert into KH(ID,BH,MC,QCJE) values (2,'K2','乙',100)");
    std::atomic<int> conflicts{0}, failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kClients; ++t) {
        threads.emplace_back([&] {
            auto c = login();
            for (int done = 0, attempts = 0; done < kIncrements && attempts < 200; ++attempts) {
                try {
                    const auto read = open(*c, "pKh");
                    const auto row = rowOf(read, 2);
                    const double amount = row[std::size_t(columnIndex(read, "QCJE"))].asFloat();
                    auto r = change(*c, "pKh", read, row, "QCJE", Value(amount + 1), 0);
                    if (r.committed) ++done;
                    else ++conflicts;
                } catch (const std::exception&) {
                    ++failures;  // a busy database: try again
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    const auto read = open(*login(), "pKh");
    EXPECT_EQ(rowOf(read, 2)[std::size_t(columnIndex(read, "QCJE"))].asFloat(), 100 + kClients * kIncrements)
        << conflicts << " conflicts, " << failures << " failed requests";
}

// The statement of each shape of row, and one text for every row of a shape.
TEST(ChangeLogStatementsTest, OneTextPerShapeComparingTheOriginalsOfChangedFields) {
    const ProviderDef def{"pT", "T", "", "T", "ID", "ID", UpdateMode::WhereAll, ""};
    ProviderView view;
    view.updateTable = "T";
    auto column = [](const char* name, FieldKind kind, std::uint8_t flags) {
        wire::ColumnMeta m;
        m.name = name;
        m.kind = kind;
        m.flags = flags;
        return m;
    };
    view.columns = {column("ID", FieldKind::Integer, wire::pfInUpdate | wire::pfInWhere | wire::pfInKey),
                    column("MC", FieldKind::String, wire::pfInUpdate), column("JE", FieldKind::Float, wire::pfInUpdate),
                    column("ZT", FieldKind::Boolean, wire::pfInUpdate), column("BZ", FieldKind::Memo, wire::pfInUpdate),
                    column("aName", FieldKind::String, 0)};
    view.defaults = {std::nullopt, std::nullopt, Value(0.0), Value(false), std::nullopt, std::nullopt};
    ChangeLogStatements statements(def, view, {0, 1, 2, 3, 4, 5});
    const std::vector<FieldValue> original = {Value(7), Value("abc"), Value(), Value(true), Value("memo"), Value("x")};
    auto modify = [&](std::size_t field, const Value& v) {
        ChangeRow r{UpdateKind::Modify, original, std::vector<FieldValue>(original.size())};
        r.newValues[field] = v;
        return r;
    };
    ChangeRow insert{UpdateKind::Insert, {}, {Value(8), Value("n"), {}, {}, {}, Value("never")}};
    ChangeRow remove{UpdateKind::Delete, original, {}};

    struct Case {
        ChangeRow row;
        const char* text;
        std::vector<Value> params;
    };
    const Case cases[] = {
        {insert, "insert into T (ID, MC) values (?, ?)", {Value(8), Value("n")}},
        {modify(1, Value("ABC")), "update T set MC = ? where ID = ? and StrComp(MC, ?, 0) = 0",
         {Value("ABC"), Value(7), Value("abc")}},
        {modify(2, Value(1.5)), "update T set JE = ? where ID = ? and JE is null", {Value(1.5), Value(7)}},
        {modify(3, Value(false)), "update T set ZT = ? where ID = ? and ZT <> 0", {Value(false), Value(7)}},
        {modify(4, Value("new")), "update T set BZ = ? where ID = ?", {Value("new"), Value(7)}},
        {modify(0, Value(9)), "update T set ID = ? where ID = ?", {Value(9), Value(7)}},
        {modify(5, Value("y")), "", {}},  // a joined column: nothing to write
        {remove, "delete from T where ID = ?", {Value(7)}},
    };
    std::vector<Value> params;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const auto* st = statements.statementFor(k.row, params);
        if (!*k.text) {
            EXPECT_EQ(st, nullptr);
            continue;
        }
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->text, k.text);
        EXPECT_EQ(params, k.params);
        // Another row of the same shape gets the same text, its own values.
        ChangeRow other = k.row;
        for (auto* values : {&other.oldValues, &other.newValues})
            if (!values->empty() && (*values)[0]) (*values)[0] = Value(99);
        EXPECT_EQ(statements.statementFor(other, params), st);
    }

    // An insert that leaves out fields with declared defaults hands their stored values back.
    std::vector<FieldValue> assigned(original.size());
    statements.putDefaults(*statements.statementFor(insert, params), assigned);
    EXPECT_EQ(assigned, (std::vector<FieldValue>{{}, {}, Value(0.0), Value(false), {}, {}}));

    ChangeRow keyless{UpdateKind::Modify, std::vector<FieldValue>(original.size()), std::vector<FieldValue>(original.size())};
    keyless.newValues[1] = Value("x");
    EXPECT_EQ(statements.statementFor(keyless, params)->text, "update T set MC = ? where ID is null")
        << "an unassigned original is not compared";
}

}  // namespace
}  // namespace qz::server::testing
