/*
 * Hands out the prepared statements of one connection by SQL text and takes them back when a Lease
 * ends. take removes an idle statement from the LRU or prepares a new one, so no two leases ever
 * share a statement. give resets the statement and files it again, unless the generation counter
 * moved on or the cache closed while it was out; in that case it is finalized. forgetTable, clear
 * and close bump the generation and finalize idle statements at once.
 */
#include "server/db/StatementCache.h"

#include "server/db/EngineErrors.h"

#include <sqlite3.h>

#include <algorithm>

#include "server/db/Database.h"
#include "server/db/JetTranslator.h"

namespace qz::db {

StatementCache::StatementCache(sqlite3* db, std::size_t capacity) : db_(db), idle_(capacity) {}

StatementCache::~StatementCache() { close(); }

StatementCache::Lease& StatementCache::Lease::operator=(Lease&& o) noexcept {
    if (this != &o) {
        // Gives back the statement this lease already holds before taking over o's, so that
        // statement is not lost.
        giveBack();
        cache_ = std::move(o.cache_);
        sql_ = std::move(o.sql_);
        translation_ = std::move(o.translation_);
        stmt_ = o.stmt_;
        generation_ = o.generation_;
        o.stmt_ = nullptr;
    }
    return *this;
}

void StatementCache::Lease::giveBack() {
    if (!stmt_) return;
    sqlite3_stmt* s = stmt_;
    stmt_ = nullptr;
    // The shared_ptr held by each lease keeps the cache alive until every statement taken out has
    // come back.
    cache_->give(std::move(sql_), s, std::move(translation_), generation_);
    cache_.reset();
}

StatementCache::Lease StatementCache::take(const std::shared_ptr<StatementCache>& cache, const std::string& sql,
                                           std::shared_ptr<const Translation> translation) {
    Lease lease;
    Idle idle;
    if (!cache->closed_ && cache->idle_.take(sql, idle)) {
        lease.stmt_ = idle.stmt;
    } else {
        if (sqlite3_prepare_v3(cache->db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &lease.stmt_,
                               nullptr) != SQLITE_OK) {
            const std::string msg = sqlite3_errmsg(cache->db_);
            const int code = sqlite3_extended_errcode(cache->db_);
            // The message and code are read before finalizing; finalizing a null statement does
            // nothing.
            sqlite3_finalize(lease.stmt_);
            throw sqliteError(code, msg);
        }
    }
    lease.cache_ = cache;
    lease.sql_ = sql;
    lease.translation_ = std::move(translation);
    lease.generation_ = cache->generation_;
    return lease;
}

void StatementCache::give(std::string sql, sqlite3_stmt* stmt, std::shared_ptr<const Translation> translation,
                          unsigned generation) {
    // Reset first, so a reused statement starts again from its first row with no bound values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (closed_ || generation != generation_) {
        sqlite3_finalize(stmt);
        return;
    }
    Idle older;  // another of the same text, prepared while this one was out
    // If the same text was prepared a second time while this one was out, the older idle copy is
    // finalized and this one takes its place.
    if (idle_.take(sql, older)) sqlite3_finalize(older.stmt);
    std::vector<Idle> evicted;
    idle_.put(std::move(sql), Idle{stmt, std::move(translation)}, evicted);
    finalize(evicted);
}

void StatementCache::forgetTable(const std::string& table) {
    ++generation_;
    std::vector<Idle> gone;
    idle_.eraseIf(
        [&](const Idle& i) {
            // An idle statement without a translation has unknown tables, so it is dropped as
            // well.
            if (!i.translation) return true;
            const auto& t = i.translation->tables;
            return std::find(t.begin(), t.end(), table) != t.end();
        },
        gone);
    finalize(gone);
}

void StatementCache::clear() {
    ++generation_;
    std::vector<Idle> gone;
    idle_.clear(gone);
    finalize(gone);
}

void StatementCache::close() {
    clear();
    // Set after clear, so statements given back later find closed_ set and are finalized.
    closed_ = true;
}

void StatementCache::finalize(std::vector<Idle>& gone) {
    for (Idle& i : gone) sqlite3_finalize(i.stmt);
    gone.clear();
}

}  // namespace qz::db
