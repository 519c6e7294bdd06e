/*
 * Turns a provider definition and the result columns of one SQL text into the delivered column
 * list with its provider flags, then turns each change-log row into a parameterised Jet SQL
 * statement. providerTable resolves the written table and describeProvider builds the ProviderView
 * from it; ChangeLogStatements takes that view plus a mapping of log columns onto view columns.
 * For each row, shapeOf encodes the kind, written fields, locating conditions and compared
 * originals as a short shape string while filling the parameter buffer. statementOf builds the
 * text for a shape, and statementFor caches it by shape. currentRowQuery separately selects the
 * stored row a log row names.
 */
#include "server/ProviderEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "server/db/JetLexer.h"
#include "server/db/JetTranslator.h"

namespace qz::server {

namespace {

// Splits a comma list, dropping every space and skipping empty items: "ZBID, HH,," gives ZBID and
// HH. A "*" comes back as a one-item list, so callers test for "*" on the raw text.
std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : list) {
        if (c == ',') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else if (c != ' ') {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

// Membership is decided by db::identEquals, the comparison used for names throughout this code.
bool inList(const std::vector<std::string>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return db::identEquals(s, name); });
}

// Long kinds never locate or compare a row and are delivered deferred.
bool isLong(FieldKind k) { return k == FieldKind::Blob || k == FieldKind::Memo; }

// The value a column's declared default stores, as a packet delivers it; none without a default or
// when the default is not a plain literal.
std::optional<Value> defaultValue(const db::ColumnInfo& c) {
    // Any number of enclosing parentheses are stripped first, so "((0))" reads as 0. What remains
    // is either a quoted string or a number that must parse whole.
    std::string_view t = c.defaultSql;
    while (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
    if (t.empty() || db::identEquals(t, "NULL")) return std::nullopt;
    if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') {
        std::string text;
        for (std::size_t i = 1; i + 1 < t.size(); ++i) {
            text += t[i];
            // A doubled quote inside the literal stands for one quote: the first is kept and the
            // second skipped, so 'it''s' gives it's.
            if (t[i] == '\'' && t[i + 1] == '\'') ++i;
        }
        // A quoted default counts only for a text column.
        if (!isTextKind(c.kind)) return std::nullopt;
        return Value(std::move(text));
    }
    // A default that is not wholly a number, such as an expression or a function call, yields
    // none.
    double number = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), number);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    // Any non-zero number is true.
    if (c.kind == FieldKind::Boolean) return Value(number != 0);
    // Integer kinds take only whole numbers: 2.5 on an integer column yields none.
    if (isIntegerKind(c.kind) && number == std::trunc(number)) return Value(static_cast<std::int64_t>(number));
    if (isFloatKind(c.kind)) return Value(number);
    // A numeric default on a text column is kept as written, so 007 stays "007".
    if (isTextKind(c.kind)) return Value(std::string(t));
    return std::nullopt;
}

}  // namespace

// A name stays bare only when it is non-empty, does not start with a digit, and holds only
// letters, digits, underscores or bytes from 0x80 up. So "ZBID" stays bare, while "2nd" and "a b"
// become "[2nd]" and "[a b]".
std::string jetName(const std::string& name) {
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c >= 0x80)) plain = false;
    return plain ? name : "[" + name + "]";
}

// The first table after FROM wins over the provider's updateTable. When the table exists, its name
// is replaced by the database's own spelling. info stays null for an empty name or an unknown
// table.
ProviderTable providerTable(db::Database& db, const ProviderDef& def, const std::string& sql) {
    ProviderTable out;
    out.name = db::firstTableAfterFrom(sql);
    if (out.name.empty()) out.name = std::string(def.updateTable);
    out.info = out.name.empty() ? nullptr : db.table(out.name);
    if (out.info) out.name = out.info->name;
    return out;
}

