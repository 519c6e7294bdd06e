// Documents whose lines are found by document and line number (unique together): a save that
// inserts or deletes a line and renumbers the others is stored whatever order the client's change
// log holds the rows in.
#include <gtest/gtest.h>

#include "DocumentFixture.h"

namespace qz::server::testing {
namespace {

class LineRenumberingTest : public DocumentFixture {
protected:
    // The goods of the document's lines in line-number order.
    std::vector<std::int64_t> goodsInOrder(const std::string& lineTable, std::int64_t id) {
        std::vector<std::int64_t> goods;
        for (const auto& r : rows("select HPID from " + lineTable + " where ZBID=" + std::to_string(id) + " order by HH").rows)
            goods.push_back(r[0].asInteger());
        return goods;
    }
    static wire::ChangeRow inserted(const wire::DataPacket& p, std::int64_t id, int hh, int goods) {
        wire::ChangeRow row{wire::UpdateKind::Insert, {}, std::vector<wire::FieldValue>(p.columns.size())};
        row.newValues[std::size_t(columnIndex(p, "ZBID"))] = Value(id);
        row.newValues[std::size_t(columnIndex(p, "HH"))] = Value(hh);
        row.newValues[std::size_t(columnIndex(p, "HPID"))] = Value(goods);
        row.newValues[std::size_t(columnIndex(p, "SL"))] = Value(1.0);
        return row;
    }
    // The stored line at `index` of the packet, renumbered to hh (or deleted when hh is 0).
    static wire::ChangeRow renumbered(const wire::DataPacket& p, std::size_t index, int hh) {
        wire::ChangeRow row{hh == 0 ? wire::UpdateKind::Delete : wire::UpdateKind::Modify, {},
                            std::vector<wire::FieldValue>(p.columns.size())};
        for (const auto& v : p.rows.at(index)) row.oldValues.emplace_back(v);
        if (hh != 0) row.newValues[std::size_t(columnIndex(p, "HH"))] = Value(hh);
        return row;
    }
};

// Caught: "UNIQUE constraint failed: ... ZBID, HH" when a line is inserted above stored lines
// (each renumbered line meets the next one's number) or a line is deleted and a new one appended
// under the freed number; the first is the requisition's 插入明细.
TEST_F(LineRenumberingTest, InsertedAndDeletedLinesRenumberWithoutCollision) {
    struct Type {
        const char* headerTable;
        const char* headerProvider;
        const char* lineTable;
        const char* lineProvider;
    };
    const Type types[] = {
        {"CGSQZB", "pCgsqzb", "CGSQ", "pCgsq"},
        {"CKZZZB", "pCkzzzb", "CKZZ", "pCkzz"},
        {"SC_SCJHZB", "pSC_scjhZB", "SC_SCJH", "pSC_scjh"},
        {"SC_BOMZB", "pSC_Bomzb", "SC_BOM", "pSC_Bom"},
    };
    for (const Type& t : types) {
        SCOPED_TRACE(t.headerTable);
        std::vector<Fields> lines;
        for (int i = 1; i <= 3; ++i) lines.push_back({{"HH", Value(i)}, {"HPID", Value(i)}, {"SL", Value(double(i))}});
        Fields header{{"RQ", Value("2026-12-05")}, {"CKID", Value(1)}};
        if (std::string(t.headerTable) == "CKZZZB") {  // an assembly's kind and product
            for (const Fields::value_type& f : Fields{{"BillType", Value("HPZZ")}, {"HPID", Value(1)}, {"SL", Value(1.0)}})
                header.push_back(f);
        }
        const auto saved = save(*conn_, t.headerTable,
                                insertLog(t.headerProvider, {header}),
                                insertLog(t.lineProvider, lines));
        ASSERT_TRUE(saved.ok) << saved.message;
        const std::int64_t id = saved.id;

        // A new first line: logged before the stored lines move down, which they do top first.
        wire::DataPacket stored = rowsOf(*conn_, t.lineProvider, "ZBID", id);
        ASSERT_EQ(stored.rows.size(), 3u);
        wire::ChangeLog log = emptyLog(t.lineProvider);
        log.columns = stored.columns;
        log.rows = {inserted(stored, id, 1, 3), renumbered(stored, 0, 2), renumbered(stored, 1, 3), renumbered(stored, 2, 4)};
        const auto above = save(*conn_, t.headerTable, emptyLog(t.headerProvider), log);
        ASSERT_TRUE(above.ok) << above.message;
        EXPECT_EQ(goodsInOrder(t.lineTable, id), (std::vector<std::int64_t>{3, 1, 2, 3}));

        // A line appended, then the second deleted: the new line takes the freed number 4 -> 3
        // while the last moves up; the log holds the insert first.
        stored = rowsOf(*conn_, t.lineProvider, "ZBID", id);
        log.columns = stored.columns;
        log.rows = {inserted(stored, id, 4, 2), renumbered(stored, 1, 0), renumbered(stored, 2, 2), renumbered(stored, 3, 3)};
        const auto deleted = save(*conn_, t.headerTable, emptyLog(t.headerProvider), log);
        ASSERT_TRUE(deleted.ok) << deleted.message;
        EXPECT_EQ(goodsInOrder(t.lineTable, id), (std::vector<std::int64_t>{3, 2, 3, 2}));
        EXPECT_EQ(count("select count(*) from " + std::string(t.lineTable) + " where ZBID=" + std::to_string(id) + " and HH<1"), 0)
            << "no line is left aside";
    }
}

}  // namespace
}  // namespace qz::server::testing
