#include "server/documents/DocumentSave.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>

#include "common/DateTime.h"
#include "server/db/JetLexer.h"
#include "server/documents/BillNumber.h"
#include "server/documents/CashAccounts.h"
#include "server/documents/ChangeLogFields.h"
#include "server/documents/DocumentMessages.h"
#include "server/documents/DocumentStore.h"
#include "server/documents/DocumentTypes.h"
#include "server/documents/SaveNotices.h"
#include "server/documents/Settlement.h"
#include "server/documents/HeaderRules.h"
#include "server/documents/LineCopies.h"
#include "server/documents/LineRenumbering.h"
#include "server/documents/FifoCosts.h"
#include "server/documents/ReturnRefunds.h"
#include "server/documents/SaveRules.h"
#include "server/documents/ServerFields.h"
#include "server/documents/SettledParty.h"
#include "server/documents/StoredHeader.h"
#include "server/schema/DocumentNumbering.h"

namespace qz::server::documents {

namespace {

constexpr const char* kRowChanged = "记录不存在或已被其他用户修改";
constexpr const char* kNewDocumentNumber = "新单";
constexpr int kNumberAttempts = 10000;  // numbers of a month that may already be taken

// On PostgreSQL, where writers run side by side, a new document is written under a provisional ID
// (negative: never a number's digits, unique in this process, where every connection of a set
// lives) and takes its number and ID just before the commit, so that the month's counter is held
// for the last few statements of the save only.
std::int64_t provisionalId() {
    static std::atomic<std::int64_t> drawn{0};
    return -1 - drawn.fetch_add(1, std::memory_order_relaxed) % 999'999'999;
}

std::string lineKey(std::int64_t id, std::size_t n) { return std::to_string(id) + "_" + std::to_string(n); }

// A refusal: the transaction is rolled back and the client shows the text.
struct Refused {
    std::string text;
};

// The number could not be taken together with the commit: the transaction is rolled back, and
// the save is done again with the number taken on its own.
struct TakeNumberAlone {};

// The same value, as the client read it and as it is stored now.
bool sameValue(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    using T = Value::Type;
    if (a.type() == T::Text && b.type() == T::Text) return a.text() == b.text();
    if (a.type() == T::DateTime || b.type() == T::DateTime) return a.asDateSerial() == b.asDateSerial();
    if (a.type() == T::Text || b.type() == T::Text || a.type() == T::Blob || b.type() == T::Blob)
        return a.asText() == b.asText();
    return a.asFloat() == b.asFloat();
}

bool comparable(FieldKind kind) { return kind != FieldKind::Memo && kind != FieldKind::Blob; }

bool tableHas(DocumentStore& store, std::string_view table, std::string_view column) {
    const db::TableInfo* info = store.database().table(table);
    return info && info->column(column);
}

bool numberTaken(DocumentStore& store, const DocumentType& type, const std::string& number, std::int64_t id,
                 std::int64_t exceptId) {
    auto rs = store.select("select count(*) from " + std::string(type.headerTable) + " where (ID=? or DJBH=?) and ID<>?",
                           {Value(id), Value(number), Value(exceptId)});
    return !rs.rows.empty() && rs.rows.front()[0].asInteger() > 0;
}

class Save {
public:
    // numberWithCommit: a number drawn at the end goes to the server with the commit.
    Save(DocumentStore& store, const DocumentType& type, SaveRequest& request, bool numberWithCommit)
        : store_(store), type_(type), request_(request), numberWithCommit_(numberWithCommit) {}

