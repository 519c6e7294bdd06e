/*
 * Routes SQLite's allocations by size. Small requests go to malloc behind an 8-byte header holding
 * the requested size. Requests of largeFrom_ bytes or more get their own page-rounded anonymous
 * mapping behind a 16-byte header. Freed mappings are not unmapped at once: they are queued in
 * kept_, oldest first, and reused best-fit by later large requests, while keep trims the queue to
 * keptBound_ bytes. Only kept_ and its byte total are shared between threads, under mutex_; mmap
 * and munmap run outside the lock. useSqliteMemory installs one process-wide instance as SQLite's
 * allocator through the C callbacks below.
 */
#include "server/db/SqliteMemory.h"

#include <sqlite3.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qz::db {

namespace {

// A small block is malloc's, after one word: the size asked << 1. A large one is mapped, after
// two words: its capacity, then the size asked << 1 | 1. The word before the pointer tells them
// apart.
constexpr std::size_t kSmallHeader = 8;
constexpr std::size_t kLargeHeader = 16;

// Reads the header word through memcpy, so no aligned 64-bit access is assumed; in both layouts
// the word sits 8 bytes before the pointer.
std::uint64_t wordBefore(const void* p) {
    std::uint64_t w;
    std::memcpy(&w, static_cast<const char*>(p) - 8, sizeof w);
    return w;
}

void setWordBefore(void* p, std::uint64_t w) { std::memcpy(static_cast<char*>(p) - 8, &w, sizeof w); }

// Bit 0 tells the layouts apart: a small header stores bytes << 1, so its low bit is always 0.
bool isLarge(const void* p) { return wordBefore(p) & 1; }

char* largeBase(void* p) { return static_cast<char*>(p) - kLargeHeader; }

// Valid only for a large block, whose capacity is the first word of the mapping, 16 bytes before
// p.
std::size_t largeCapacity(void* p) {
    std::uint64_t c;
    std::memcpy(&c, largeBase(p), sizeof c);
    return std::size_t(c);
}

std::size_t pageSize() {
    static const std::size_t size = std::size_t(::sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

SqliteMemory::SqliteMemory(std::size_t largeFrom, std::size_t keptBound) : largeFrom_(largeFrom), keptBound_(keptBound) {}

SqliteMemory::~SqliteMemory() {
    for (const Block& b : kept_) ::munmap(b.base, b.capacity);
}

// Shifts out the large flag to give the size as requested; a null pointer has size 0.
std::size_t SqliteMemory::sizeOf(const void* p) { return p ? std::size_t(wordBefore(p) >> 1) : 0; }

std::size_t SqliteMemory::keptBytes() const {
    std::lock_guard lock(mutex_);
    return keptBytes_;
}

void* SqliteMemory::allocate(std::size_t bytes) {
    if (bytes >= largeFrom_) return allocateLarge(bytes);
    char* base = static_cast<char*>(std::malloc(bytes + kSmallHeader));
    if (!base) return nullptr;
    void* p = base + kSmallHeader;
    setWordBefore(p, std::uint64_t(bytes) << 1);
    return p;
}

void* SqliteMemory::allocateLarge(std::size_t bytes) {
    const std::size_t page = pageSize();
    // Rounds the block plus its header up to whole pages. With 4096-byte pages, 300000 bytes need
    // 300016, which rounds up to 74 pages, or 303104 bytes.
    const std::size_t need = (bytes + kLargeHeader + page - 1) / page * page;
    Block block{nullptr, 0};
    {
        std::lock_guard lock(mutex_);
        auto best = kept_.end();
        // Best fit: the smallest kept block that holds need is taken, so a large kept buffer is
        // not spent on a smaller request.
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->capacity >= need && (best == kept_.end() || it->capacity < best->capacity)) best = it;
        if (best != kept_.end()) {
            block = *best;
            keptBytes_ -= block.capacity;
            kept_.erase(best);
        }
    }
    if (!block.base) {
        void* m = ::mmap(nullptr, need, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) return nullptr;
        block = {static_cast<char*>(m), need};
    }
    // The capacity written is the reused block's own, which may exceed need; resize can then grow
    // the block in place up to it.
    const std::uint64_t capacity = block.capacity;
    std::memcpy(block.base, &capacity, sizeof capacity);
    void* p = block.base + kLargeHeader;
    setWordBefore(p, std::uint64_t(bytes) << 1 | 1);
    return p;
}

void SqliteMemory::release(void* p) {
    if (!p) return;
    if (!isLarge(p)) {
        std::free(static_cast<char*>(p) - kSmallHeader);
        return;
    }
    keep({largeBase(p), largeCapacity(p)});
}

void SqliteMemory::keep(Block b) {
    // A block larger than the whole bound could never be kept, so it is unmapped at once; this
    // also guarantees that the trimming loop below stops, at worst once kept_ is empty.
    if (b.capacity > keptBound_) {
        ::munmap(b.base, b.capacity);
        return;
    }
    std::vector<Block> dropped;
    {
        std::lock_guard lock(mutex_);
        while (keptBytes_ + b.capacity > keptBound_) {
            dropped.push_back(kept_.front());
            keptBytes_ -= kept_.front().capacity;
            kept_.pop_front();
        }
        kept_.push_back(b);
        keptBytes_ += b.capacity;
    }
    // Unmapping happens after the lock is released, so other threads do not wait on these system
    // calls.
    for (const Block& d : dropped) ::munmap(d.base, d.capacity);
}

void* SqliteMemory::resize(void* p, std::size_t bytes) {
    if (!p) return allocate(bytes);
    const std::size_t old = sizeOf(p);
    if (isLarge(p)) {
        // A large block that shrinks, or grows within its mapping, keeps its address; it stays a
        // large block even when the new size is below largeFrom_.
        if (bytes + kLargeHeader <= largeCapacity(p)) {
            setWordBefore(p, std::uint64_t(bytes) << 1 | 1);
            return p;
        }
    } else if (bytes < largeFrom_) {
        char* base = static_cast<char*>(std::realloc(static_cast<char*>(p) - kSmallHeader, bytes + kSmallHeader));
        if (!base) return nullptr;
        void* q = base + kSmallHeader;
        setWordBefore(q, std::uint64_t(bytes) << 1);
        return q;
    }
    // Otherwise the data moves: this covers a small block crossing largeFrom_ and a large one
    // outgrowing its mapping. If the allocation fails, p is left untouched.
    void* q = allocate(bytes);
    if (!q) return nullptr;
    std::memcpy(q, p, std::min(old, bytes));
    release(p);
    return q;
}

namespace {

// Blocks from 256 KiB (a sort's buffer past its first doublings) are kept up to 65 MiB in all: the
// largest buffer of a sort at the default page cache (64 MiB) with its header.
SqliteMemory& processMemory() {
    static SqliteMemory* memory = new SqliteMemory(std::size_t(256) << 10, std::size_t(65) << 20);  // lives as long as SQLite
    return *memory;
}

void* sqliteMalloc(int n) { return processMemory().allocate(std::size_t(n)); }
void sqliteFree(void* p) { processMemory().release(p); }
void* sqliteRealloc(void* p, int n) { return processMemory().resize(p, std::size_t(n)); }
int sqliteSize(void* p) { return int(SqliteMemory::sizeOf(p)); }
// Rounds up to a multiple of 8; for example, 13 becomes 16.
int sqliteRoundup(int n) { return (n + 7) & ~7; }
int sqliteInit(void*) { return SQLITE_OK; }
void sqliteShutdown(void*) {}

}  // namespace

// Returns whether sqlite3_config accepted the methods; the final nullptr is the application data
// pointer passed to init and shutdown.
bool useSqliteMemory() {
    static const sqlite3_mem_methods methods = {sqliteMalloc, sqliteFree,     sqliteRealloc, sqliteSize,
                                                sqliteRoundup, sqliteInit, sqliteShutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
}

}  // namespace qz::db
