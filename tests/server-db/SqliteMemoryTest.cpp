// SQLite's working memory: a resize that lost bytes would hand a sort or a statement another
// value than it wrote; blocks kept past their bound would grow the server with every large report.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "server/db/SqliteMemory.h"

namespace qz::db {
namespace {

constexpr std::size_t kKiB = 1024, kMiB = 1024 * kKiB;

void fill(void* p, std::size_t n, std::uint8_t seed) {
    auto* b = static_cast<std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(seed + i * 31);
}

bool holds(const void* p, std::size_t n, std::uint8_t seed) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i)
        if (b[i] != std::uint8_t(seed + i * 31)) return false;
    return true;
}

TEST(SqliteMemoryTest, ResizesKeepTheBytesAcrossSmallAndLargeBlocks) {
    SqliteMemory memory(256 * kKiB, 8 * kMiB);
    // Small to small, small to large, large growing past its capacity, large shrinking (kept in
    // place), back up within the capacity, down to nothing much.
    const std::size_t sizes[] = {40, 100 * kKiB, 300 * kKiB, 5 * kMiB, 1 * kMiB, 3 * kMiB, 200, 600 * kKiB};
    void* p = memory.allocate(16);
    fill(p, 16, 7);
    std::size_t held = 16;
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        void* q = memory.resize(p, size);
        ASSERT_NE(q, nullptr);
        EXPECT_TRUE(holds(q, std::min(held, size), 7));
        EXPECT_EQ(SqliteMemory::sizeOf(q), size);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % 8, 0u);
        fill(q, size, 7);
        p = q;
        held = size;
    }
    memory.release(p);
    void* fresh = memory.resize(nullptr, 10);  // a resize of nothing allocates
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(SqliteMemory::sizeOf(fresh), 10u);
    memory.release(fresh);
}

TEST(SqliteMemoryTest, FreedLargeBlocksServeTheNextStatementWithinTheirBound) {
    SqliteMemory memory(256 * kKiB, 3 * kMiB);
    std::vector<void*> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(memory.allocate(1 * kMiB));
    const std::set<void*> addresses(blocks.begin(), blocks.end());
    // Freed on another thread than the one that took them, as a shared connection's may be.
    std::thread([&] {
        for (void* b : blocks) memory.release(b);
    }).join();
    EXPECT_LE(memory.keptBytes(), 3 * kMiB);  // four blocks of a little over 1 MiB: two kept
    EXPECT_GT(memory.keptBytes(), 1 * kMiB);

    void* again = memory.allocate(700 * kKiB);  // fits a kept block: no new mapping
    EXPECT_TRUE(addresses.count(again));
    void* grown = memory.resize(again, 1 * kMiB);  // still within that block's capacity
    EXPECT_EQ(grown, again);
    memory.release(grown);

    void* huge = memory.allocate(4 * kMiB);  // above the bound: unmapped when freed, nothing else dropped
    const std::size_t before = memory.keptBytes();
    memory.release(huge);
    EXPECT_EQ(memory.keptBytes(), before);

    void* small = memory.allocate(100);  // small blocks are malloc's, never kept
    memory.release(small);
    EXPECT_EQ(memory.keptBytes(), before);
}

}  // namespace
}  // namespace qz::db
