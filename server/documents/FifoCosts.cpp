#include "server/documents/FifoCosts.h"

#include <map>
#include <vector>

#include "common/FifoCost.h"
#include "server/db/JetLexer.h"
#include "server/documents/DocumentStore.h"
#include "server/schema/FifoDraws.h"

namespace qz::server::documents {

namespace {

constexpr const char* kLayerKinds = "('aExport','CS','KCPD','KCTZ','TL')";
constexpr const char* kIssueKinds = "('LL','XS')";

double number(const Value& v) { return v.isNull() ? 0 : v.asFloat(); }

// Where the document's lines draw: the header's warehouse, up to the end of its day.
struct Place {
    Value warehouse;
    std::string endOfDay;
};

std::optional<Place> placeOf(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    const auto h = store.select("select CKID, RQ from " + std::string(type.headerTable) + " where ID=?", {Value(id)});
    if (h.rows.empty() || h.rows[0][1].isNull()) return std::nullopt;
    return Place{h.rows[0][0], h.rows[0][1].asText().substr(0, 10) + " 23:59:59"};
}

struct Layers {
    std::vector<costing::Layer> layers;
    std::vector<std::pair<std::string, std::int64_t>> rows;  // each layer's DJBH and HH
    double issuedBefore = 0;                                 // what posted issues took of them
};

// held: the layers' rows are held until the transaction ends (posting draws on them): the unaudit
// of their document, which deletes them, waits for this one and then finds the draws.
Layers layersOf(DocumentStore& store, const Place& place, const Value& goods, bool held = false) {
    const std::vector<Value> where{Value(place.endOfDay), place.warehouse, goods};
    const std::string layers = std::string("select SL, DJ, DJBH, HH from Inv_ItemList where BillType in ") + kLayerKinds +
                               " and RQ<=? and CKID=? and HPID=? order by RQ, ID";
    Layers out;
    for (const auto& r : (held ? store.selectHeld(layers, where) : store.select(layers, where)).rows) {
        out.layers.push_back({number(r[0]), number(r[1])});
        out.rows.emplace_back(r[2].asText(), r[3].isNull() ? 0 : r[3].asInteger());
    }
    const auto issued = store.select(std::string("select sum(SL) from Inv_ItemList where BillType in ") + kIssueKinds +
                                         " and RQ<=? and CKID=? and HPID=?",
                                     where);
    out.issuedBefore = issued.rows.empty() ? 0 : number(issued.rows[0][0]);
    return out;
}

// The document's lines of goods costed first in, first out, in line order:
// RECID, HH, HPID, SL, the goods' purchase price JJ, SRCNO, SRCSEQ.
db::ResultSet fifoLines(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    return store.select("select D.RECID, D.HH, D.HPID, D.SL, H.JJ, D.SRCNO, D.SRCSEQ from " + std::string(type.lineTable) +
                            " D inner join HP H on D.HPID=H.ID where D.ZBID=? and H.HPHSFSID=? order by D.HH",
                        {Value(id), Value(kFirstInFirstOut)});
}

void record(DocumentStore& store, const std::string& issue, std::int64_t hh, const std::string& layer, std::int64_t layerHh,
            double sl) {
    store.runDeferred(std::string("insert into ") + schema::kFifoDrawsTable +
                          "(IssueNo, IssueHH, LayerNo, LayerHH, SL) values (?, ?, ?, ?, ?)",
                      {Value(issue), Value(hh), Value(layer), Value(layerHh), Value(sl)});
}

}  // namespace

void setFifoCosts(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    if (!type.posting.adjustsReferences) return;  // the requisition, whose FIFO lines draw on receipt layers
    const auto place = placeOf(store, type, id);
    if (!place) return;
    for (const auto& line : fifoLines(store, type, id).rows) {
        const Layers l = layersOf(store, *place, line[2]);
        const double cost = costing::fifoIssueCost(l.layers, l.issuedBefore, number(line[3]), number(line[4]));
        store.run("update " + std::string(type.lineTable) + " set DJ=? where RECID=? and ZBID=?", {Value(cost), line[0], Value(id)});
    }
}

std::optional<std::string> drawFifoLayers(DocumentStore& store, const DocumentType& type, const StoredHeader& header) {
    if (!type.posting.adjustsReferences) return std::nullopt;
    const auto place = placeOf(store, type, header.id());
    if (!place) return std::nullopt;
    const std::string issue = header.number();
    std::map<std::int64_t, double> takenHere;  // goods -> what earlier lines of this issue took
    for (const auto& line : fifoLines(store, type, header.id()).rows) {
        const std::int64_t hh = line[1].isNull() ? 0 : line[1].asInteger();
        const double quantity = number(line[3]);
        const std::string named = line[5].isNull() ? std::string() : line[5].asText();
        if (!named.empty()) {
            // The layer the line names: a posted receiving row of its goods.
            const auto layer = store.selectHeld(std::string("select SL from Inv_ItemList where DJBH=? and HH=? and HPID=? "
                                                            "and BillType in ") +
                                                    kLayerKinds,
                                                {Value(named), line[6], line[2]});
            if (layer.rows.empty())
                return "明细的第" + std::to_string(hh) + "行引用的入库单 " + named + " 第" + line[6].asText() +
                       "行未审核或不是此货品的入库，不能审核！";
            record(store, issue, hh, named, line[6].isNull() ? 0 : line[6].asInteger(), quantity);
            continue;
        }
        const std::int64_t goods = line[2].asInteger();
        const Layers l = layersOf(store, *place, line[2], true);
        for (const costing::Draw& d : costing::fifoDraws(l.layers, l.issuedBefore + takenHere[goods], quantity))
            record(store, issue, hh, l.rows[d.layer].first, l.rows[d.layer].second, d.sl);
        takenHere[goods] += quantity;
    }
    return std::nullopt;
}

void giveBackFifoLayers(DocumentStore& store, const DocumentType& type, const StoredHeader& header) {
    if (!type.posting.adjustsReferences) return;
    store.run(std::string("delete from ") + schema::kFifoDrawsTable + " where IssueNo=?", {Value(header.number())});
}

std::optional<std::string> issueDrawingOn(DocumentStore& store, const std::string& number) {
    const auto rs = store.select(std::string("select IssueNo from ") + schema::kFifoDrawsTable + " where LayerNo=?", {Value(number)});
    if (rs.rows.empty()) return std::nullopt;
    return rs.rows[0][0].asText();
}

}  // namespace qz::server::documents
