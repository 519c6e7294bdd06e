// The document methods through a server in process: saving a new purchase receipt of 200 lines
// (number drawn, line keys drawn, header and lines in one transaction), auditing it with its
// posting of 200 ledger rows, and unauditing it. Each action is one remote call; the bench counts
// the calls it makes per action and prints the median time of the runs. Then the receipt list
// (TfrmPurInWork's query, the whole year, through a client dataset as the data module opens it)
// over 10,000 receipts: the first packet as the list shows it, and every row (as a footer sum or
// scrolling to the end fetches them), with the round trips of each.
// usage: bench_documents [lines] [runs] [receipts]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/business/documents/Cgshzb.h"
#include "client/business/documents/DocumentRules.h"
#include "client/core/DataModuleCatalog.h"
#include "client/dataset/ClientDataSet.h"
#include "common/DocumentReply.h"
#include "common/RemoteConnection.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::Value;
using qz::bench::median;
using qz::bench::msSince;
namespace wire = qz::wire;

// Every remote call of the bench goes through here, so that the round trips are counted.
struct Calls {
    wire::RemoteConnection& c;
    int count = 0;
    wire::DocumentReply document(const char* method, std::vector<Value> args) {
        ++count;
        auto reply = wire::decodeDocumentReply(c.call(method, std::move(args)).result);
        if (!reply.ok) throw std::runtime_error(std::string(method) + ": " + reply.message);
        return reply;
    }
};

void exec(wire::RemoteConnection& c, const std::string& sql) {
    wire::ExecuteRequest r;
    r.provider = "pTmp";
    r.commandText = sql;
    c.execute(r);
}

wire::ChangeLog insertLog(const std::string& provider, const std::vector<std::string>& names,
                          const std::vector<std::vector<Value>>& rows) {
    wire::ChangeLog log;
    log.provider = provider;
    for (const auto& n : names) {
        wire::ColumnMeta m;
        m.name = n;
        log.columns.push_back(m);
    }
    for (const auto& values : rows) {
        wire::ChangeRow row{wire::UpdateKind::Insert, {}, {}};
        for (const auto& v : values) row.newValues.emplace_back(v);
        log.rows.push_back(std::move(row));
    }
    return log;
}

