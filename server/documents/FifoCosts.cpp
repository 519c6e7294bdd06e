#include "server/documents/FifoCosts.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "common/FifoCost.h"
#include "server/documents/DocumentStore.h"
#include "server/schema/FifoDraws.h"

namespace qz::server::documents {

namespace {

const std::string kLayerKinds = schema::kFifoLayerKinds;

double number(const Value& v) { return v.isNull() ? 0 : v.asFloat(); }
std::int64_t integer(const Value& v) { return v.isNull() ? 0 : v.asInteger(); }
std::string lineText(std::int64_t hh) { return "明细的第" + std::to_string(hh) + "行"; }

std::string quantityText(double q) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", q);
    return text;
}

std::string endOfDay(const Value& day) { return day.isNull() ? std::string() : day.asText().substr(0, 10) + " 23:59:59"; }

struct Layer {
    std::int64_t id = 0;  // its ledger row
    double open = 0;      // SL - RefSL
    double cost = 0;      // CBDJ
    std::string number;   // DJBH
    std::int64_t hh = 0;
};

struct Drawn {
    std::int64_t layer = 0;  // its ledger row
    std::string number;
    std::int64_t hh = 0;
    double sl = 0;
    bool closes = false;  // nothing of the layer is left open after it
};

// One issue of one line: what it takes, and what the walk gives it.
struct Issue {
    std::int64_t hh = 0;
    double quantity = 0;
    std::string named;  // the layer the line names (SRCNO, SRCSEQ): it takes from that one alone
    std::int64_t namedHh = 0;
    double purchasePrice = 0;  // the cost when the goods have no layer at all
    std::int64_t ledgerId = 0;
    std::int64_t goods = 0;
    double posted = 0;  // the cost its ledger row was posted at
    double cost = 0;
    std::vector<Drawn> draws;
};

db::ResultSet read(DocumentStore& store, bool held, const std::string& sql, const std::vector<Value>& params) {
    return held ? store.selectHeld(sql, params) : store.select(sql, params);
}

// How many open layers an issue reads first; each further reading takes four times as many.
constexpr std::size_t kFirstLayers = 16;

// The oldest open layers of the goods in the warehouse up to `end` that cover `wanted` (every one
// when they fall short), oldest first (by day, then as posted). A goods with much in stock has
// many layers open: an issue reads the oldest few and more only when those fall short.
std::vector<Layer> openLayers(DocumentStore& store, const Value& warehouse, const Value& goods, const std::string& end,
                              double wanted) {
    for (std::size_t top = kFirstLayers;; top *= 4) {
        std::vector<Layer> out;
        double covered = 0;
        for (const auto& r : store.select(schema::openLayersQuery(top), {goods, warehouse, Value(end)}).rows) {
            out.push_back({integer(r[0]), number(r[1]), number(r[2]), r[3].asText(), integer(r[4])});
            covered += out.back().open;
        }
        if (out.size() < top || covered >= wanted) return out;
    }
}

// The oldest open layers that cover `wanted` (all of them when they fall short), held until the
// transaction ends. On PostgreSQL the issues of one goods in one warehouse take turns (in arrival
// order, until each commits) and each holds only the layers it takes, so that it writes no lock
// into the others: read, then held by their IDs; a layer an unaudit changed meanwhile comes back
// changed or not at all, and the layers are read again. (SQLite's write transaction holds the
// whole ledger.)
std::vector<Layer> heldLayers(DocumentStore& store, const Value& warehouse, const Value& goods, const std::string& end,
                              double wanted) {
    if (store.database().onPostgres())
        store.database().lockKey("fifo:" + std::to_string(integer(goods)) + ":" + std::to_string(integer(warehouse)));
    std::vector<Layer> layers = openLayers(store, warehouse, goods, end, wanted);
    if (!store.database().onPostgres()) return layers;
    for (int attempt = 0;; ++attempt) {
        std::size_t n = 0;
        double covered = 0;
        while (n < layers.size() && covered < wanted) covered += layers[n++].open;
        std::string ids;
        for (std::size_t i = 0; i < n; ++i) ids += (i ? "," : "") + std::to_string(layers[i].id);
        std::vector<Layer> held;
        if (n > 0)
            for (const auto& r : store.selectHeld("select ID, SL-RefSL, CBDJ, DJBH, HH from Inv_ItemList where ID in (" + ids +
                                                      ") and RefSL<SL order by RQ, ID",
                                                  {})
                                     .rows)
                held.push_back({integer(r[0]), number(r[1]), number(r[2]), r[3].asText(), integer(r[4])});
        bool unchanged = held.size() == n;
        for (std::size_t i = 0; unchanged && i < n; ++i) unchanged = held[i].id == layers[i].id && held[i].open == layers[i].open;
        if (unchanged) {
            held.insert(held.end(), layers.begin() + std::ptrdiff_t(n), layers.end());  // not taken, not held
            return held;
        }
        if (attempt == 2) break;
        layers = openLayers(store, warehouse, goods, end, wanted);
    }
    // Still moving under unaudits: all of them held, as they are once those commit.
    std::vector<Layer> all;
    for (const auto& r : store.selectHeld(schema::openLayersQuery(), {goods, warehouse, Value(end)}).rows)
        all.push_back({integer(r[0]), number(r[1]), number(r[2]), r[3].asText(), integer(r[4])});
    return all;
}

bool anyLayer(DocumentStore& store, const Value& warehouse, const Value& goods, const std::string& end) {
    return !store
                .select("select top 1 ID from Inv_ItemList where HPID=? and CKID=? and BillType in " + kLayerKinds +
                            " and SL>0 and RQ<=?",
                        {goods, warehouse, Value(end)})
                .rows.empty();
}

// Walks the open layers for the issues of one goods from one warehouse, in their order: first the
// lines that name their layer, then the others oldest layer first. Each issue's cost is the
// average over what it draws; with nothing to draw, 0, or the purchase price when the goods never
// had a layer there. The refusal of a named layer the line cannot take from.
std::optional<std::string> walk(DocumentStore& store, const Value& warehouse, const Value& goods, const std::string& end,
                                bool held, std::vector<Issue>& issues) {
    double wanted = 0;
    for (const Issue& i : issues) wanted += i.quantity;
    std::vector<Layer> layers = held ? heldLayers(store, warehouse, goods, end, wanted) : openLayers(store, warehouse, goods, end, wanted);
    std::map<std::int64_t, double> takenFrom;  // named layer -> what earlier lines took of it
    for (Issue& i : issues) {
        if (i.named.empty()) continue;
        const std::string named = "引用的入库单 " + i.named + " 第" + std::to_string(i.namedHh) + "行";
        const auto rs = read(store, held,
                             "select ID, SL-RefSL, CBDJ, CKID from Inv_ItemList where DJBH=? and HH=? and HPID=? and SL>0 and "
                             "BillType in " +
                                 kLayerKinds,
                             {Value(i.named), Value(i.namedHh), goods});
        if (rs.rows.empty() || integer(rs.rows[0][3]) != integer(warehouse))
            return lineText(i.hh) + named + "未审核或不是本仓库此货品的入库，不能审核！";
        const std::int64_t id = integer(rs.rows[0][0]);
        const double open = number(rs.rows[0][1]) - takenFrom[id];
        if (i.quantity > open + 1e-9)
            return lineText(i.hh) + "的数量超过" + named + "的未领数量 " + quantityText(open) + "，不能审核！";
        takenFrom[id] += i.quantity;
        i.cost = costing::roundCost(number(rs.rows[0][2]));
        i.draws.push_back({id, i.named, i.namedHh, i.quantity, i.quantity > open - 1e-9});
        for (Layer& l : layers)
            if (l.id == id) l.open -= i.quantity;
    }
    std::optional<bool> any;
    for (Issue& i : issues) {
        if (!i.named.empty()) continue;
        std::vector<costing::Layer> open;
        for (const Layer& l : layers) open.push_back({l.open, l.cost});
        double total = 0, covered = 0;
        for (const costing::Draw& d : costing::fifoDraws(open, 0, i.quantity)) {
            Layer& l = layers[d.layer];
            l.open -= d.sl;
            i.draws.push_back({l.id, l.number, l.hh, d.sl, l.open < 1e-9});
            total += l.cost * d.sl;
            covered += d.sl;
        }
        if (covered > 0) {
            i.cost = costing::roundCost(total / covered);
        } else {
            if (!any) any = anyLayer(store, warehouse, goods, end);
            i.cost = *any ? 0 : i.purchasePrice;
        }
    }
    return std::nullopt;
}

// Whether the server prices the type's issues: a trade's DJ is the party's price (its cost, where
// it has one, is CBDJ), and an assembly's prices balance its product against its parts.
bool costsIssues(const DocumentType& type) {
    if (type.posting.form == PostingForm::Assembly) return false;
    if (type.posting.form == PostingForm::Trade) return type.posting.costField == "CBDJ";
    return true;
}

// The cost of an issue written into the ledger rows of its line and into the line.
void writeCost(DocumentStore& store, const DocumentType& type, const StoredHeader& header, const Issue& i) {
    const Value cost(i.cost);
    if (type.posting.form == PostingForm::Trade) {
        store.runDeferred("update Inv_ItemList set CBDJ=? where ID=?", {cost, Value(i.ledgerId)});
        store.runDeferred("update " + std::string(type.lineTable) + " set CBDJ=? where ZBID=? and HH=?",
                          {cost, Value(header.id()), Value(i.hh)});
        return;
    }
    // Every row of the line: a transfer's goods come in where they went out at the same cost.
    store.runDeferred("update Inv_ItemList set DJ=?, CBDJ=?, JE=SL*? where DJBH=? and HH=? and HPID=?",
                      {cost, cost, cost, Value(header.number()), Value(i.hh), Value(i.goods)});
    store.runDeferred("update " + std::string(type.lineTable) + " set DJ=? where ZBID=? and HH=?",
                      {cost, Value(header.id()), Value(i.hh)});
}

// The header's amount after its lines were priced: the sum of quantity x price, to the cent.
void writeAmount(DocumentStore& store, const DocumentType& type, const StoredHeader& header) {
    const db::TableInfo* info = store.database().table(type.headerTable);
    if (!info || !info->column("JE")) return;
    const auto rs = store.select("select sum(SL*DJ) from " + std::string(type.lineTable) + " where ZBID=?", {Value(header.id())});
    const double total = std::round(number(rs.rows.empty() ? Value() : rs.rows[0][0]) * 100.0) / 100.0;
    store.runDeferred("update " + std::string(type.headerTable) + " set JE=? where ID=?", {Value(total), Value(header.id())});
}

void record(DocumentStore& store, const std::string& issue, const Issue& i) {
    for (const Drawn& d : i.draws) {
        store.runDeferred(std::string("insert into ") + schema::kFifoDrawsTable +
                              "(IssueNo, IssueHH, LayerNo, LayerHH, SL) values (?, ?, ?, ?, ?)",
                          {Value(issue), Value(i.hh), Value(d.number), Value(d.hh), Value(d.sl)});
        // A layer drawn to its end is closed exactly, whatever the sum of its draws rounds to.
        if (d.closes)
            store.runDeferred("update Inv_ItemList set RefSL=SL where ID=?", {Value(d.layer)});
        else
            store.runDeferred("update Inv_ItemList set RefSL=RefSL+? where ID=?", {Value(d.sl), Value(d.layer)});
    }
}

}  // namespace

