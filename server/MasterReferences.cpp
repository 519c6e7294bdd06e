/*
 * Before a write, ReferenceGuard reads the keys of each master table the write may remove and that
 * exists in the account set. After the write, verify reads the keys again and takes as gone every
 * key that is no longer present. named then looks for each gone key in the columns that
 * DeleteReference entries of that kind point to, either as a ","-list member or through batched IN
 * queries. A key still named makes verify throw the kind's delete message.
 */
#include "server/MasterReferences.h"

#include <algorithm>
#include <set>

#include "server/db/JetLexer.h"

namespace qz::server {

namespace {

// Gone keys are sent this many at a time, so one IN list holds at most 500 parameters; 1200 keys
// take three queries.
constexpr std::size_t kKeysAQuery = 500;

// Runs of spaces yield no empty words, so "A  B" gives "A" and "B".
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        if (end > 0) out.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return out;
}

// A null key becomes empty text, so it matches an empty value when keys are compared as text.
std::string keyText(const Value& v) { return v.isNull() ? std::string() : v.asText(); }

// Whether `list` (a ","-separated text) holds `item`.
bool listHolds(std::string_view list, std::string_view item) {
    // Only whole items count: "1,12,3" holds "12" but not "2". An empty list holds only the empty
    // item.
    for (std::size_t from = 0;;) {
        const std::size_t end = std::min(list.find(',', from), list.size());
        if (list.substr(from, end - from) == item) return true;
        if (end == list.size()) return false;
        from = end + 1;
    }
}

}  // namespace

ReferenceGuard::ReferenceGuard(Query query, std::function<bool(std::string_view)> exists, const RemovesKeys& removes)
    : query_(std::move(query)), exists_(std::move(exists)) {
    for (const DeleteKindTable& kind : deleteKindTables()) {
        // Tables the write cannot remove keys from, or that the account set lacks, are not read at
        // all.
        if (!removes(kind.table, kind.key) || !exists_(kind.table)) continue;
        Watched w{&kind, {}};
        const std::string sql = "select " + std::string(kind.key) + " from " + kind.table + " where " + kind.key + " is not null";
        for (auto& row : query_(sql, {}).rows) w.keys.push_back(std::move(row[0]));
        watched_.push_back(std::move(w));
    }
}

void ReferenceGuard::verify() const {
    for (const Watched& w : watched_) {
        std::set<std::string> now;
        for (const auto& row : query_("select " + std::string(w.kind->key) + " from " + w.kind->table, {}).rows)
            now.insert(keyText(row[0]));
        std::vector<Value> gone;
        for (const Value& k : w.keys)
            if (!now.count(keyText(k))) gone.push_back(k);
        if (!gone.empty() && named(w, gone)) throw db::DbError(std::string(deleteMessage(w.kind->kind)));
    }
}

bool ReferenceGuard::named(const Watched& w, const std::vector<Value>& gone) const {
    for (const DeleteReference& ref : deleteReferences()) {
        if (!db::identEquals(ref.kind, w.kind->kind)) continue;
        const std::string column(ref.column), also = ref.also ? std::string(" and (") + ref.also + ")" : std::string();
        for (std::string_view t : words(ref.tables)) {
            if (!exists_(t)) continue;
            const std::string table(t);
            if (ref.match == RefMatch::InTextList) {
                // Text-list columns cannot be searched with IN, so every non-null row is read and
                // each gone key is tested against each list.
                for (const auto& row : query_("select " + column + " from " + table + " where " + column + " is not null" + also, {}).rows)
                    for (const Value& k : gone)
                        if (listHolds(keyText(row[0]), keyText(k))) return true;
                continue;
            }
            for (std::size_t from = 0; from < gone.size(); from += kKeysAQuery) {
                std::string marks;
                std::vector<Value> params;
                for (std::size_t i = from; i < std::min(gone.size(), from + kKeysAQuery); ++i) {
                    marks += marks.empty() ? "?" : ",?";
                    // A RefMatch::Text column is compared against the key's text instead of its
                    // typed value.
                    params.push_back(ref.match == RefMatch::Text ? Value(keyText(gone[i])) : gone[i]);
                }
                // top 1 is enough: one referencing row refuses the write.
                const std::string sql = "select top 1 " + column + " from " + table + " where " + column + " in (" + marks + ")" + also;
                if (!query_(sql, params).rows.empty()) return true;
            }
        }
    }
    return false;
}

}  // namespace qz::server
