/*
 * Turns the whole stock ledger into year-end opening stock. ReadClosingStock sums the ledger per
 * goods, warehouse and six attributes. PostOpeningStock takes that list and writes, for each
 * warehouse, a numbered header, then one line and one matching ledger row for each combination
 * that has a quantity. CountUnauditedDocuments works apart from the other two: it counts header
 * rows below the company's audit level across the listed tables.
 */
#include "server/YearEndClosing.h"

#include <algorithm>
#include <cmath>

#include "common/DataTableList.h"
#include "common/DateTime.h"
#include "server/BillNumber.h"
#include "server/documents/BillNumber.h"

namespace qz::server {

namespace {

// Scales by a million, rounds and scales back, so 2.0000004 becomes 2.0 and a residue like
// 5.55e-17 becomes exactly 0.
double roundedQuantity(double v) { return std::round(v * 1e6) / 1e6; }

// A null warehouse becomes empty text and any other becomes its integer as decimal text, so
// warehouse 7 is "7".
std::string warehouseText(const Value& v) {
    if (v.isNull()) return {};
    return std::to_string(v.asInteger());
}

}  // namespace

std::vector<ClosingStock> ReadClosingStock(const SqlRunner& sql) {
    const db::ResultSet rs = sql.select(
        // The value at the ledger's cost, as the stock reports close with it: a sale's row carries
        // its sale price in DJ.
        " select  HPID,CKID,SX1,SX2,SX3,SX4,SX5,SX6, sum(M.SL*Flag) as SL,  sum(M.SL*CBDJ*Flag) as JE  from Inv_ItemList M"
        " group by HPID,CKID,SX1,SX2,SX3,SX4,SX5,SX6");
    std::vector<ClosingStock> out;
    out.reserve(rs.rows.size());
    // Columns by position: 0 goods, 1 warehouse, 2 to 7 the six attributes, 8 quantity, 9 value.
    // Only the quantity is rounded; the value stays as summed.
    for (const auto& row : rs.rows) {
        ClosingStock s;
        s.hpid = row[0].asInteger();
        s.ckid = warehouseText(row[1]);
        // Attributes stay raw Values so each later insert can convert them per column.
        for (int i = 0; i < 6; ++i) s.sx[i] = row[2 + i];
        s.sl = roundedQuantity(row[8].asFloat());
        s.je = row[9].asFloat();
        out.push_back(std::move(s));
    }
    return out;
}

OpeningStockPosted PostOpeningStock(const std::vector<ClosingStock>& stock, double openingSerial, const SqlRunner& sql) {
    const std::string day = dateOnlyText(openingSerial);
    const std::string date = "#" + day + "#";
    std::vector<std::string> warehouses;
    // A linear search keeps warehouses in order of first appearance without duplicates.
    for (const ClosingStock& s : stock)
        if (std::find(warehouses.begin(), warehouses.end(), s.ckid) == warehouses.end()) warehouses.push_back(s.ckid);

    OpeningStockPosted posted;
    std::int64_t hh = 0;
    for (const std::string& w : warehouses) {
        const std::string billNo = DrawBillNumber(sql, "PD", openingSerial, "PD");
        // Each warehouse draws its own bill number, and the id is taken from it, or 0 when it does
        // not convert.
        const std::int64_t id = documents::billNoToId(billNo).value_or(0);
        // An empty or "0" warehouse books to warehouse 1; any other text is parsed as an integer.
        const std::int64_t c = (w.empty() || w == "0") ? 1 : std::stoll(w);
        sql.execute("insert into KCPDZB(ID,DJBH,RQ,CKID,BillType,JE,uFlag,YGID,BZ) values (?,?," + date +
                        ",?,'KCPD',0,1,1,'年末结转')",
                    {Value(id), Value(billNo), Value(c)});
        ++posted.documents;
        for (const ClosingStock& s : stock) {
            // Zero quantities are skipped, which also keeps the unit price division defined.
            // Negative quantities are posted.
            if (s.ckid != w || s.sl == 0) continue;
            ++hh;
            // Unit price from value over quantity: value 10 and quantity 4 give 2.5.
            const double dj = s.je / s.sl;
            const std::string recid = std::to_string(hh) + "_" + std::to_string(id);
            // The first three attributes are stored as text and the last three as numbers, in both
            // inserts.
            auto text = [](const Value& v) { return Value(v.asText()); };
            auto number = [](const Value& v) { return Value(v.asFloat()); };
            sql.execute("insert into KCPD(RECID,ZBID,HH,RQ,CKID,HPID,SL,DJ,SX1,SX2,SX3,SX4,SX5,SX6) values (?,?,?," + date +
                            ",?,?,?,?,?,?,?,?,?,?)",
                        {Value(recid), Value(id), Value(hh), Value(c), Value(s.hpid), Value(s.sl), Value(dj), text(s.sx[0]),
                         text(s.sx[1]), text(s.sx[2]), number(s.sx[3]), number(s.sx[4]), number(s.sx[5])});
            // The ledger row carries the unit price as both DJ and CBDJ and the unrounded value,
            // so summing the new ledger gives the old closing value.
            sql.execute("insert into inv_itemlist(RQ,BillType,Flag,DJBH,hpid,hh,sl,dj,cbdj,nzk,nsl,je,ckid,SX1,SX2,SX3,SX4,SX5,SX6) "
                        "values (" + date + ",'KCPD',1,?,?,?,?,?,?,1,0,?,?,?,?,?,?,?,?)",
                        {Value(billNo), Value(s.hpid), Value(hh), Value(s.sl), Value(dj), Value(dj), Value(s.je), Value(c),
                         text(s.sx[0]), text(s.sx[1]), text(s.sx[2]), number(s.sx[3]), number(s.sx[4]), number(s.sx[5])});
            ++posted.lines;
        }
    }
    return posted;
}

std::int64_t CountUnauditedDocuments(const SqlRunner& sql, const std::function<bool(const std::string&)>& hasAuditFlag) {
    const db::ResultSet levels = sql.select("select fAuditNum from CompanyInfo");
    // With no CompanyInfo row, or a level below 1, one audit level is assumed.
    std::int64_t auditNum = levels.rows.empty() ? 1 : levels.rows[0][0].asInteger();
    if (auditNum < 1) auditNum = 1;
    std::int64_t count = 0;
    for (const std::string& entry : DataTableList(false)) {
        // Only entries starting with 'B' and at least five characters long are used, and the table
        // name starts at the third character.
        if (entry.size() < 5 || entry[0] != 'B') continue;
        const std::string table = entry.substr(2);
        // Only tables ending in "ZB" that hasAuditFlag accepts are counted.
        if (table.size() < 3 || table.compare(table.size() - 2, 2, "ZB") != 0 || !hasAuditFlag(table)) continue;
        const db::ResultSet rs =
            sql.select("select count(*) from " + table + " where uFlag is null or uFlag < " + std::to_string(auditNum));
        if (!rs.rows.empty()) count += rs.rows[0][0].asInteger();
    }
    return count;
}

}  // namespace qz::server