// Builds the view in delivery order, keeping columns, defaults, source and deferred parallel: one
// entry each per delivered column. The password column is skipped in all four.
ProviderView describeProvider(const ProviderTable& updated, const ProviderDef& def,
                              const std::vector<db::ResultColumn>& resultColumns,
                              const std::vector<std::string>& persistent) {
    ProviderView view;
    view.updateTable = updated.name;
    const db::TableInfo* table = updated.info;

    // Which result columns are delivered, in which order.
    std::vector<int> order;
    // With persistent fields, the delivered order is theirs, and each one must exist among the
    // result columns. Without them, every result column goes out in result order.
    if (!persistent.empty()) {
        for (const auto& name : persistent) {
            int found = -1;
            for (std::size_t i = 0; i < resultColumns.size(); ++i)
                if (db::identEquals(resultColumns[i].name, name)) { found = int(i); break; }
            if (found < 0) throw db::DbError("找不到字段 " + name);
            order.push_back(found);
        }
    } else {
        for (std::size_t i = 0; i < resultColumns.size(); ++i) order.push_back(int(i));
    }

    const auto whereCols = splitList(def.whereColumns);
    const auto keyCols = splitList(def.keyColumns);
    const auto never = splitList(def.neverWritten);
    // "*" as whereColumns puts every non-long column of the table in the where set; "*" as
    // neverWritten makes every column of the table read-only.
    const bool whereAll = def.whereColumns == "*";
    const bool neverAny = def.neverWritten == "*";

    for (int idx : order) {
        const db::ResultColumn& rc = resultColumns[std::size_t(idx)];
        // Passwords never leave the server.
        if (db::identEquals(rc.table, "AppUser") && db::identEquals(rc.baseColumn, "uPassword")) continue;
        wire::ColumnMeta meta;
        std::optional<Value> stored;  // by default
        meta.name = rc.name;
        meta.kind = rc.kind;
        meta.size = rc.size;
        const db::ColumnInfo* col = nullptr;
        // A result column belongs to the updated table only when its source table matches. Its
        // base column is looked up when the SQL gave it another name.
        if (table && !rc.table.empty() && db::identEquals(rc.table, table->name))
            col = table->column(rc.baseColumn.empty() ? rc.name : rc.baseColumn);
        // A column of the updated table under its own name is written; joined, computed and
        // renamed columns are not.
        const bool ofTable = col && db::identEquals(col->name, rc.name);
        // A never-written column of the table (an auto-increment key, say) still locates rows when
        // it is named among the where columns.
        const bool neverWritten = neverAny || inList(never, rc.name);
        // For example, an auto-increment ID listed in neverWritten and in whereColumns "ID" keeps
        // pfInWhere and pfInKey, but gets no pfInUpdate and is read-only.
        if (ofTable && (!neverWritten || inList(whereCols, rc.name))) {
            const bool autoInc = col->kind == FieldKind::AutoInc;
            if (!autoInc && !neverWritten) meta.flags |= wire::pfInUpdate;
            if (!isLong(col->kind)) {
                // Without persistent fields, every comparable column of the table locates rows,
                // whatever whereColumns says.
                if (!def.persistentFields || whereAll || inList(whereCols, rc.name)) meta.flags |= wire::pfInWhere;
            }
            if (inList(keyCols, rc.name)) meta.flags |= wire::pfInKey;
            meta.readOnly = autoInc || neverWritten;
            // Boolean columns are never marked required, even when declared NOT NULL.
            meta.required = col->notNull && !meta.readOnly && col->kind != FieldKind::Boolean;
            // Defaults are recorded only for written columns; they become ChangeLogStatements'
            // byDefault.
            if (meta.flags & wire::pfInUpdate) stored = defaultValue(*col);
        } else {
            // Joined, computed, renamed and excluded columns get no flags and are read-only.
            meta.readOnly = true;
        }
        view.columns.push_back(std::move(meta));
        view.defaults.push_back(std::move(stored));
        view.source.push_back(idx);
        // Deferral follows the result column's kind, not the table column's.
        view.deferred.push_back(isLong(rc.kind));
    }
    return view;
}

namespace {

// A missing or null value becomes "is null" without a parameter, so params holds exactly one value
// per "?".
void addCondition(std::string& where, std::vector<Value>& params, const std::string& column, const wire::FieldValue& v) {
    where += where.empty() ? " where " : " and ";
    if (!v || v->isNull()) {
        where += jetName(column) + " is null";
    } else {
        where += jetName(column) + " = ?";
        params.push_back(*v);
    }
}

}  // namespace

// Columns stay indexed by log position. A -1 mapping leaves a default Column that is not written,
// not comparable and never locating, so it only ever contributes '-' codes to a shape.
ChangeLogStatements::ChangeLogStatements(const ProviderDef& def, const ProviderView& view, const std::vector<int>& logToView)
    : tableName_(view.updateTable), table_(view.updateTable.empty() ? "" : jetName(view.updateTable)) {
    columns_.resize(logToView.size());
    for (std::size_t i = 0; i < logToView.size(); ++i) {
        if (logToView[i] < 0) continue;
        const wire::ColumnMeta& c = view.columns[std::size_t(logToView[i])];
        Column& col = columns_[i];
        col.name = jetName(c.name);
        col.kind = c.kind;
        col.written = c.flags & wire::pfInUpdate;
        if (std::size_t(logToView[i]) < view.defaults.size()) col.byDefault = view.defaults[std::size_t(logToView[i])];
        col.comparable = !isLong(c.kind);
        if (!col.comparable) continue;
        // WhereAll locates by pfInWhere and WhereKeyOnly by pfInKey. WhereChanged locates by the
        // key, plus any where column the row assigns a new value.
        switch (def.mode) {
        case UpdateMode::WhereAll: col.locates = c.flags & wire::pfInWhere; break;
        case UpdateMode::WhereKeyOnly: col.locates = c.flags & wire::pfInKey; break;
        case UpdateMode::WhereChanged:
            col.locates = c.flags & wire::pfInKey;
            col.locatesIfChanged = c.flags & wire::pfInWhere;
            break;
        }
        // Only the first auto-increment log column is remembered.
        if (c.kind == FieldKind::AutoInc && autoInc_ < 0) autoInc_ = int(i);
    }
}

