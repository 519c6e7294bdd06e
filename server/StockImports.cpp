/*
 * Both routines run their statements through the caller's SqlRunner, so what they write commits or
 * rolls back with the caller's transaction. ImportOpeningStock groups goods with stock by
 * warehouse and draws one PD number per warehouse. For each it writes a header, its lines and
 * matching ledger rows. UpdateRequisitionTotals recomputes header amounts from line sums and
 * writes only those that differ.
 */
#include "server/StockImports.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "common/DateTime.h"
#include "server/BillNumber.h"
#include "server/documents/BillNumber.h"

namespace qz::server {

namespace {

// NULL counts as zero, so goods without a price add nothing to a document's amount.
double number(const Value& v) { return v.isNull() ? 0.0 : v.asFloat(); }

}  // namespace

OpeningStockImported ImportOpeningStock(const SqlRunner& sql, double serial, const std::function<void(std::int64_t id)>& check) {
    const db::ResultSet earlier =
        sql.select("select DJBH from KCPDZB where BZ='" + std::string(kOpeningStockMemo) + "' order by DJBH");
    // Any earlier header carrying the memo blocks the import; the message names the lowest DJBH.
    if (!earlier.rows.empty())
        throw db::DbError("期初库存已经导入（期初单 " + earlier.rows[0][0].asText() +
                          "），不能再次导入：再次导入会使期初数量加倍。请先删除已导入的期初单。");
    const db::ResultSet levels = sql.select("select fAuditNum from CompanyInfo");
    // A missing CompanyInfo row or a level below 1 gives 1, e.g. fAuditNum 0 becomes 1 and 3 stays
    // 3; the value goes into uFlag.
    const std::int64_t auditLevel = std::max<std::int64_t>(1, levels.rows.empty() ? 1 : levels.rows[0][0].asInteger());
    const db::ResultSet goods = sql.select("select id,insl,jj,ckid,SX1,SX2,SX3,SX4,SX5,SX6 from hp where insl > 0 order by id");
    std::map<std::int64_t, std::vector<const db::Row*>> byWarehouse;
    for (const auto& row : goods.rows) {
        const std::int64_t ckid = row[3].isNull() ? 0 : row[3].asInteger();
        // A NULL, 0 or negative ckid lands on warehouse 1; the map keeps warehouses in ascending
        // order, so numbers are drawn in that order.
        byWarehouse[ckid > 0 ? ckid : 1].push_back(&row);
    }
    const std::string date = dateOnlyText(serial);
    OpeningStockImported out;
    // Line numbers run on across warehouses: with 2 goods in warehouse 1 and 1 in warehouse 2, HH
    // is 1, 2, 3.
    std::int64_t hh = 0;
    for (const auto& [ckid, rows] : byWarehouse) {
        const std::string billNo = DrawBillNumber(sql, "PD", serial, "PD");
        const std::int64_t id = documents::billNoToId(billNo).value_or(0);
        double je = 0;
        for (const db::Row* r : rows) je += number((*r)[1]) * number((*r)[2]);
        sql.execute("insert into KCPDZB(ID,DJBH,RQ,CKID,BillType,JE,uFlag,YGID,BZ) values (?,?,?,?,'KCPD',?,?,1,?)",
                    {Value(id), Value(billNo), Value(date), Value(ckid), Value(je), Value(auditLevel),
                     Value(std::string(kOpeningStockMemo))});
        ++out.documents;
        for (const db::Row* r : rows) {
            const db::Row& g = *r;
            ++hh;
            const double sl = number(g[1]), dj = number(g[2]);
            auto text = [](const Value& v) { return Value(v.isNull() ? std::string() : v.asText()); };
            const std::vector<Value> attrs{text(g[4]), text(g[5]), text(g[6]), Value(number(g[7])), Value(number(g[8])),
                                           Value(number(g[9]))};
            // RECID joins the header id and the line number, e.g. id 5 and hh 3 give "5_3".
            std::vector<Value> line{Value(std::to_string(id) + "_" + std::to_string(hh)), Value(id), Value(hh), Value(date),
                                    Value(ckid), g[0], Value(sl), Value(dj)};
            line.insert(line.end(), attrs.begin(), attrs.end());
            sql.execute("insert into KCPD(RECID,ZBID,HH,RQ,CKID,HPID,SL,DJ,SX1,SX2,SX3,SX4,SX5,SX6) "
                        "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                        line);
            std::vector<Value> ledger{Value(date), Value(billNo), g[0], Value(hh), Value(sl), Value(dj), Value(dj),
                                      Value(sl * dj), Value(ckid)};
            ledger.insert(ledger.end(), attrs.begin(), attrs.end());
            sql.execute("insert into inv_itemlist(RQ,BillType,Flag,DJBH,hpid,hh,sl,dj,cbdj,nzk,nsl,je,ckid,SX1,SX2,SX3,SX4,SX5,SX6) "
                        "values (?,'KCPD',1,?,?,?,?,?,?,1,0,?,?,?,?,?,?,?,?)",
                        ledger);
            ++out.lines;
        }
        // If check throws, nothing is written for later warehouses; undoing the rows already
        // written is left to the caller's transaction.
        check(id);
    }
    return out;
}

std::int64_t UpdateRequisitionTotals(const SqlRunner& sql) {
    std::int64_t changed = 0;
    const db::ResultSet totals =
        sql.select("select Z.ID, Z.JE, sum(L.SL*L.DJ) from LLZB Z inner join LL L on L.ZBID=Z.ID group by Z.ID, Z.JE");
    for (const auto& row : totals.rows) {
        const double je = number(row[2]);
        // Skips sums that are not finite and headers whose JE already equals the sum exactly; a
        // NULL JE is always rewritten. Requisitions without lines are not in the join and keep
        // their JE.
        if (!std::isfinite(je) || (!row[1].isNull() && row[1].asFloat() == je)) continue;
        sql.execute("update LLZB set JE=? where ID=?", {Value(je), row[0]});
        ++changed;
    }
    return changed;
}

}  // namespace qz::server