void setFifoCosts(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    if (!type.posting.adjustsReferences) return;  // the requisition, whose lines the server prices as they are saved
    const auto h = store.select("select CKID, RQ from " + std::string(type.headerTable) + " where ID=?", {Value(id)});
    if (h.rows.empty() || h.rows[0][1].isNull()) return;
    const Value warehouse = h.rows[0][0];
    const std::string end = endOfDay(h.rows[0][1]);
    // By goods, in line order: what the lines would draw if the requisition were posted now.
    std::map<std::int64_t, std::vector<Issue>> byGoods;
    for (const auto& r : store.select("select D.HH, D.HPID, D.SL, H.JJ, D.SRCNO, D.SRCSEQ from " + std::string(type.lineTable) +
                                          " D inner join HP H on D.HPID=H.ID where D.ZBID=? and H.HPHSFSID=? order by D.HH",
                                      {Value(id), Value(kFirstInFirstOut)})
                             .rows) {
        Issue i;
        i.hh = integer(r[0]);
        i.quantity = number(r[2]);
        i.purchasePrice = number(r[3]);
        i.named = r[4].isNull() ? std::string() : r[4].asText();
        i.namedHh = integer(r[5]);
        byGoods[integer(r[1])].push_back(i);
    }
    for (auto& [goods, issues] : byGoods) {
        if (walk(store, warehouse, Value(goods), end, false, issues)) continue;  // the audit refuses it
        for (const Issue& i : issues)
            store.runDeferred("update " + std::string(type.lineTable) + " set DJ=? where ZBID=? and HH=?",
                              {Value(i.cost), Value(id), Value(i.hh)});
    }
}

