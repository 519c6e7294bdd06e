#include "server/ProviderEngine.h"

#include <algorithm>
#include <stdexcept>

#include "server/db/JetLexer.h"
#include "server/db/JetTranslator.h"

namespace qz::server {

namespace {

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

bool inList(const std::vector<std::string>& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return db::identEquals(s, name); });
}

bool isLong(FieldKind k) { return k == FieldKind::Blob || k == FieldKind::Memo; }

}  // namespace

std::string jetName(const std::string& name) {
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c >= 0x80)) plain = false;
    return plain ? name : "[" + name + "]";
}

ProviderView describeProvider(db::Database& db, const ProviderDef& def, const std::string& sql,
                              const std::vector<db::ResultColumn>& resultColumns,
                              const std::vector<std::string>& persistent) {
    ProviderView view;
    view.updateTable = db::firstTableAfterFrom(sql);
    if (view.updateTable.empty()) view.updateTable = std::string(def.updateTable);
    const db::TableInfo* table = view.updateTable.empty() ? nullptr : db.table(view.updateTable);
    if (table) view.updateTable = table->name;

    // Which result columns are delivered, in which order.
    std::vector<int> order;
    if (!persistent.empty()) {
        for (const auto& name : persistent) {
            int found = -1;
            for (std::size_t i = 0; i < resultColumns.size(); ++i)
                if (db::identEquals(resultColumns[i].name, name)) { found = int(i); break; }
            if (found < 0) throw db::DbError("Field '" + name + "' not found");
            order.push_back(found);
        }
    } else {
        for (std::size_t i = 0; i < resultColumns.size(); ++i) order.push_back(int(i));
    }

    const auto whereCols = splitList(def.whereColumns);
    const auto keyCols = splitList(def.keyColumns);
    const auto never = splitList(def.neverWritten);
    const bool whereAll = def.whereColumns == "*";
    const bool neverAny = def.neverWritten == "*";

    for (int idx : order) {
        const db::ResultColumn& rc = resultColumns[std::size_t(idx)];
        // Passwords never leave the server.
        if (db::identEquals(rc.table, "AppUser") && db::identEquals(rc.baseColumn, "uPassword")) continue;
        wire::ColumnMeta meta;
        meta.name = rc.name;
        meta.kind = rc.kind;
        meta.size = rc.size;
        const db::ColumnInfo* col = nullptr;
        if (table && !rc.table.empty() && db::identEquals(rc.table, table->name))
            col = table->column(rc.baseColumn.empty() ? rc.name : rc.baseColumn);
        // A column of the updated table under its own name is written; joined, computed and
        // renamed columns are not.
        const bool ofTable = col && db::identEquals(col->name, rc.name);
        // A never-written column of the table (an auto-increment key, say) still locates rows when
        // it is named among the where columns.
        const bool neverWritten = neverAny || inList(never, rc.name);
        if (ofTable && (!neverWritten || inList(whereCols, rc.name))) {
            const bool autoInc = col->kind == FieldKind::AutoInc;
            if (!autoInc && !neverWritten) meta.flags |= wire::pfInUpdate;
            if (!isLong(col->kind)) {
                if (!def.persistentFields || whereAll || inList(whereCols, rc.name)) meta.flags |= wire::pfInWhere;
            }
            if (inList(keyCols, rc.name)) meta.flags |= wire::pfInKey;
            meta.readOnly = autoInc || neverWritten;
            meta.required = col->notNull && !meta.readOnly && col->kind != FieldKind::Boolean;
        } else {
            meta.readOnly = true;
        }
        view.columns.push_back(std::move(meta));
        view.source.push_back(idx);
        view.deferred.push_back(isLong(rc.kind));
    }
    return view;
}