// The shape is a kind letter ('I'nsert, 'U'pdate, 'D'elete) and a code per column for each part
// of the statement: the written fields ('w'), the locating conditions and, for an update, the
// comparisons of changed fields with their originals ('v' a value, 'n' null, 't'/'f' a boolean's
// truth, '-' none). The row's values go to `params` in the order the text names them.
void ChangeLogStatements::shapeOf(const wire::ChangeRow& row, std::vector<Value>& params) {
    // Stands for an unassigned field, including log columns beyond a shorter value list.
    static const wire::FieldValue unassigned;
    const std::size_t n = columns_.size();
    std::size_t count = 0;
    // Writes over the caller's buffer and counts; the final resize drops values left from an
    // earlier, longer row.
    auto put = [&](const Value& v) {
        if (count < params.size()) params[count] = v;  // reuses the buffer's storage
        else params.push_back(v);
        ++count;
    };
    auto newValue = [&](std::size_t i) -> const wire::FieldValue& {
        return i < row.newValues.size() ? row.newValues[i] : unassigned;
    };
    auto oldValue = [&](std::size_t i) -> const wire::FieldValue& {
        return i < row.oldValues.size() ? row.oldValues[i] : unassigned;
    };

    shape_.clear();
    // Example with columns ID (key, not written), Name (text, written) and Qty (written), in
    // WhereKeyOnly. An update assigning only Name, with non-null originals, gives shape
    // "U-w-v---v-". Its params are new Name, old ID and old Name, in that order. The resulting
    // text is "update T set Name = ? where ID = ? and StrComp(Name, ?, 0) = 0".
    shape_ += row.kind == wire::UpdateKind::Insert ? 'I' : row.kind == wire::UpdateKind::Modify ? 'U' : 'D';
    if (row.kind != wire::UpdateKind::Delete) {
        for (std::size_t i = 0; i < n; ++i) {
            const wire::FieldValue& v = newValue(i);
            const bool write = columns_[i].written && v;
            shape_ += write ? 'w' : '-';
            if (write) put(*v);
        }
        // An insert has no locating or comparison parts: its shape is 'I' plus one code per
        // column.
        if (row.kind == wire::UpdateKind::Insert) {
            params.resize(count);
            return;
        }
    }
    // Marks where the locating codes begin, so the comparison pass can see how each column was
    // located.
    const std::size_t locating = shape_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Column& c = columns_[i];
        // A WhereChanged column locates the row only if the row assigns it a new value.
        if (!c.locates && !(c.locatesIfChanged && newValue(i))) {
            shape_ += '-';
            continue;
        }
        const wire::FieldValue& old = oldValue(i);
        // An absent original counts as null and adds no parameter.
        const bool isNull = !old || old->isNull();
        shape_ += isNull ? 'n' : 'v';
        if (!isNull) put(*old);
    }
    if (row.kind == wire::UpdateKind::Modify) {
        for (std::size_t i = 0; i < n; ++i) {
            const Column& c = columns_[i];
            const wire::FieldValue& old = oldValue(i);
            const char located = shape_[locating + i];
            char code = '-';
            // A comparison is added only for a written, comparable column that the row assigns and
            // for which it carries an original.
            if (c.written && c.comparable && newValue(i) && old) {
                // A null original that already located the row by "is null" needs no second test.
                if (old->isNull()) code = located == 'n' ? '-' : 'n';
                else if (c.kind == FieldKind::Boolean) code = old->asBoolean() ? 't' : 'f';
                // A locating "=" already compares numbers and dates exactly, but text ignoring case.
                else if (isTextKind(c.kind) || located != 'v') code = 'v';
            }
            shape_ += code;
            if (code == 'v') put(*old);
        }
    }
    params.resize(count);
}

