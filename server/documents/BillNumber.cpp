/*
 * Connects the document store to the shared bill-number routines. drawBillNumber wraps the store's
 * select, run and key-lock calls into a SqlRunner for DrawBillNumber. takeBillNumber fills the
 * counter fields of a NumberMove and passes it to the database's takeNumber. billNoToId turns a
 * number's digits into an integer ID.
 */
#include "server/documents/BillNumber.h"

#include "common/DateTime.h"
#include "server/BillNumber.h"
#include "server/db/Database.h"
#include "server/documents/DocumentStore.h"

namespace qz::server::documents {

std::string drawBillNumber(DocumentStore& store, const std::string& prefix, const std::string& dateText,
                           const std::string& counter) {
    const auto serial = parseDateText(dateText);
    if (!serial) throw db::DbError("单号日期无效: " + dateText);
    // Three callbacks: a parameterless query, a parameterized statement, and a lock on a named
    // key, all routed through the caller's store.
    const SqlRunner statements{[&store](const std::string& sql) { return store.select(sql, {}); },
                               [&store](const std::string& sql, const std::vector<Value>& params) { store.run(sql, params); },
                               [&store](const std::string& name) { store.database().lockKey(name); }};
    return DrawBillNumber(statements, prefix, *serial, counter);
}

std::optional<db::NumberMoved> takeBillNumber(DocumentStore& store, const std::string& prefix, const std::string& dateText,
                                              db::NumberMove move) {
    const auto serial = parseDateText(dateText);
    if (!serial) throw db::DbError("单号日期无效: " + dateText);
    move.counterRow = prefix + BillNumberMonth(*serial);
    move.head = move.counterRow;
    const auto first = move.head.find_first_of("0123456789");
    // Appending four digits tests that a full number under this head still forms an ID: a head of
    // "A202405" probes "2024050000".
    if (first == std::string::npos || !billNoToId(move.head + "0000")) return std::nullopt;
    move.idHead = move.head.substr(first);
    move.turn = CounterTurnName(move.counterRow);
    return store.database().takeNumber(move);
}

std::optional<std::int64_t> billNoToId(const std::string& number) {
    const auto first = number.find_first_of("0123456789");
    if (first == std::string::npos) return std::nullopt;
    const std::string digits = number.substr(first);
    // At most 18 digits keeps stoll inside int64; a non-digit after the first digit, as in
    // "A12B3", gives none.
    if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(digits);
}

}  // namespace qz::server::documents
