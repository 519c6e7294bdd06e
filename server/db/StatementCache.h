// The prepared SQLite statements of one connection, kept by their SQL text for the next statement
// of the same shape. A statement is taken out while it runs (a cursor may hold it across many
// requests) and given back reset, its bindings cleared; beyond a fixed number the least recently
// used are finalized. A schema change forgets the statements that read or write the table.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "server/db/LruCache.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qz::db {

struct Translation;

class StatementCache {
public:
    StatementCache(sqlite3* db, std::size_t capacity);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // A statement taken out of the cache, given back when it goes out of scope.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& o) noexcept { *this = std::move(o); }
        Lease& operator=(Lease&& o) noexcept;
        ~Lease() { giveBack(); }
        sqlite3_stmt* get() const { return stmt_; }

    private:
        friend class StatementCache;
        void giveBack();
        std::shared_ptr<StatementCache> cache_;
        std::string sql_;
        std::shared_ptr<const Translation> translation_;  // tells the tables it depends on
        sqlite3_stmt* stmt_ = nullptr;
        unsigned generation_ = 0;
    };

    // The prepared statement of sql (from the cache or prepared now); throws DbError.
    static Lease take(const std::shared_ptr<StatementCache>& cache, const std::string& sql,
                      std::shared_ptr<const Translation> translation);

    // Finalizes the statements of translations that looked up the table (lower case).
    void forgetTable(const std::string& table);
    void clear();
    // The connection closes: every statement is finalized now or when it comes back.
    void close();

    std::size_t size() const { return idle_.size(); }

private:
    struct Idle {
        sqlite3_stmt* stmt = nullptr;
        std::shared_ptr<const Translation> translation;
    };
    void give(std::string sql, sqlite3_stmt* stmt, std::shared_ptr<const Translation> translation, unsigned generation);
    void finalize(std::vector<Idle>& gone);

    sqlite3* db_;
    LruCache<Idle> idle_;
    unsigned generation_ = 0;  // moves on at each schema change: statements out at that time are not kept
    bool closed_ = false;
};

}  // namespace qz::db