std::optional<std::string> drawFifoLayers(DocumentStore& store, const DocumentType& type, const StoredHeader& header) {
    const std::string issueNo = header.number();
    // Its rows that are no layer have nothing open: the index of the open layers leaves them out.
    store.runDeferred("update Inv_ItemList set RefSL=SL where DJBH=? and (SL<=0 or BillType not in " + kLayerKinds + ")",
                      {Value(issueNo)});
    // The document's rows taking goods costed first in, first out out of stock, by goods and
    // warehouse (the order every issue holds layers in), each in line order.
    const auto rows = store.select("select L.ID, L.HPID, L.CKID, L.HH, -L.SL*L.Flag, H.JJ, L.CBDJ from Inv_ItemList L inner join HP H "
                                   "on L.HPID=H.ID where L.DJBH=? and L.SL*L.Flag<0 and H.HPHSFSID=? order by L.HPID, L.CKID, L.ID",
                                   {Value(issueNo), Value(kFirstInFirstOut)});
    if (rows.rows.empty()) return std::nullopt;
    // The layers the lines name, where the type's lines take over receipt lines.
    std::map<std::int64_t, std::pair<std::string, std::int64_t>> named;
    if (type.posting.adjustsReferences)
        for (const auto& r : store.select("select HH, SRCNO, SRCSEQ from " + std::string(type.lineTable) +
                                              " where ZBID=? and SRCNO<>''",
                                          {Value(header.id())})
                                 .rows)
            named[integer(r[0])] = {r[1].asText(), integer(r[2])};
    const Value* day = header.field("RQ");
    const bool priced = costsIssues(type);
    bool repriced = false;  // a line's cost changed since it was saved
    for (std::size_t first = 0; first < rows.rows.size();) {
        const auto& g = rows.rows[first];
        std::vector<Issue> issues;
        std::size_t next = first;
        for (; next < rows.rows.size() && integer(rows.rows[next][1]) == integer(g[1]) &&
               integer(rows.rows[next][2]) == integer(g[2]);
             ++next) {
            const auto& r = rows.rows[next];
            Issue i;
            i.ledgerId = integer(r[0]);
            i.goods = integer(r[1]);
            i.hh = integer(r[3]);
            i.quantity = number(r[4]);
            i.purchasePrice = number(r[5]);
            i.posted = number(r[6]);
            if (auto n = named.find(i.hh); n != named.end()) std::tie(i.named, i.namedHh) = n->second;
            issues.push_back(i);
        }
        if (auto refusal = walk(store, g[2], g[1], endOfDay(day ? *day : Value()), true, issues)) return refusal;
        for (const Issue& i : issues) {
            record(store, issueNo, i);
            if (priced && i.cost != i.posted) {
                writeCost(store, type, header, i);
                repriced = true;
            }
        }
        first = next;
    }
    if (repriced && type.posting.form != PostingForm::Trade) writeAmount(store, type, header);
    return std::nullopt;
}

