// 计算成本价格 over a ledger of 100,000 rows of 1,000 goods (half first in, first out, half moving
// average; a third receipts, a third requisitions, a third sales, with their documents) on a
// server in this process: the server rewrites the requisitions' totals from their lines; then a
// second run that finds nothing changed. The totals are reset between repetitions; medians of three.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/core/CostRecompute.h"
#include "client/dataset/ClientDataSet.h"
#include "common/RemoteConnection.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::median;
using qz::bench::msSince;
namespace wire = qz::wire;

// 1,000 goods with 100 rows each gives the 100,000 ledger rows.
constexpr int kGoods = 1000;
constexpr int kRowsPerGoods = 100;
constexpr int kRepetitions = 3;

// Sends the statements as one batch and throws with the server's message if any statement fails.
// It then clears the vector so that the caller can refill it.
void send(wire::RemoteConnection& c, std::vector<std::string>& statements) {
    const auto r = c.executeBatch({"pTmp", statements});
    if (r.failedIndex >= 0) throw std::runtime_error("filling failed: " + r.message);
    statements.clear();
}

void fill(wire::RemoteConnection& c) {
    std::vector<std::string> s;
    int requisitions = 0, sales = 0;
    char buf[400];
    for (int g = 1; g <= kGoods; ++g) {
        // Odd goods get HPHSFSID 2 and even goods get 1, so the goods split in half.
        std::snprintf(buf, sizeof buf, "insert into HP(ID,BH,PM,JJ,HPHSFSID) values (%d,'G%05d','货品%d',%d,%d)", g, g, g,
                      1 + g % 50, g % 2 ? 2 : 1);
        s.emplace_back(buf);
        for (int k = 0; k < kRowsPerGoods; ++k) {
            // Rows fall three days apart on a 28-day month. For k = 10, day 31 gives 2024-02-03;
            // for k = 99, day 298 gives 2024-11-18.
            const int day = 1 + k * 3;
            char date[16];
            std::snprintf(date, sizeof date, "2024-%02d-%02d", 1 + (day - 1) / 28 % 12, 1 + (day - 1) % 28);
            // The same warehouse, 1 + g % 3, goes on a goods' ledger rows and on the headers
            // opened by its lines.
            const int ck = 1 + g % 3;
            if (k % 3 == 0) {
                std::snprintf(buf, sizeof buf,
                              "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values "
                              "(#%s#,'CS',1,'CS%d',%d,1,%d,%d,%d,0,%d)",
                              date, g * 100 + k, g, 10 + k % 7, 2 + (g + k) % 13, 2 + (g + k) % 13, ck);
                s.emplace_back(buf);
                continue;
            }
            const bool requisition = k % 3 == 1;
            int& n = requisition ? requisitions : sales;
            const char* type = requisition ? "LL" : "XS";
            const int doc = n / 10 + 1, line = n % 10 + 1, qty = 1 + k % 5;
            std::snprintf(buf, sizeof buf,
                          "insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values "
                          "(#%s#,'%s',-1,'%s%d',%d,%d,%d,0,0,0,%d)",
                          date, type, type, doc, g, line, qty, ck);
            s.emplace_back(buf);
            if (line == 1) {
                std::snprintf(buf, sizeof buf, "insert into %s(ID,DJBH,RQ,CKID) values (%d,'%s%d',#%s#,%d)",
                              requisition ? "LLZB" : "XSKDZB", doc, type, doc, date, ck);
                s.emplace_back(buf);
            }
            // RECID is "doc_line" and ZBID is the document number, which ties each line to the
            // header inserted with ID doc.
            std::snprintf(buf, sizeof buf, "insert into %s(RECID,ZBID,HH,HPID,SL,DJ) values ('%d_%d',%d,%d,%d,%d,0)",
                          requisition ? "LL" : "XSKD", doc, line, doc, line, g, qty);
            s.emplace_back(buf);
            ++n;
        }
        // Sends whenever more than 20,000 statements are queued, which keeps each batch bounded;
        // the final send carries the rest.
        if (s.size() > 20000) send(c, s);
    }
    send(c, s);
}

// Runs before every repetition but the first. The first recompute sees the totals as filled, which
// the header inserts leave unset.
void resetCosts(wire::RemoteConnection& c) {
    std::vector<std::string> s{"update LLZB set JE=-1"};  // every total differs from its lines again
    send(c, s);
}

}  // namespace

int main() {
    try {
        qz::bench::BenchServer server("qzbench-cost");
        auto c = server.login();
        const auto fillBegin = Clock::now();
        fill(*c);
        std::printf("filled %d ledger rows of %d goods in %.0f ms\n", kGoods * kRowsPerGoods, kGoods, msSince(fillBegin));

        // The dataset gets only a connection and a provider; RecomputeCosts receives it along with
        // the connection.
        qz::client::ClientDataSet tmp("Tmp");
        tmp.setConnection(c.get());
        tmp.providerName = "pTmp";

        std::vector<double> totalMs, idleMs;
        qz::client::RecomputeResult last;
        // Each repetition times a full recompute and then a second one, which must report zero
        // changes or the bench throws.
        for (int i = 0; i < kRepetitions; ++i) {
            if (i > 0) resetCosts(*c);
            auto begin = Clock::now();
            last = qz::client::RecomputeCosts(tmp, *c);
            if (!last.ok) throw std::runtime_error("recomputation failed: " + last.error.toStdString());
            totalMs.push_back(msSince(begin));

            begin = Clock::now();
            const auto idle = qz::client::RecomputeCosts(tmp, *c);
            idleMs.push_back(msSince(begin));
            if (!idle.ok || idle.changed != 0) throw std::runtime_error("a second run found changes");
        }
        // The changed count is taken from the last repetition.
        std::printf("requisition totals rewritten on the server: %lld changed, median %.0f ms\n",
                    static_cast<long long>(last.changed), median(totalMs));
        std::printf("second run, nothing changed: median %.0f ms\n", median(idleMs));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_cost_recompute: %s\n", e.what());
        return 1;
    }
}
