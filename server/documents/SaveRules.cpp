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
    {"SFKFSID", "SFKFS", "结算方式"},
    {"ZHID", "ZH", "账户"},
    {"QTKCBDLXID", "QTKCBDLX", "库存变动类型"},
};

// A line column naming a row of a master table, checked when set.
constexpr Reference kLineReferences[] = {
    {"CKID", "CK", "仓库"},
    {"DCCID", "CK", "调出仓"},
    {"DRCID", "CK", "调入仓"},
    {"SRZCLBID", "SRZCLB", "收支类别"},
};

// Numbers of a line or header with a range of their own: a discount is a factor of the price, a tax
// rate a percentage.
struct Range {
    std::string_view column;
    std::string_view caption;
    double low, high;
    std::string_view shown;  // the range as the refusal names it
};
constexpr Range kRanges[] = {
    {"NZK", "折扣", 0, 1, "0 至 1"},
    {"NSL", "税率", 0, 100, "0 至 100"},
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
    // A blank in a number would make a second document of the same visible number.
    if (number.find_first_of(" \t\r\n") != std::string::npos || number.find("\xE3\x80\x80") != std::string::npos)
        return std::string(message::kBadNumber) + "单号不能含有空格";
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

namespace {

// A refusal among the numbers of a line or of a header that names goods (`place` says which): not
// finite or beyond range, or negative where the type does not mean a change either way.
std::optional<std::string> goodsValueRefusal(const DocumentType& type, const std::string& place, const std::string& column,
                                             const Value& v) {
    if (v.isNull()) return std::nullopt;
    const double x = v.asFloat();
    if (!std::isfinite(x) || std::fabs(x) > kLargestAmount)
        return place + "的" + column + "数值无效或超出范围，不能保存！";
    for (const Range& r : kRanges)
        if (column == r.column && (x < r.low || x > r.high))
            return place + "的" + std::string(r.caption) + "应在 " + std::string(r.shown) + " 之间，不能保存！";
    const bool quantity = column == "SL";
    if (x < 0 && (!quantity || !negativeQuantityAllowed(type)) && column != "JE")
        return place + (quantity ? "的数量" : "的单价") + "不能为负数，不能保存！";
    return std::nullopt;
}

// A header that names goods (an assembly's product, a bill of materials) holds them as a line
// does: goods that exist (when named), and sound numbers where it posts them.
std::optional<std::string> headerGoodsRefusal(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    const std::string header(type.headerTable);
    const bool goods = tableHas(store, header, "HPID");
    std::vector<std::string> columns;
    std::string list = goods ? "H.HPID, P.ID" : "0, 0";
    // The numbers of a header that posts them (the product of an assembly, a trade discount).
    for (const char* c : {"SL", "DJ", "NZK"})
        if (type.posting.form != PostingForm::None && tableHas(store, header, c)) {
            columns.push_back(c);
            list += ", H." + std::string(c);
        }
    if (!goods && columns.empty()) return std::nullopt;
    const auto h = store.select("select " + list + " from " + header + " H" + (goods ? " left join HP P on H.HPID=P.ID" : "") +
                                    " where H.ID=?",
                                {Value(id)})
                       .rows;
    if (h.empty()) return std::nullopt;
    const db::Row& r = h.front();
    if (goods && !r[0].isNull() && r[0].asFloat() != 0 && r[1].isNull()) return std::string("表头的货品不存在，不能保存！");
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (auto refusal = goodsValueRefusal(type, "表头", columns[i], r[2 + i])) return refusal;
    return std::nullopt;
}

// The keys the lines name beside their goods (warehouses, income and expense classes) name rows
// that exist.
std::optional<std::string> lineReferenceRefusal(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    const std::string lines(type.lineTable);
    for (const Reference& ref : kLineReferences) {
        if (!tableHas(store, lines, ref.column)) continue;
        // A posted line holds its header's copy (LineCopies.h): the header's check names it.
        if (type.posting.form != PostingForm::None && tableHas(store, type.headerTable, ref.column)) continue;
        const std::string column(ref.column);
        const auto rs = store.select("select L.HH from " + lines + " L left join " + std::string(ref.table) + " R on L." + column +
                                         "=R.ID where L.ZBID=? and L." + column + "<>0 and R.ID is null order by L.HH",
                                     {Value(id)})
                            .rows;
        if (!rs.empty())
            return lineText(rs[0][0].isNull() ? 0 : rs[0][0].asInteger()) + "的" + std::string(ref.caption) + "不存在，不能保存！";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> storedValuesRefusal(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    const std::string header(type.headerTable), lines(type.lineTable);
    // The lines, read once: their goods (and whether the goods exist) and their numbers.
    const bool goods = type.goodsLines && tableHas(store, lines, "HPID");
    std::vector<std::string> columns;
    for (const char* c : {"SL", "DJ", "JE", "NZK", "NSL", "CBDJ"})
        if (tableHas(store, lines, c)) columns.push_back(c);
    std::string list = "L.HH";
    if (goods) list += ", L.HPID, P.ID";
    for (const auto& c : columns) list += ", L." + c;
    const auto rows = store.select("select " + list + " from " + lines + " L" + (goods ? " left join HP P on L.HPID=P.ID" : "") +
                                       " where L.ZBID=? order by L.HH",
                                   {Value(id)})
                          .rows;
    const std::size_t first = goods ? 3 : 1;  // the first number's column
    auto hhOf = [](const db::Row& r) { return r[0].isNull() ? std::int64_t(0) : r[0].asInteger(); };
    auto column = [&](const char* name) -> int {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i] == name) return int(first + i);
        return -1;
    };
    // Lines where the type needs them, goods on every line.
    if (type.linesRequired && rows.empty()) return std::string(message::kNoLines);
    if (type.goodsLines)
        for (const auto& r : rows)
            if (goods && (r[1].isNull() || r[1].asFloat() == 0))
                return message::kLineWithoutGoodsBefore + r[0].asText() + message::kLineWithoutGoodsAfter;
    // Numbers of the lines: finite and within range; quantities and prices not negative where the
    // type does not mean a change either way.
    for (const auto& r : rows)
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (auto refusal = goodsValueRefusal(type, lineText(hhOf(r)), columns[i], r[first + i])) return refusal;
    // Goods named by the lines exist.
    if (goods)
        for (const auto& r : rows)
            if (!r[1].isNull() && r[1].asFloat() != 0 && r[2].isNull()) return lineText(hhOf(r)) + "的货品不存在，不能保存！";
    if (auto refusal = lineReferenceRefusal(store, type, id)) return refusal;
    if (auto refusal = headerGoodsRefusal(store, type, id)) return refusal;

    // The header, read once: its amount, and the parties and warehouses it names (whether they exist).
    const bool hasAmount = tableHas(store, header, "JE");
    std::string select = hasAmount ? "H.JE" : "0";
    std::string from = header + " H";
    std::vector<const Reference*> refs;
    for (const Reference& ref : kHeaderReferences) {
        if (!tableHas(store, header, ref.column)) continue;
        const std::string alias = "R" + std::to_string(refs.size()), column(ref.column);
        select += ", H." + column + ", " + alias + ".ID";
        from = (refs.empty() ? from : "(" + from + ")") + " left join " + std::string(ref.table) + " " + alias + " on H." +
               column + "=" + alias + ".ID";
        refs.push_back(&ref);
    }
    const auto h = store.select("select " + select + " from " + from + " where H.ID=?", {Value(id)}).rows;
    if (h.empty()) return std::nullopt;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const Value& named = h[0][1 + 2 * i];
        if (!named.isNull() && named.asFloat() != 0 && h[0][2 + 2 * i].isNull())
            return std::string(refs[i]->caption) + "不存在，不能保存！";
    }
    if (!hasAmount) return std::nullopt;
    Value amount = h[0][0];
    // Documents of goods lines: the header's amount is the sum of the lines' (quantity × price ×
    // discount, rounded to the cent).
    const int sl = column("SL"), dj = column("DJ"), nzk = column("NZK");
    if (type.goodsLines && sl >= 0 && dj >= 0) {
        double total = 0;
        for (const auto& r : rows) {
            const double discount = nzk >= 0 ? number(r[std::size_t(nzk)]) : 0;
            total += number(r[std::size_t(sl)]) * number(r[std::size_t(dj)]) * (discount == 0 ? 1.0 : discount);
        }
        total = std::round(total * 100.0) / 100.0;
        if (std::isfinite(total) && (amount.isNull() || amount.asFloat() != total)) {
            store.run("update " + header + " set JE=? where ID=?", {Value(total), Value(id)});
            amount = Value(total);
        }
    }
    if (!amount.isNull()) {
        const double je = amount.asFloat();
        if (!std::isfinite(je) || std::fabs(je) > kLargestAmount) return std::string("单据金额数值无效或超出范围，不能保存！");
    }
    return std::nullopt;
}

}  // namespace qz::server::documents