void giveBackFifoLayers(DocumentStore& store, const StoredHeader& header) {
    const Value issue(header.number());
    // In the order issues hold layers in (by day, then as posted), so that neither waits for the
    // other in a circle.
    const auto drawn = store.select(std::string("select L.ID, sum(D.SL) from ") + schema::kFifoDrawsTable +
                                        " D inner join Inv_ItemList L on L.DJBH=D.LayerNo and L.HH=D.LayerHH where D.IssueNo=? and "
                                        "L.SL>0 and L.BillType in " +
                                        kLayerKinds + " group by L.ID, L.RQ order by L.RQ, L.ID",
                                    {issue});
    for (const auto& d : drawn.rows)
        store.runDeferred("update Inv_ItemList set RefSL=iif(RefSL-?<1e-9, 0, RefSL-?) where ID=?", {d[1], d[1], d[0]});
    store.runDeferred(std::string("delete from ") + schema::kFifoDrawsTable + " where IssueNo=?", {issue});
}

std::optional<std::string> issueDrawingOn(DocumentStore& store, const std::string& number) {
    const auto rs = store.select(std::string("select IssueNo from ") + schema::kFifoDrawsTable + " where LayerNo=?", {Value(number)});
    if (rs.rows.empty()) return std::nullopt;
    return rs.rows[0][0].asText();
}

}  // namespace qz::server::documents