    wire::DocumentReply run() {
        checkTables();
        if (request_.header.rows.size() > 1) throw Refused{message::kOneHeader};
        wire::ChangeRow* header = request_.header.rows.empty() ? nullptr : &request_.header.rows.front();
        if (header && header->kind == wire::UpdateKind::Delete) throw Refused{message::kOneHeader};
        if (header && header->kind == wire::UpdateKind::Insert) startNew(*header);
        else startStored(header);
        prepareLines();
        if (auto refusal = foreignLineRefusal(store_, type_, request_.lines, id_)) throw Refused{*refusal};
        const auto settledBefore = newDocument_ ? std::nullopt : settledParty(store_, type_, id_);
        const SettlementRule* settles = findSettlementRule(type_.headerTable);
        if (settles && !newDocument_) releaseSettlement(store_, type_, *settles, id_);
        keepServerFields(store_, type_, request_.header, newDocument_);
        apply(request_.header, 0, message::kHeaderFailed);
        if (type_.lineKey.empty()) clearRenumberedLines(store_, std::string(type_.lineTable), id_, request_.lines);
        apply(request_.lines, 1, message::kLinesFailed);
        copyHeaderToLines(store_, type_, id_);
        setFifoCosts(store_, type_, id_);
        if (auto refusal = storedValuesRefusal(store_, type_, id_)) throw Refused{*refusal};
        setReturnCashPart(store_, type_, id_);
        if (auto refusal = cashAccountRefusal(store_, type_, id_)) throw Refused{*refusal};
        if (auto refusal = settledPartyRefusal(store_, type_, id_, settledBefore)) throw Refused{*refusal};
        if (settles)
            if (auto refusal = applySettlement(store_, type_, *settles, id_)) throw Refused{*refusal};
        if (auto refusal = checkSettledTarget(store_, type_, id_, false)) throw Refused{*refusal};
        if (auto why = brokenHeaderRule(store_, type_, id_)) throw Refused{*why};
        wire::DocumentReply reply;
        if (hasSaveNotice(type_)) {
            try {
                db::Savepoint notice(store_.database());
                reply.message = saveNotice(store_, type_, id_);
                notice.release();
            } catch (const std::exception&) {
                // A notice that cannot be worked out never costs the save.
            }
        }
        if (numberPending_) takeNumber();
        reply.ok = true;
        reply.id = id_;
        reply.number = number_;
        reply.flag = 0;
        reply.lineKeys = std::move(lineKeys_);
        return reply;
    }

private:
    void checkTables() {
        auto check = [&](const wire::ChangeLog& log, std::string_view table) {
            if (log.rows.empty()) return;
            if (!db::identEquals(store_.updateTableOf(log.provider), table))
                throw Refused{message::kWrongTable + log.provider};
        };
        check(request_.header, type_.headerTable);
        check(request_.lines, type_.lineTable);
    }

    // A new document, not audited: its number drawn at creation (checked now, its ID the number's
    // digits) or drawn by takeNumber (a provisional ID until then).
    void startNew(wire::ChangeRow& header) {
        const wire::ChangeLog& log = request_.header;
        const Value* date = currentValue(header, columnOf(log, "RQ"));
        if (!date || date->isNull() || !parseDateText(date->asText())) throw Refused{message::kNoDate};
        if (request_.numberAtCreation) {
            const Value* given = currentValue(header, columnOf(log, "DJBH"));
            number_ = given ? given->asText() : std::string();
            if (number_.empty() || number_ == kNewDocumentNumber) throw Refused{message::kBadNumber};
            id_ = idOf(number_);
            if (numberTaken(store_, type_, number_, id_, 0)) throw Refused{message::kNumberTaken + number_};
            if (auto refusal = numberRefusal(store_, type_, request_.prefix, number_, 0)) throw Refused{*refusal};
        } else if (!store_.database().onPostgres()) {
            // The writers of a SQLite file take turns for their whole transaction: nothing is won
            // by drawing late, and the rows are written once under their own ID.
            const std::string prefix = numberPrefix();
            // A number some other path stored already is skipped; the counter moves past it.
            for (int attempt = 0;; ++attempt) {
                number_ = drawBillNumber(store_, prefix, date->asText(), prefix);
                id_ = idOf(number_);
                if (!numberTaken(store_, type_, number_, id_, 0)) break;
                if (attempt >= kNumberAttempts) throw Refused{message::kNumberTaken + number_};
            }
        } else {
            id_ = provisionalId();
            number_ = kNewDocumentNumber;
            date_ = date->asText();
            numberPending_ = true;
        }
        wire::ChangeLog& edit = request_.header;
        setValue(header, ensureColumn(edit, "ID", FieldKind::Integer), Value(id_));
        setValue(header, ensureColumn(edit, "DJBH", FieldKind::String, schema::kNumberWidth), Value(number_));
        setValue(header, ensureColumn(edit, "uFlag", FieldKind::Integer), Value(0));
        newDocument_ = true;
    }