// The receipt list over `receipts` stored receipts of the year: opening (the first packet) and
// fetching every row, median of `runs`, with the requests each needs.
void benchReceiptList(wire::RemoteConnection& conn, int receipts, int runs) {
    const std::vector<std::string> columns{"ID", "DJBH", "RQ", "GYSID", "CKID", "FPLX", "CGLX", "JE", "YWY", "CZY", "uFlag"};
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < receipts; ++i) {
        const int month = 1 + i % 12, serial = 1 + i / 12;
        char number[16], date[16];
        std::snprintf(number, sizeof number, "CS2025%02d%04d", month, serial);
        std::snprintf(date, sizeof date, "2025-%02d-%02d", month, 1 + i % 28);
        rows.push_back({Value(std::int64_t(std::stoll(std::string(number + 2)))), Value(number), Value(date), Value(7), Value(1),
                        Value(1 + i % 3), Value(2), Value(double(i % 997) * 3.5), Value("赵六"), Value("SYS"), Value(i % 2)});
    }
    wire::ApplyRequest apply;
    apply.logs.push_back(insertLog("pCgshzb", columns, rows));
    conn.applyUpdates(apply);

    const QString sql = qz::client::PurchaseReceiptListSql(
        qz::client::DocumentListWhere(false, true, QDate(2025, 1, 1), QDate(2025, 12, 31), {}, 1));
    std::vector<double> openMs, allMs;
    int openTrips = 0, allTrips = 0, shown = 0;
    for (int run = 0; run < runs; ++run) {
        qz::client::ClientDataSet list(QStringLiteral("Cgshzb"));
        list.setConnection(&conn);
        list.providerName = QStringLiteral("pCgshzb");
        list.packetRecords = qz::client::kDataPacketRecords;
        list.commandText = sql;
        auto t = Clock::now();
        list.open();
        openMs.push_back(msSince(t));
        openTrips = 1;
        int trips = 0;
        while (!list.allFetched()) {
            list.fetchMore();
            ++trips;
        }
        allMs.push_back(msSince(t));
        allTrips = openTrips + trips;
        shown = list.recordCount();
    }
    std::printf("receipt list (TfrmPurInWork's query, one year), %d receipts, median of %d runs\n", shown, runs);
    std::printf("  open, first packet of %d rows       %8.2f ms   %d round trip(s)\n", qz::client::kDataPacketRecords,
                median(openMs), openTrips);
    std::printf("  every row fetched                   %8.2f ms   %d round trip(s)\n", median(allMs), allTrips);
}

}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 200;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 20;
    qz::bench::BenchServer server("qz-bench-documents");
    auto conn = server.login();
    for (const char* t : {"HP", "CK", "GYS"}) exec(*conn, std::string("delete from ") + t);
    exec(*conn, "insert into CK(ID,MC) values (1,'一号仓')");
    exec(*conn, "insert into GYS(ID,BH,MC) values (7,'G7','供应商')");
    for (int g = 1; g <= 50; ++g)
        exec(*conn, "insert into HP(ID,BH,PM,HPHSFSID) values (" + std::to_string(g) + ",'" + std::to_string(1000 + g) + "','货品',1)");

    const std::vector<std::string> lineColumns{"HH", "RQ", "CKID", "HPID", "SL", "DJ", "NSL", "NZK", "BZ", "RECID"};
    std::vector<std::vector<Value>> lineRows;
    for (int i = 1; i <= lines; ++i)
        lineRows.push_back({Value(i), Value("2026-12-05"), Value(1), Value(1 + i % 50), Value(double(i % 9 + 1)),
                            Value(double(i % 97) + 0.5), Value(17.0), Value(1.0), Value("备注" + std::to_string(i)),
                            Value("20261205101010_" + std::to_string(i))});
    const wire::ChangeLog lineLog = insertLog("pCgsh", lineColumns, lineRows);
    const wire::ChangeLog header =
        insertLog("pCgshzb", {"DJBH", "RQ", "GYSID", "CKID", "CGLX", "FPLX", "YWY", "JE", "CZY"},
                  {{Value("新单"), Value("2026-12-05"), Value(7), Value(1), Value(2), Value(1), Value("张三"), Value(0.0), Value("SYS")}});

    Calls calls{*conn};
    std::vector<double> saveMs, auditMs, unauditMs;
    int saveCalls = 0, auditCalls = 0, unauditCalls = 0;
    for (int run = 0; run < runs; ++run) {
        int before = calls.count;
        auto t = Clock::now();
        const auto saved = calls.document("SaveDocument", {Value("CGSHZB"), Value("CS"), Value(false), wire::encodeChangeLog(header),
                                                           wire::encodeChangeLog(lineLog)});
        saveMs.push_back(msSince(t));
        saveCalls = calls.count - before;

        before = calls.count;
        t = Clock::now();
        calls.document("AuditDocument", {Value("CGSHZB"), Value(saved.id), Value(0)});
        auditMs.push_back(msSince(t));
        auditCalls = calls.count - before;

        before = calls.count;
        t = Clock::now();
        calls.document("UnauditDocument", {Value("CGSHZB"), Value(saved.id), Value(1)});
        unauditMs.push_back(msSince(t));
        unauditCalls = calls.count - before;
    }
    std::printf("document methods, purchase receipt of %d lines, median of %d runs\n", lines, runs);
    std::printf("  save (new, number and keys drawn)   %8.2f ms   %d round trip(s)\n", median(saveMs), saveCalls);
    std::printf("  audit with posting of %d rows      %8.2f ms   %d round trip(s)\n", lines, median(auditMs), auditCalls);
    std::printf("  unaudit (ledger rows removed)       %8.2f ms   %d round trip(s)\n", median(unauditMs), unauditCalls);
    benchReceiptList(*conn, argc > 3 ? std::atoi(argv[3]) : 10000, runs);
    return 0;
}
