#include "server/documents/FifoCosts.h"

#include <string>
#include <vector>

#include "common/FifoCost.h"
#include "server/db/JetLexer.h"
#include "server/documents/DocumentStore.h"

namespace qz::server::documents {

void setFifoCosts(DocumentStore& store, const DocumentType& type, std::int64_t id) {
    if (!type.posting.adjustsReferences) return;  // the requisition, whose FIFO lines draw on receipt layers
    const std::string header(type.headerTable), lines(type.lineTable);
    const auto h = store.select("select CKID, RQ from " + header + " where ID=?", {Value(id)});
    if (h.rows.empty() || h.rows[0][1].isNull()) return;
    const Value warehouse = h.rows[0][0];
    const std::string endOfDay = h.rows[0][1].asText().substr(0, 10) + " 23:59:59";
    const auto rows = store.select("select D.RECID, D.HPID, D.SL, H.JJ from " + lines +
                                       " D inner join HP H on D.HPID=H.ID where D.ZBID=? and H.HPHSFSID=?",
                                   {Value(id), Value(kFirstInFirstOut)});
    for (const auto& line : rows.rows) {
        const Value goods = line[1];
        const std::vector<Value> where{Value(endOfDay), warehouse, goods};
        const auto issued = store.select(
            "select sum(SL) from Inv_ItemList where BillType in ('LL','XS') and RQ<=? and CKID=? and HPID=?", where);
        std::vector<costing::Layer> layers;
        for (const auto& r : store.select("select SL, DJ from Inv_ItemList where BillType in ('aExport','CS','KCPD','KCTZ','TL') "
                                          "and RQ<=? and CKID=? and HPID=? order by RQ, ID",
                                          where)
                                 .rows)
            layers.push_back({r[0].isNull() ? 0 : r[0].asFloat(), r[1].isNull() ? 0 : r[1].asFloat()});
        const double before = issued.rows.empty() || issued.rows[0][0].isNull() ? 0 : issued.rows[0][0].asFloat();
        const double cost = costing::fifoIssueCost(layers, before, line[2].isNull() ? 0 : line[2].asFloat(),
                                                   line[3].isNull() ? 0 : line[3].asFloat());
        store.run("update " + lines + " set DJ=? where RECID=? and ZBID=?", {Value(cost), line[0], Value(id)});
    }
}

}  // namespace qz::server::documents