    // The month's number, drawn last: the header and the lines move from the provisional ID to the
    // number's digits, the line keys to "<ID>_<n>". From the draw to the commit the counter is held:
    // each check is part of the statement that moves the rows, and one statement draws and moves.
    void takeNumber() {
        const std::int64_t provisional = id_;
        if (takeNumberAtOnce(provisional)) return;
        const std::string prefix = numberPrefix();
        const std::string header(type_.headerTable);
        // A number some other path stored already is skipped; the counter moves past it.
        for (int attempt = 0;; ++attempt) {
            number_ = drawBillNumber(store_, prefix, date_, prefix);
            id_ = idOf(number_);
            if (store_.run("update " + header + " set ID=?, DJBH=? where ID=? and not exists (select T.ID from " + header +
                               " T where T.ID=? or T.DJBH=?)",
                           {Value(id_), Value(number_), Value(provisional), Value(id_), Value(number_)}) > 0)
                break;
            if (attempt >= kNumberAttempts) throw Refused{message::kNumberTaken + number_};
        }
        if (!request_.lines.rows.empty()) moveLines(provisional);
    }

    // The draw and the move in one statement; false where the month's counter row is still to be
    // made (its first number), and nothing has moved then.
    bool takeNumberAtOnce(std::int64_t provisional) {
        db::NumberMove move;
        move.headerTable = type_.headerTable;
        move.provisionalId = provisional;
        if (!request_.lines.rows.empty()) {
            move.lineTable = type_.lineTable;
            move.linesHaveNumber = tableHas(store_, move.lineTable, "DJBH");
            move.lineKey = lineKeys_.empty() ? std::string() : std::string(type_.lineKey);
            move.keys = lineKeys_.size();
        }
        move.withCommit = numberWithCommit_;
        const std::string prefix = numberPrefix();
        for (int attempt = 0;; ++attempt) {
            const auto moved = takeBillNumber(store_, prefix, date_, move);
            if (!moved && move.withCommit) throw TakeNumberAlone{};
            if (!moved) {
                if (attempt == 0) return false;
                throw Refused{message::kBadNumber};  // the row cannot vanish inside the transaction
            }
            number_ = moved->number;
            id_ = moved->id;
            if (moved->headerMoved) {
                if (move.lineTable.empty()) return true;
                if (moved->linesMoved) {
                    for (std::size_t n = 1; n <= lineKeys_.size(); ++n) lineKeys_[n - 1] = lineKey(id_, n);
                } else {
                    moveLinesKeyByKey(provisional);
                }
                return true;
            }
            if (attempt >= kNumberAttempts) throw Refused{message::kNumberTaken + number_};
        }
    }

    // Lines moved with their keys "<ID>_1" ..., unless a row holds one of those or names the ID
    // already: then keys are drawn past those.
    void moveLines(std::int64_t provisional) {
        const std::string lines(type_.lineTable), column(type_.lineKey);
        std::vector<Value> params = lineMoveParams();
        if (lineKeys_.empty()) {
            params.emplace_back(provisional);
            store_.run("update " + lines + " set " + lineMoveSet() + " where ZBID=?", params);
            return;
        }
        std::vector<Value> moved = params;
        moved.emplace_back(std::to_string(id_) + "_");
        moved.emplace_back(std::int64_t(std::to_string(provisional).size() + 2));
        moved.emplace_back(provisional);
        moved.emplace_back(id_);
        std::string marks;
        for (std::size_t n = 1; n <= lineKeys_.size(); ++n) {
            marks += marks.empty() ? "?" : ",?";
            moved.emplace_back(lineKey(id_, n));
        }
        const std::string keyFromProvisional = column + "=? & Mid(" + column + ", ?)";
        const std::string keysFree =
            "not exists (select T." + column + " from " + lines + " T where T.ZBID=? or T." + column + " in (" + marks + "))";
        const std::int64_t changed = store_.run(
            "update " + lines + " set " + lineMoveSet() + ", " + keyFromProvisional + " where ZBID=? and " + keysFree, moved);
        if (changed > 0) {
            for (std::size_t n = 1; n <= lineKeys_.size(); ++n) lineKeys_[n - 1] = lineKey(id_, n);
            return;
        }
        moveLinesKeyByKey(provisional);
    }

