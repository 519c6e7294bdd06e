// An all-rows request against a real server whose frame limit is small: the rows come in pieces
// that each fit a frame, and the caller gets them whole and in order.
#include <gtest/gtest.h>

#include "ServerFixture.h"

namespace qz::server::testing {
namespace {

constexpr std::uint32_t kFrameLimit = 64 * 1024;
constexpr int kRows = 3840;  // about 450 KB of rows

class AllRowsStreamTest : public ServerFixture {
protected:
    std::string serverIni() const override { return "[Transport]\r\nFrameKB=64\r\n"; }

    // kRows rows, ID 1..kRows, each with 100 characters of text.
    void fillTable(wire::RemoteConnection& c) {
        exec(c, "create table BIG (ID integer, MC varchar(200))");
        for (int i = 1; i <= 30; ++i)
            exec(c, "insert into BIG (ID, MC) values (" + std::to_string(i) + ", '" +
                        std::string(100, char('a' + i % 26)) + "')");
        for (int n = 30; n < kRows; n *= 2)
            exec(c, "insert into BIG (ID, MC) select ID + " + std::to_string(n) + ", MC from BIG");
    }

    // Index of the first row whose ID is not `first` + its index; -1 when all are in order.
    static int firstOutOfOrder(const wire::DataPacket& p, std::int64_t first) {
        for (std::size_t i = 0; i < p.rows.size(); ++i)
            if (p.rows[i][0].asInteger() != first + std::int64_t(i)) return int(i);
        return -1;
    }
};

TEST_F(AllRowsStreamTest, RowsBeyondOneFrameArriveWholeAndInOrder) {
    auto c = login();
    fillTable(*c);
    c->setMaxFrameBytes(kFrameLimit);  // one reply frame beyond the limit would break the connection

    const wire::DataPacket all = open(*c, "pTmp", "select ID, MC from BIG order by ID");
    ASSERT_EQ(all.rows.size(), std::size_t(kRows));
    EXPECT_EQ(firstOutOfOrder(all, 1), -1);
    EXPECT_EQ(all.rows[kRows - 1][1], Value(std::string(100, char('a' + 30 % 26))));
    EXPECT_TRUE(all.eof);
    EXPECT_EQ(all.cursorId, 0u);
    ASSERT_EQ(all.columns.size(), 2u);

    int pieces = 0;
    std::size_t rows = 0;
    c->getRecords({"pTmp", "select ID, MC from BIG order by ID", {}, -1}, [&](wire::DataPacket& p) {
        ++pieces;
        rows += p.rows.size();
        EXPECT_EQ(p.columns, all.columns);
    });
    EXPECT_GT(pieces, 4);
    EXPECT_EQ(rows, std::size_t(kRows));

    // The rest of a cursor after a first packet comes the same way.
    const wire::DataPacket first = open(*c, "pTmp", "select ID from BIG order by ID", 100);
    ASSERT_FALSE(first.eof);
    const wire::DataPacket rest = c->fetchNext(first.cursorId, -1);
    EXPECT_EQ(rest.rows.size(), std::size_t(kRows - 100));
    EXPECT_EQ(firstOutOfOrder(rest, 101), -1);
    EXPECT_TRUE(rest.eof);

    // Rows the server read ahead before a write (the whole rest) come in pieces too.
    const wire::DataPacket opened = open(*c, "pTmp", "select ID, MC from BIG order by ID", 100);
    exec(*c, "update BIG set MC = MC where ID = 1");
    const wire::DataPacket readAhead = c->fetchNext(opened.cursorId, -1);
    EXPECT_EQ(readAhead.rows.size(), std::size_t(kRows - 100));
    EXPECT_EQ(firstOutOfOrder(readAhead, 101), -1);

    // A failure ends the request, not the connection.
    EXPECT_THROW(open(*c, "pTmp", "select ID from NoSuchTable"), wire::RemoteError);
    EXPECT_EQ(open(*c, "pTmp", "select count(*) as N from BIG").rows.at(0).at(0).asInteger(), kRows);
}

// A caller that stops in the middle of a stream loses the connection, not its place in it.
TEST_F(AllRowsStreamTest, ACallerThatGivesUpMidStreamClosesTheConnection) {
    auto c = login();
    fillTable(*c);
    int pieces = 0;
    EXPECT_THROW(c->getRecords({"pTmp", "select ID, MC from BIG", {}, -1},
                               [&](wire::DataPacket&) {
                                   if (++pieces == 2) throw std::runtime_error("stop");
                               }),
                 std::runtime_error);
    EXPECT_FALSE(c->connected());
    auto again = login();
    EXPECT_EQ(open(*again, "pTmp", "select count(*) as N from BIG").rows.at(0).at(0).asInteger(), kRows);
}

}  // namespace
}  // namespace qz::server::testing