namespace {

void addCondition(std::string& where, std::vector<Value>& params, const std::string& column, const wire::FieldValue& v) {
    where += where.empty() ? " where " : " and ";
    if (!v || v->isNull()) {
        where += jetName(column) + " is null";
    } else {
        where += jetName(column) + " = ?";
        params.push_back(*v);
    }
}

// The where clause that locates a row of the log in the update table.
bool locate(const ProviderDef& def, const ProviderView& view, const std::vector<int>& logToView,
            const wire::ChangeRow& row, std::string& where, std::vector<Value>& params) {
    for (std::size_t i = 0; i < logToView.size(); ++i) {
        int v = logToView[i];
        if (v < 0) continue;
        const wire::ColumnMeta& c = view.columns[std::size_t(v)];
        if (isLong(c.kind)) continue;
        bool use = false;
        switch (def.mode) {
        case UpdateMode::WhereAll: use = c.flags & wire::pfInWhere; break;
        case UpdateMode::WhereKeyOnly: use = c.flags & wire::pfInKey; break;
        case UpdateMode::WhereChanged:
            use = (c.flags & wire::pfInKey) ||
                  ((c.flags & wire::pfInWhere) && i < row.newValues.size() && row.newValues[i].has_value());
            break;
        }
        if (!use) continue;
        addCondition(where, params, c.name, i < row.oldValues.size() ? row.oldValues[i] : wire::FieldValue{});
    }
    return !where.empty();
}

}  // namespace

GeneratedStatement statementForRow(const ProviderDef& def, const ProviderView& view, const std::vector<int>& logToView,
                                   const wire::ChangeRow& row) {
    GeneratedStatement st;
    if (view.updateTable.empty()) throw db::DbError("Unable to resolve the table to update");
    const std::string table = jetName(view.updateTable);
    if (row.kind == wire::UpdateKind::Insert) {
        std::string cols, marks;
        for (std::size_t i = 0; i < logToView.size(); ++i) {
            int v = logToView[i];
            if (v < 0 || !(view.columns[std::size_t(v)].flags & wire::pfInUpdate)) continue;
            if (i >= row.newValues.size() || !row.newValues[i]) continue;
            cols += (cols.empty() ? "" : ", ") + jetName(view.columns[std::size_t(v)].name);
            marks += marks.empty() ? "?" : ", ?";
            st.params.push_back(*row.newValues[i]);
        }
        if (cols.empty()) throw db::DbError("No fields to insert into " + view.updateTable);
        st.sql = "insert into " + table + " (" + cols + ") values (" + marks + ")";
        return st;
    }
    std::string where;
    std::vector<Value> whereParams;
    if (!locate(def, view, logToView, row, where, whereParams))
        throw db::DbError("Unable to find record. No key specified.");
    if (row.kind == wire::UpdateKind::Delete) {
        st.sql = "delete from " + table + where;
        st.params = std::move(whereParams);
        return st;
    }
    std::string sets;
    for (std::size_t i = 0; i < logToView.size(); ++i) {
        int v = logToView[i];
        if (v < 0 || !(view.columns[std::size_t(v)].flags & wire::pfInUpdate)) continue;
        if (i >= row.newValues.size() || !row.newValues[i]) continue;
        sets += (sets.empty() ? "" : ", ") + jetName(view.columns[std::size_t(v)].name) + " = ?";
        st.params.push_back(*row.newValues[i]);
    }
    if (sets.empty()) return {};
    st.sql = "update " + table + " set " + sets + where;
    st.params.insert(st.params.end(), whereParams.begin(), whereParams.end());
    return st;
}

std::optional<GeneratedStatement> currentRowQuery(const ProviderView& view, const std::vector<int>& logToView,
                                                  const wire::ChangeRow& row, const std::string& what) {
    if (view.updateTable.empty()) return std::nullopt;
    GeneratedStatement st;
    std::string where;
    const std::vector<wire::FieldValue>& values = row.kind == wire::UpdateKind::Insert ? row.newValues : row.oldValues;
    for (int pass = 0; pass < 2 && where.empty(); ++pass) {
        const std::uint8_t flag = pass == 0 ? wire::pfInKey : wire::pfInWhere;
        for (std::size_t i = 0; i < logToView.size(); ++i) {
            int v = logToView[i];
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
