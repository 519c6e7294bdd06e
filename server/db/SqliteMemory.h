#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

namespace qz::db {

// SQLite's working memory. The server maps large allocations on their own so that freeing them
// gives the memory back (see the transport); a sort's buffer, which doubles as it fills, was then
// mapped afresh and faulted in page by page on every statement, a fifth of a grouping report's
// time. Blocks from `largeFrom` bytes up are therefore mapped here and, once freed, kept for the
// next statement of any connection, up to `keptBound` bytes in all (the oldest go first).
// Thread-safe; a block may be freed on another thread than the one that took it.
class SqliteMemory {
public:
    SqliteMemory(std::size_t largeFrom, std::size_t keptBound);
    ~SqliteMemory();
    SqliteMemory(const SqliteMemory&) = delete;
    SqliteMemory& operator=(const SqliteMemory&) = delete;

    void* allocate(std::size_t bytes);  // nullptr when there is no memory
    void release(void* p);
    void* resize(void* p, std::size_t bytes);  // keeps the first min(old, new) bytes; nullptr leaves p as it was
    static std::size_t sizeOf(const void* p);  // as requested

    std::size_t keptBytes() const;

private:
    struct Block {
        char* base;
        std::size_t capacity;
    };
    void* allocateLarge(std::size_t bytes);
    void keep(Block b);

    const std::size_t largeFrom_, keptBound_;
    mutable std::mutex mutex_;
    std::deque<Block> kept_;  // oldest first
    std::size_t keptBytes_ = 0;
};

// Makes SQLite allocate through one process-wide SqliteMemory. Takes effect only before SQLite's
// first use in the process; false when it came too late.
bool useSqliteMemory();

}  // namespace qz::db
