#include "server/documents/SaveRules.h"

#include <cmath>

#include "server/db/Database.h"
#include "server/db/JetLexer.h"
#include "server/documents/ChangeLogFields.h"
#include "server/documents/DocumentMessages.h"
#include "server/documents/DocumentStore.h"

namespace qz::server::documents {

namespace {

constexpr double kLargestAmount = 1e12;  // beyond any quantity, price or amount a firm keeps

bool tableHas(DocumentStore& store, std::string_view table, std::string_view column) {
    const db::TableInfo* info = store.database().table(table);
    return info && info->column(column);
}

double number(const Value& v) { return v.isNull() ? 0.0 : v.asFloat(); }

// Quantities may be negative only where the document means a change either way: a stock count
// (its adjustment kind) and the other stock changes.
bool negativeQuantityAllowed(const DocumentType& type) {
    return type.posting.form == PostingForm::StockCount || type.posting.form == PostingForm::OtherStockChange;
}

std::string lineText(std::int64_t hh) { return "明细的第" + std::to_string(hh) + "行"; }

// A header column naming a row of a master table, checked when set (not null, not 0).
struct Reference {
    std::string_view column;
    std::string_view table;
    std::string_view caption;
};
constexpr Reference kHeaderReferences[] = {
    {"GYSID", "GYS", "供应商"},
    {"KHID", "KH", "客户"},
    {"CKID", "CK", "仓库"},
    {"DCCID", "CK", "调出仓"},
    {"DRCID", "CK", "调入仓"},
};

}  // namespace

std::optional<std::string> foreignLineRefusal(DocumentStore& store, const DocumentType& type, const wire::ChangeLog& lines,
                                              std::int64_t id) {
    if (type.lineKey.empty()) return std::nullopt;  // lines keyed by ZBID and HH name their document in their key
    const int key = columnOf(lines, type.lineKey);
    for (const auto& row : lines.rows) {
        if (row.kind == wire::UpdateKind::Insert) continue;
        const Value* k = key < 0 ? nullptr : originalValue(row, key);
        if (!k || k->isNull()) return std::string(message::kLineNotOfDocument);
        const auto rs = store.select("select ZBID from " + std::string(type.lineTable) + " where " +
                                         std::string(type.lineKey) + "=?",
                                     {*k});
        for (const auto& r : rs.rows)
            if (r[0].isNull() || r[0].asInteger() != id) return std::string(message::kLineNotOfDocument);
    }
    return std::nullopt;
}

std::optional<std::string> numberRefusal(DocumentStore& store, const DocumentType& type, const std::string& prefix,
                                         const std::string& number, std::int64_t id) {
    const std::string own = type.prefix.empty() ? prefix : std::string(type.prefix);
    if (own.empty() || number.size() <= own.size() || !db::identEquals(number.substr(0, own.size()), own))
        return std::string(message::kBadNumber) + "单号应以 " + own + " 开头";
    // The ledger knows a document's rows by its number: two posting documents may never share one.
    if (type.posting.form == PostingForm::None) return std::nullopt;
    for (const DocumentType& other : documentTypes()) {
        if (other.posting.form == PostingForm::None) continue;
        const bool same = db::identEquals(other.headerTable, type.headerTable);
        const auto rs = store.select("select count(*) from " + std::string(other.headerTable) + " where DJBH=?" +
                                         (same ? " and ID<>?" : ""),
                                     same ? std::vector<Value>{Value(number), Value(id)} : std::vector<Value>{Value(number)});
        if (!rs.rows.empty() && rs.rows[0][0].asInteger() > 0) return std::string(message::kNumberTaken) + number;
    }
    return std::nullopt;
}

void deriveHeaderTotal(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    const std::string header(type.headerTable), lines(type.lineTable);
    if (!type.goodsLines || !tableHas(store, header, "JE") || !tableHas(store, lines, "SL") || !tableHas(store, lines, "DJ"))
        return;
    const bool discount = tableHas(store, lines, "NZK");
    double total = 0;
    for (const auto& r : store.select("select SL, DJ" + std::string(discount ? ", NZK" : "") + " from " + lines +
                                          " where ZBID=?",
                                      {Value(id)})
                             .rows) {
        const double nzk = discount ? number(r[2]) : 0;
        total += number(r[0]) * number(r[1]) * (nzk == 0 ? 1.0 : nzk);
    }
    total = std::round(total * 100.0) / 100.0;
    if (!std::isfinite(total)) return;  // the value check refuses the lines
    store.run("update " + header + " set JE=? where ID=? and (JE is null or JE<>?)", {Value(total), Value(id), Value(total)});
}

std::optional<std::string> valueRefusal(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    const std::string header(type.headerTable), lines(type.lineTable);
    // Numbers of the lines: finite and within range; quantities and prices not negative where the
    // type does not mean a change either way.
    std::vector<std::string> columns;
    for (const char* c : {"SL", "DJ", "JE", "NZK", "CBDJ"})
        if (tableHas(store, lines, c)) columns.push_back(c);
    if (!columns.empty()) {
        std::string list = "HH";
        for (const auto& c : columns) list += "," + c;
        for (const auto& r : store.select("select " + list + " from " + lines + " where ZBID=? order by HH", {Value(id)}).rows) {
            const std::int64_t hh = r[0].isNull() ? 0 : r[0].asInteger();
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const Value& v = r[i + 1];
                if (v.isNull()) continue;
                const double x = v.asFloat();
                if (!std::isfinite(x) || std::fabs(x) > kLargestAmount)
                    return lineText(hh) + "的" + columns[i] + "数值无效或超出范围，不能保存！";
                const bool quantity = columns[i] == "SL";
                if (x < 0 && (!quantity || !negativeQuantityAllowed(type)) && columns[i] != "JE")
                    return lineText(hh) + (quantity ? "的数量" : "的单价") + "不能为负数，不能保存！";
            }
        }
    }
    // Goods named by the lines exist.
    if (type.goodsLines && tableHas(store, lines, "HPID")) {
        const auto rs = store.select("select HH from " + lines + " where ZBID=? and HPID is not null and HPID<>0 and HPID not in "
                                     "(select ID from HP) order by HH",
                                     {Value(id)});
        if (!rs.rows.empty()) return lineText(rs.rows[0][0].asInteger()) + "的货品不存在，不能保存！";
    }
    // Parties and warehouses named by the header exist.
    for (const Reference& ref : kHeaderReferences) {
        if (!tableHas(store, header, ref.column)) continue;
        const std::string column(ref.column);
        const auto rs = store.select("select count(*) from " + header + " where ID=? and " + column + " is not null and " +
                                         column + "<>0 and " + column + " not in (select ID from " + std::string(ref.table) + ")",
                                     {Value(id)});
        if (!rs.rows.empty() && rs.rows[0][0].asInteger() > 0)
            return std::string(ref.caption) + "不存在，不能保存！";
    }
    if (tableHas(store, header, "JE")) {
        const auto rs = store.select("select JE from " + header + " where ID=?", {Value(id)});
        if (!rs.rows.empty() && !rs.rows[0][0].isNull()) {
            const double je = rs.rows[0][0].asFloat();
            if (!std::isfinite(je) || std::fabs(je) > kLargestAmount) return std::string("单据金额数值无效或超出范围，不能保存！");
        }
    }
    return std::nullopt;
}

}  // namespace qz::server::documents