    void moveLinesKeyByKey(std::int64_t provisional) {
        const std::string lines(type_.lineTable), column(type_.lineKey);
        std::vector<std::string> keys = drawLineKeys(lineKeys_.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            store_.run("update " + lines + " set " + column + "=? where " + column + "=?",
                       {Value(keys[i]), Value(lineKeys_[i])});
        lineKeys_ = std::move(keys);
        std::vector<Value> params = lineMoveParams();
        params.emplace_back(provisional);
        store_.run("update " + lines + " set " + lineMoveSet() + " where ZBID=?", params);
    }

    // The lines' owner columns set to the document's ID and number.
    std::string lineMoveSet() const { return tableHas(store_, type_.lineTable, "DJBH") ? "ZBID=?, DJBH=?" : "ZBID=?"; }
    std::vector<Value> lineMoveParams() const {
        std::vector<Value> params{Value(id_)};
        if (tableHas(store_, type_.lineTable, "DJBH")) params.emplace_back(number_);
        return params;
    }

    std::string numberPrefix() const { return type_.prefix.empty() ? request_.prefix : std::string(type_.prefix); }

    std::int64_t idOf(const std::string& number) const {
        const auto id = billNoToId(number);
        if (!id) throw Refused{message::kBadNumber};
        return *id;
    }

    // A stored document: found by the header's key or its lines', still not audited, and as the
    // client read it.
    void startStored(wire::ChangeRow* header) {
        const wire::ChangeLog& log = request_.header;
        if (header) {
            const Value* id = originalValue(*header, columnOf(log, "ID"));
            if (!id || id->isNull()) throw Refused{message::kNoDocument};
            id_ = id->asInteger();
        } else {
            id_ = idFromLines();
        }
        // Held until the commit: an audit or another save of this document waits for this one.
        const auto stored = readHeldHeader(store_, type_, id_);
        if (!stored) throw Refused{message::kNoDocument};
        if (stored->flag() != 0) throw Refused{message::kAuditedNoChange};
        number_ = stored->number();
        if (!header) return;
        for (std::size_t c = 0; c < log.columns.size(); ++c) {
            const Value* now = stored->field(log.columns[c].name);
            if (!now) continue;  // a joined column
            const Value* read = originalValue(*header, int(c));
            if (read && comparable(log.columns[c].kind) && !sameValue(*read, *now)) throw Refused{message::kChangedByOther};
            if (!assigns(*header, int(c))) continue;
            const Value& to = *header->newValues[c];
            const std::string& name = log.columns[c].name;
            if ((db::identEquals(name, "ID") || db::identEquals(name, "uFlag")) && !sameValue(to, *now))
                throw Refused{message::kAuditFieldsNoChange};
            if (db::identEquals(name, "DJBH") && !sameValue(to, *now)) {
                number_ = to.asText();
                if (number_.empty() || number_ == kNewDocumentNumber) throw Refused{message::kBadNumber};
                if (numberTaken(store_, type_, number_, -1, id_)) throw Refused{message::kNumberTaken + number_};
                if (auto refusal = numberRefusal(store_, type_, request_.prefix, number_, id_)) throw Refused{*refusal};
            }
        }
    }

    // The document whose lines alone changed: the one header all its lines name.
    std::int64_t idFromLines() const {
        const int zbid = columnOf(request_.lines, "ZBID");
        std::optional<std::int64_t> id;
        for (const auto& row : request_.lines.rows) {
            const Value* v = row.kind == wire::UpdateKind::Insert ? currentValue(row, zbid) : originalValue(row, zbid);
            if (!v || v->isNull() || (id && *id != v->asInteger())) throw Refused{message::kLineNotOfDocument};
            id = v->asInteger();
        }
        if (!id) throw Refused{message::kNoDocument};
        return *id;
    }

    // Every line belongs to this document; new lines take its ID and number, and keys drawn here.
    void prepareLines() {
        wire::ChangeLog& log = request_.lines;
        if (log.rows.empty()) return;
        const std::string table(type_.lineTable);
        const int zbid = ensureColumn(log, "ZBID", FieldKind::Integer);
        const int number = tableHas(store_, table, "DJBH") ? ensureColumn(log, "DJBH", FieldKind::String, schema::kNumberWidth) : -1;
        const int key = type_.lineKey.empty() ? -1 : ensureColumn(log, type_.lineKey, FieldKind::String, 25);
        std::size_t inserts = 0;
        for (auto& row : log.rows) {
            if (row.kind != wire::UpdateKind::Insert) {
                const Value* owner = originalValue(row, zbid);
                if (newDocument_ || !owner || owner->asInteger() != id_) throw Refused{message::kLineNotOfDocument};
                if (assigns(row, zbid) && row.newValues[std::size_t(zbid)]->asInteger() != id_)
                    throw Refused{message::kLineNotOfDocument};
                continue;
            }
            setValue(row, zbid, Value(id_));
            if (number >= 0) setValue(row, number, Value(number_));
            ++inserts;
        }
        if (key < 0 || inserts == 0) return;
        if (numberPending_) {
            // No row can hold a provisional ID's keys yet.
            for (std::size_t n = 1; n <= inserts; ++n) lineKeys_.push_back(lineKey(id_, n));
        } else {
            lineKeys_ = drawLineKeys(inserts);
        }
        std::size_t next = 0;
        for (auto& row : log.rows)
            if (row.kind == wire::UpdateKind::Insert) setValue(row, key, Value(lineKeys_[next++]));
    }

    // "<ID>_<n>", n past the document's own keys and past any key the table holds already.
    std::vector<std::string> drawLineKeys(std::size_t count) {
        constexpr std::size_t kBatch = 500;  // keys looked up in one statement
        const std::string table(type_.lineTable), column(type_.lineKey), stem = std::to_string(id_) + "_";
        std::int64_t n = 1;
        for (const auto& r : store_.select("select " + column + " from " + table + " where ZBID=?", {Value(id_)}).rows) {
            const std::string k = r[0].asText();
            if (k.size() > stem.size() && k.size() - stem.size() < 10 && k.compare(0, stem.size(), stem) == 0 &&
                k.find_first_not_of("0123456789", stem.size()) == std::string::npos)
                n = std::max<std::int64_t>(n, std::stoll(k.substr(stem.size())) + 1);
        }
        std::vector<std::string> keys;
        while (keys.size() < count) {
            std::vector<Value> batch;
            std::string marks;
            for (std::size_t i = 0; i < std::min(kBatch, count - keys.size()); ++i) {
                batch.emplace_back(stem + std::to_string(n++));
                marks += marks.empty() ? "?" : ",?";
            }
            std::set<std::string> taken;
            for (const auto& r : store_.select("select " + column + " from " + table + " where " + column + " in (" + marks + ")",
                                               batch)
                                     .rows)
                taken.insert(r[0].asText());
            for (const auto& k : batch)
                if (!taken.count(k.text())) keys.push_back(k.text());
        }
        return keys;
    }

    void apply(const wire::ChangeLog& log, std::uint32_t index, const char* failure) {
        if (log.rows.empty()) return;
        wire::ApplyResult result;
        if (store_.apply(log, index, result) && result.errors.empty()) return;
        const std::string why = result.errors.empty() ? std::string() : result.errors.front().message;
        if (why == kRowChanged) throw Refused{message::kChangedByOther};
        throw Refused{std::string(failure) + why};
    }

    DocumentStore& store_;
    const DocumentType& type_;
    SaveRequest& request_;
    bool numberWithCommit_ = false;
    bool newDocument_ = false;
    bool numberPending_ = false;
    std::string date_;
    std::int64_t id_ = 0;
    std::string number_;
    std::vector<std::string> lineKeys_;
};

// None when the number could not be taken with the commit (nothing of the save is kept then).
std::optional<wire::DocumentReply> saveOnce(DocumentStore& store, const DocumentType& type, SaveRequest& request,
                                            bool numberWithCommit) {
    wire::DocumentReply reply;
    try {
        db::Transaction tx(store.database(), db::Database::Failures::AllOrNothing);
        reply = Save(store, type, request, numberWithCommit).run();
        tx.commit();
    } catch (const TakeNumberAlone&) {
        return std::nullopt;
    } catch (const Refused& r) {
        reply = {};
        reply.message = r.text;
    } catch (const std::exception& e) {
        reply = {};
        reply.message = std::string(message::kHeaderFailed) + e.what();
    }
    return reply;
}

}  // namespace

wire::DocumentReply saveDocument(DocumentStore& store, SaveRequest request) {
    wire::DocumentReply reply;
    const DocumentType* type = findDocumentType(request.headerTable);
    if (!type) {
        reply.message = message::kUnknownType + request.headerTable;
        return reply;
    }
    // On PostgreSQL a new document's number goes with the commit first; where that cannot move
    // everything at once (the month's first number, a number or line key held already) the save
    // is done again with the number taken on its own.
    if (store.database().onPostgres()) {
        SaveRequest first = request;
        if (auto done = saveOnce(store, *type, first, true)) return *done;
    }
    return *saveOnce(store, *type, request, false);
}

}  // namespace qz::server::documents