// Reads the shape back part by part, advancing at by the column count past each part. So a shape
// must come from shapeOf over these same columns.
ChangeLogStatements::Statement ChangeLogStatements::statementOf(const std::string& shape) const {
    const std::size_t n = columns_.size();
    const char kind = shape[0];
    std::size_t at = 1;
    Statement st;
    std::string written, marks;
    if (kind != 'D') {
        for (std::size_t i = 0; i < n; ++i) {
            if (shape[at + i] != 'w') {
                // A written column that the insert leaves out, but which has a declared default,
                // is recorded so putDefaults can give the client the stored value.
                if (kind == 'I' && columns_[i].written && columns_[i].byDefault) st.defaulted.push_back(i);
                continue;
            }
            if (kind == 'I') {
                written += (written.empty() ? "" : ", ") + columns_[i].name;
                marks += marks.empty() ? "?" : ", ?";
            } else {
                written += (written.empty() ? "" : ", ") + columns_[i].name + " = ?";
            }
        }
        at += n;
    }
    if (kind == 'I') {
        if (written.empty()) throw db::DbError("没有要写入数据表 " + tableName_ + " 的字段");
        st.text = "insert into " + table_ + " (" + written + ") values (" + marks + ")";
        return st;
    }
    std::string where;
    auto condition = [&](const std::string& text) { where += (where.empty() ? " where " : " and ") + text; };
    for (std::size_t i = 0; i < n; ++i) {
        if (shape[at + i] == 'v') condition(columns_[i].name + " = ?");
        else if (shape[at + i] == 'n') condition(columns_[i].name + " is null");
    }
    // An update or delete with no locating condition throws instead of producing an unrestricted
    // statement.
    if (where.empty()) throw db::DbError("找不到记录：没有指定关键字段");
    if (kind == 'D') {
        st.text = "delete from " + table_ + where;
        return st;
    }
    // An update that writes no field leaves the text empty, and statementFor turns that into a
    // null result.
    if (written.empty()) return st;  // nothing to write
    at += n;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& name = columns_[i].name;
        switch (shape[at + i]) {
        // Text originals compare through StrComp with mode 0, which is binary, so case counts. 't'
        // and 'f' test a boolean by zero versus non-zero.
        case 'v': condition(isTextKind(columns_[i].kind) ? "StrComp(" + name + ", ?, 0) = 0" : name + " = ?"); break;
        case 'n': condition(name + " is null"); break;
        case 't': condition(name + " <> 0"); break;
        case 'f': condition(name + " = 0"); break;
        default: break;
        }
    }
    st.text = "update " + table_ + " set " + written + where;
    return st;
}

const ChangeLogStatements::Statement* ChangeLogStatements::statementFor(const wire::ChangeRow& row,
                                                                        std::vector<Value>& params) {
    // Without an update table, every row throws.
    if (table_.empty()) throw db::DbError("不能确定要更新的数据表");
    shapeOf(row, params);
    auto it = statements_.find(shape_);
    // Each distinct shape's text is built once. The returned pointer stays valid as the map grows,
    // because unordered_map keeps element addresses across rehashing.
    if (it == statements_.end()) it = statements_.emplace(shape_, statementOf(shape_)).first;
    return it->second.text.empty() ? nullptr : &it->second;
}

// Indices beyond the caller's value list are ignored.
void ChangeLogStatements::putDefaults(const Statement& insert, std::vector<wire::FieldValue>& values) const {
    for (std::size_t i : insert.defaulted)
        if (i < values.size()) values[i] = columns_[i].byDefault;
}

std::optional<GeneratedStatement> currentRowQuery(const ProviderView& view, const std::vector<int>& logToView,
                                                  const wire::ChangeRow& row, const std::string& what) {
    // No update table means no query.
    if (view.updateTable.empty()) return std::nullopt;
    GeneratedStatement st;
    std::string where;
    // An inserted row is found by its new values; other rows are found by their originals. The
    // first pass uses key columns. The where columns are used only when no key column applies,
    // e.g. key ID=5 gives "select * from T where ID = ?" with [5].
    const std::vector<wire::FieldValue>& values = row.kind == wire::UpdateKind::Insert ? row.newValues : row.oldValues;
    for (int pass = 0; pass < 2 && where.empty(); ++pass) {
        const std::uint8_t flag = pass == 0 ? wire::pfInKey : wire::pfInWhere;
        for (std::size_t i = 0; i < logToView.size(); ++i) {
            int v = logToView[i];
            // Unmapped, unflagged and long columns are skipped.
            if (v < 0 || !(view.columns[std::size_t(v)].flags & flag) || isLong(view.columns[std::size_t(v)].kind)) continue;
            addCondition(where, st.params, view.columns[std::size_t(v)].name,
                         i < values.size() ? values[i] : wire::FieldValue{});
        }
        if (pass == 0 && where.empty()) st.params.clear();
    }
    if (where.empty()) return std::nullopt;
    st.sql = "select " + what + " from " + jetName(view.updateTable) + where;
    return st;
}

}  // namespace qz::server
