// Many clerks at once, on SQLite and on PostgreSQL side by side (one server in this process, a
// throw-away PostgreSQL cluster on loopback). Each writer has its own connection and loops the
// cycle: save a 3-line credit receipt, audit it, save a payment of 10 on it, audit the payment
// (4 server calls). The receipts name two goods (lines in the order 2, 1, 2), then one goods (all
// clerks' lines meet on the same goods and day). Per engine and number of writers: cycles/s, the
// save's 95th percentile, the failed calls, and on SQLite the log's (WAL) peak. Then the same with earlier documents of each
// type in the set (receipts and payments of the year before, with their lines), and a 200-row
// list read: wall time and the process's CPU per read less the reading thread's own. Beside the
// receipts, a first-in-first-out mix: each cycle saves and audits a 3-line receipt of a FIFO goods
// (two goods, by writer) and a requisition of most of it, and every fourth cycle unaudits that
// requisition and audits it again; the earlier documents bring each FIFO goods its layers of the
// year before, every one drawn. Any failed call makes the exit status 2.
//
// usage: bench_capacity [seconds per run, default 5] [writers, default 1,8,32,128; "-" none]
//                       [earlier documents, default 100000; 0 skips]
// QZ_CAPACITY_LOG=1 prints the statements of one cycle per engine; QZ_CAPACITY_WAITS=1 prints what
// the PostgreSQL backends wait for in the middle of each run; QZ_CAPACITY_PG_SETTINGS adds server
// settings ("-c name=value ...") to the cluster (durable by default: "-c fsync=off ..." compares
// with an unsynced one). QZ_BENCH_PORTS=first-last takes the ports of the server and the cluster
// from that range.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "common/DocumentReply.h"
#include "common/PasswordHash.h"
#include <libpq-fe.h>

#include "server/db/LinkConfig.h"
#include "server/db/PgLink.h"
#include "server/schema/PgTemplate.h"
#include "support/PostgresCluster.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::Value;
using qz::bench::msSince;
namespace wire = qz::wire;
using Fields = std::vector<std::pair<std::string, Value>>;

constexpr const char* kDate = "2026-12-05";
constexpr int kListReads = 200;

wire::ChangeLog insertLog(const std::string& provider, const std::vector<Fields>& rows) {
    wire::ChangeLog log;
    log.provider = provider;
    for (const auto& f : rows.front()) {
        wire::ColumnMeta meta;
        meta.name = f.first;
        log.columns.push_back(meta);
    }
    for (const auto& fields : rows) {
        wire::ChangeRow row{wire::UpdateKind::Insert, {}, {}};
        for (const auto& f : fields) row.newValues.emplace_back(f.second);
        log.rows.push_back(std::move(row));
    }
    return log;
}

wire::DocumentReply save(wire::RemoteConnection& c, const char* table, const wire::ChangeLog& header,
                         const wire::ChangeLog& lines) {
    return wire::decodeDocumentReply(c.call("SaveDocument", {Value(table), Value(""), Value(false),
                                                             wire::encodeChangeLog(header), wire::encodeChangeLog(lines)})
                                         .result);
}

wire::DocumentReply audit(wire::RemoteConnection& c, const char* table, std::int64_t id) {
    return wire::decodeDocumentReply(c.call("AuditDocument", {Value(table), Value(id), Value(0)}).result);
}

struct Engine {
    const char* name;
    int dbType;  // ConnectAct's database type: 0 SQLite, 1 the server's PostgreSQL link
};

std::unique_ptr<wire::RemoteConnection> connect(qz::bench::BenchServer& server, const Engine& e) {
    auto c = std::make_unique<wire::RemoteConnection>();
    c->setHost("127.0.0.1");
    c->setPort(server.port());
    c->open();
    if (c->call("ConnectAct", {Value(e.dbType), Value(""), Value("001"), Value(""), Value("")}).result.asInteger() != 0 ||
        c->call("Login", {Value("sys"), Value("")}).result.asInteger() <= 0)
        throw std::runtime_error(std::string("the account set did not open on ") + e.name);
    return c;
}

void masterData(wire::RemoteConnection& c) {
    wire::BatchRequest b{"pTmp", {}};
    for (const char* t : {"HP", "CK", "GYS", "SFKFS", "ZH"}) b.statements.push_back(std::string("delete from ") + t);
    for (const char* s : {"insert into HP(ID,BH,PM,HPHSFSID) values (1,'001','甲',1)",
                          "insert into HP(ID,BH,PM,HPHSFSID) values (2,'002','乙',1)",
                          "insert into HP(ID,BH,PM,HPHSFSID) values (3,'003','丙',2)",
                          "insert into HP(ID,BH,PM,HPHSFSID) values (4,'004','丁',2)",
                          "insert into CK(ID,MC) values (1,'一号仓')", "insert into GYS(ID,BH,MC) values (7,'G7','供应商')",
                          "insert into SFKFS(ID,MC) values (1,'现金')", "insert into ZH(ID,MC) values (1,'现金')"})
        b.statements.push_back(s);
    const auto r = c.executeBatch(b);
    if (r.failedIndex >= 0) throw std::runtime_error("master data: " + r.message);
}

const qz::db::ConnectionParts* gParts = nullptr;  // the PostgreSQL set, for QZ_CAPACITY_WAITS

struct Outcome {
    double cyclesPerSecond = 0, saveP95Ms = 0, walPeakMb = 0;
    long failures = 0;
    std::string firstFailure;
};

// One writer's loop until `end`, at least one cycle; the receipts name `goods` goods (1 or 2).
void cycles(wire::RemoteConnection& c, int goods, Clock::time_point end, std::vector<double>& saveMs, long& done, long& failed,
            std::string& why) {
    std::vector<Fields> lines;
    for (int i = 1; i <= 3; ++i)
        lines.push_back({{"HH", Value(i)}, {"RQ", Value(kDate)}, {"CKID", Value(1)}, {"HPID", Value(1 + i % goods)},
                         {"SL", Value(double(10 + i))}, {"DJ", Value(2.0)}, {"RECID", Value("client")}});
    const wire::ChangeLog receiptLines = insertLog("pCgsh", lines);
    const wire::ChangeLog receipt = insertLog("pCgshzb", {{{"DJBH", Value("新单")}, {"RQ", Value(kDate)}, {"GYSID", Value(7)},
                                                           {"CKID", Value(1)}, {"CGLX", Value(2)}, {"FPLX", Value(1)},
                                                           {"YWY", Value("张三")}, {"JE", Value(72.0)}}});
    const wire::ChangeLog payment =
        insertLog("pCgfkzb", {{{"DJBH", Value("新单")}, {"RQ", Value(kDate)}, {"GYSID", Value(7)}, {"FKLX", Value(1)},
                               {"SFKFSID", Value(1)}, {"ZHID", Value(1)}, {"SYJY", Value(0)}, {"JE", Value(10.0)}}});
    auto fail = [&](const wire::DocumentReply& r) {
        if (r.ok) return false;
        if (failed++ == 0) why = r.message;
        return true;
    };
    do {
        const auto begin = Clock::now();
        const auto saved = save(c, "CGSHZB", receipt, receiptLines);
        saveMs.push_back(msSince(begin));
        if (fail(saved) || fail(audit(c, "CGSHZB", saved.id))) continue;
        const auto paid = save(c, "CGFKZB", payment,
                               insertLog("pCgfk", {{{"HH", Value(1)}, {"RQ", Value(kDate)}, {"DDID", Value(saved.id)},
                                                    {"JE", Value(10.0)}, {"RECID", Value("client")}}}));
        if (fail(paid) || fail(audit(c, "CGFKZB", paid.id))) continue;
        ++done;
    } while (Clock::now() < end);
}

// One writer's loop of the FIFO mix until `end`, at least one cycle: a receipt of 36 units of the
// FIFO goods `goods`, a requisition of 30, and every fourth cycle the requisition unaudited and
// audited again.
void fifoCycles(wire::RemoteConnection& c, int goods, Clock::time_point end, std::vector<double>& saveMs, long& done, long& failed,
                std::string& why) {
    std::vector<Fields> lines;
    for (int i = 1; i <= 3; ++i)
        lines.push_back({{"HH", Value(i)}, {"RQ", Value(kDate)}, {"CKID", Value(1)}, {"HPID", Value(goods)},
                         {"SL", Value(double(10 + i))}, {"DJ", Value(2.0 + i)}, {"RECID", Value("client")}});
    const wire::ChangeLog receiptLines = insertLog("pCgsh", lines);
    const wire::ChangeLog receipt = insertLog("pCgshzb", {{{"DJBH", Value("新单")}, {"RQ", Value(kDate)}, {"GYSID", Value(7)},
                                                           {"CKID", Value(1)}, {"CGLX", Value(2)}, {"FPLX", Value(1)}, {"YWY", Value("张三")}, {"JE", Value(0.0)}}});
    const wire::ChangeLog requisition =
        insertLog("pLlzb", {{{"DJBH", Value("新单")}, {"RQ", Value(kDate)}, {"CKID", Value(1)}, {"JSR", Value("张三")}, {"JE", Value(0.0)}}});
    const wire::ChangeLog requisitionLines =
        insertLog("pLl", {{{"HH", Value(1)}, {"RQ", Value(kDate)}, {"CKID", Value(1)}, {"HPID", Value(goods)}, {"SL", Value(30.0)},
                           {"DJ", Value(0.0)}, {"RECID", Value("client")}}});
    auto fail = [&](const wire::DocumentReply& r) {
        if (r.ok) return false;
        if (failed++ == 0) why = r.message;
        return true;
    };
    long n = 0;
    do {
        const auto begin = Clock::now();
        const auto saved = save(c, "CGSHZB", receipt, receiptLines);
        saveMs.push_back(msSince(begin));
        if (fail(saved) || fail(audit(c, "CGSHZB", saved.id))) continue;
        const auto issue = save(c, "LLZB", requisition, requisitionLines);
        if (fail(issue) || fail(audit(c, "LLZB", issue.id))) continue;
        if (++n % 4 == 0) {
            const auto off = wire::decodeDocumentReply(c.call("UnauditDocument", {Value("LLZB"), Value(issue.id), Value(1)}).result);
            if (fail(off) || fail(audit(c, "LLZB", issue.id))) continue;
        }
        ++done;
    } while (Clock::now() < end);
}

std::uintmax_t walBytes(const std::filesystem::path& db) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(db.string() + "-wal", ec);
    return ec ? 0 : n;
}

// goods 0: the FIFO mix (fifoCycles), its goods 3 and 4 by writer; else the receipts of `goods` goods.
Outcome run(qz::bench::BenchServer& server, const Engine& e, int writers, int goods, double seconds) {
    const auto loop = [goods](wire::RemoteConnection& c, std::size_t writer, Clock::time_point end, std::vector<double>& ms, long& d,
                              long& f, std::string& w) {
        if (goods == 0) fifoCycles(c, 3 + int(writer % 2), end, ms, d, f, w);
        else cycles(c, goods, end, ms, d, f, w);
    };
    std::vector<std::unique_ptr<wire::RemoteConnection>> conns;
    for (int i = 0; i < writers; ++i) conns.push_back(connect(server, e));
    const auto n = std::size_t(writers);
    std::vector<std::vector<double>> saveMs(n);
    std::vector<long> done(n), failed(n);
    std::vector<std::string> why(n);
    // Each connection's first cycle (reading the schema, preparing statements) is not measured;
    // its failures count.
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<double> ms;
        long d = 0;
        loop(*conns[i], i, Clock::now(), ms, d, failed[i], why[i]);
    }
    std::atomic<bool> running{true};
    std::uintmax_t walPeak = 0;
    std::thread watch([&] {
        while (running) {
            if (e.dbType == 0) walPeak = std::max(walPeak, walBytes(server.file()));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto begin = Clock::now();
    const auto end = begin + std::chrono::milliseconds(std::int64_t(seconds * 1000));
    std::vector<std::thread> threads;
    for (int i = 0; i < writers; ++i)
        threads.emplace_back([&, i] {
            try {
                loop(*conns[std::size_t(i)], std::size_t(i), end, saveMs[std::size_t(i)], done[std::size_t(i)], failed[std::size_t(i)],
                     why[std::size_t(i)]);
            } catch (const std::exception& ex) {
                ++failed[std::size_t(i)];
                why[std::size_t(i)] = ex.what();
            }
        });
    if (e.dbType == 1 && std::getenv("QZ_CAPACITY_WAITS") && gParts) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::int64_t(seconds * 500)));
        qz::db::PgConnection pg(*gParts, 10);
        for (int k = 0; k < 3; ++k) {
            PGresult* r = PQexec(pg.handle(), "select coalesce(wait_event_type,'-'), coalesce(wait_event,'-'), state, left(query,70), count(*) from pg_stat_activity where datname='qzcapacity' group by 1,2,3,4 order by 5 desc limit 12");
            for (int i = 0; i < PQntuples(r); ++i)
                std::printf("   [%s %s %s] %s x%s\n", PQgetvalue(r, i, 0), PQgetvalue(r, i, 1), PQgetvalue(r, i, 2), PQgetvalue(r, i, 3), PQgetvalue(r, i, 4));
            std::printf("   --\n");
            PQclear(r);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    for (auto& t : threads) t.join();
    const double elapsed = msSince(begin) / 1000;
    running = false;
    watch.join();
    Outcome o;
    std::vector<double> all;
    long total = 0;
    for (int i = 0; i < writers; ++i) {
        all.insert(all.end(), saveMs[std::size_t(i)].begin(), saveMs[std::size_t(i)].end());
        total += done[std::size_t(i)];
        o.failures += failed[std::size_t(i)];
        if (o.firstFailure.empty()) o.firstFailure = why[std::size_t(i)];
    }
    std::sort(all.begin(), all.end());
    o.cyclesPerSecond = double(total) / elapsed;
    o.saveP95Ms = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 95 / 100)];
    o.walPeakMb = double(walPeak) / 1e6;
    return o;
}

// Receipts and payments of 2025 (each month a share, every receipt 3 lines, every payment one
// line settling a receipt), written beside the server in one statement per table.
std::vector<std::string> earlierDocuments(bool pg, int n) {
    const std::string N = std::to_string(n);
    // i -> the month (1..12), the counter in the month, the day; number and ID from them.
    const std::string numbers =
        pg ? "SELECT i, 'P' || '2025' || lpad((1 + i % 12)::text, 2, '0') || lpad((i / 12 + 1)::text, 4, '0') AS b, "
             "'2025-' || lpad((1 + i % 12)::text, 2, '0') || '-' || lpad((1 + (i / 12) % 28)::text, 2, '0') AS d "
             "FROM generate_series(1, " + N + ") AS i"
           : "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < " + N +
                 ") SELECT i, 'P' || '2025' || printf('%02d', 1 + i % 12) || printf('%04d', i / 12 + 1) AS b, "
                 "'2025-' || printf('%02d', 1 + i % 12) || '-' || printf('%02d', 1 + (i / 12) % 28) AS d FROM s";
    const std::string id = pg ? "substr(b, 2)::bigint" : "CAST(substr(b, 2) AS INTEGER)";
    auto number = [&](const char* prefix) { return std::string("'") + prefix + "' || substr(b, 2)"; };
    const std::string hh = pg ? "h" : "h.h";
    const std::string three = pg ? "generate_series(1, 3) AS h" : "(SELECT 1 AS h UNION ALL SELECT 2 UNION ALL SELECT 3) AS h";
    const std::string recid = pg ? "substr(b, 2) || '_' || h" : "substr(b, 2) || '_' || h.h";
    return {
        "INSERT INTO CGSHZB (ID, DJBH, RQ, GYSID, CKID, CGLX, JE, YFJE, uFlag) SELECT " + id + ", " + number("CS") +
            ", d, 7, 1, 2, 66, 10, 1 FROM (" + numbers + ") AS x",
        "INSERT INTO CGSH (RECID, ZBID, HH, RQ, CKID, HPID, SL, DJ, DJBH) SELECT " + recid + ", " + id + ", " + hh +
            ", d, 1, 1, 11, 2, " + number("CS") + " FROM (" + numbers + ") AS x, " + three,
        "INSERT INTO CGFKZB (ID, DJBH, RQ, GYSID, FKLX, SFKFSID, ZHID, JE, YFJE, FKJE, uFlag) SELECT " + id + ", " +
            number("CK") + ", d, 7, 1, 1, 1, 10, 10, 10, 1 FROM (" + numbers + ") AS x",
        "INSERT INTO CGFK (RECID, ZBID, HH, RQ, DDID, JE, DJBH) SELECT substr(b, 2) || '_1', " + id + ", 1, d, " + id +
            ", 10, " + number("CK") + " FROM (" + numbers + ") AS x",
        // Each FIFO goods a layer a day of the year before, each drawn to its end by an issue (whose
        // row, as every row that is no layer, has nothing open: RefSL = SL).
        "INSERT INTO Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CBDJ, JE, CKID, YGID, RefSL) SELECT d, 'CS', 1, " +
            number("FI") + ", 3 + i % 2, 1, 10, 2, 2, 20, 1, 0, 10 FROM (" + numbers + ") AS x",
        "INSERT INTO Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CBDJ, JE, CKID, YGID, RefSL) SELECT d, 'LL', -1, " +
            number("FL") + ", 3 + i % 2, 1, 10, 2, 2, 20, 1, 0, 10 FROM (" + numbers + ") AS x",
        "ANALYZE",
    };
}

// A list of 200 receipts of one day: wall time and CPU time of the process less the reading
// thread's (the server's share, with the transport's) per read.
void listFigures(qz::bench::BenchServer& server, const Engine& e) {
    auto c = connect(server, e);
    const std::string sql = "select top 200 * from CGSHZB where RQ >= #2025-03-04# and RQ <= #2025-03-04#";
    std::size_t rows = c->getRecords(qz::bench::tmpRequest(sql, -1)).rows.size();
    auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    auto own = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    const double cpu0 = cpu(), own0 = own();
    const auto begin = Clock::now();
    for (int i = 0; i < kListReads; ++i) rows = c->getRecords(qz::bench::tmpRequest(sql, -1)).rows.size();
    const double wall = msSince(begin) / kListReads;
    const double serverCpu = ((cpu() - cpu0) - (own() - own0)) / kListReads;
    std::printf("   %-10s list of %zu rows: %.2f ms a read, server CPU %.2f ms a read\n", e.name, rows, wall, serverCpu);
}

double loadAverage() {
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}

// Logins: from a connection's opening to its Login's answer, alone (the median of five) and
// sixteen at once (the slowest), while one clerk is logged in; beside them a direct login to the
// PostgreSQL cluster and the password check every login does (the same work for a right and a
// wrong password).
void loginFigures(qz::bench::BenchServer& server, const std::vector<Engine>& engines) {
    constexpr int kAtOnce = 16;
    auto median = [](const std::function<void()>& login) {
        std::vector<double> ms;
        for (int i = 0; i < 5; ++i) {
            const auto begin = Clock::now();
            login();
            ms.push_back(msSince(begin));
        }
        std::sort(ms.begin(), ms.end());
        return ms[2];
    };
    auto slowestOf = [](const std::function<void()>& login) {
        std::vector<double> ms(kAtOnce);
        std::vector<std::thread> threads;
        for (int i = 0; i < kAtOnce; ++i)
            threads.emplace_back([&, i] {
                const auto begin = Clock::now();
                login();
                ms[std::size_t(i)] = msSince(begin);
            });
        for (auto& t : threads) t.join();
        return *std::max_element(ms.begin(), ms.end());
    };
    std::printf("\nLogins (load average %.1f): alone (median of 5) and %d at once (the slowest)\n", loadAverage(), kAtOnce);
    if (gParts) {
        auto direct = [] { qz::db::PgConnection pg(*gParts, 10); };
        std::printf("   %-22s %7.1f ms  %7.1f ms\n", "PostgreSQL directly", median(direct), slowestOf(direct));
    }
    const std::string hash = qz::hashPassword("");
    auto check = [&] { qz::verifyPassword("", hash); };
    std::printf("   %-22s %7.1f ms  %7.1f ms\n", "password check", median(check), slowestOf(check));
    for (const Engine& e : engines) {
        const auto clerk = connect(server, e);
        auto login = [&] { connect(server, e); };
        std::printf("   %-22s %7.1f ms  %7.1f ms\n", (std::string("server on ") + e.name).c_str(), median(login), slowestOf(login));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const std::vector<int> writers = qz::bench::countsOf(argc > 2 ? argv[2] : "1,8,32,128");
    const int earlier = argc > 3 ? std::atoi(argv[3]) : 100000;
    try {
        const char* extra = std::getenv("QZ_CAPACITY_PG_SETTINGS");
        qz::testing::PostgresCluster cluster(std::string("-c max_connections=300 ") + (extra ? extra : ""));
        std::vector<Engine> engines{{"SQLite", 0}};
        std::string ini;
        qz::db::ConnectionParts parts;
        if (cluster.up() && cluster.createDatabase("qzcapacity")) {
            parts = qz::bench::clusterParts(cluster, "qzcapacity");
            qz::db::Database pg(parts, 10);
            qz::schema::createPgAccountSet(pg);
            ini = "[Connection]\r\nServerName=" + parts.server + "\r\nDatabaseName=" + parts.catalog +
                  "\r\nTrustConnect=0\r\nUserId=" + parts.user + "\r\n";
            engines.push_back({"PostgreSQL", 1});
            gParts = &parts;
            qz::bench::printPromises();
        } else {
            std::printf("PostgreSQL figures skipped: %s\n", cluster.why().c_str());
        }
        qz::bench::BenchServer server("qzbench-capacity", 0, ini + "[Transport]\r\nMaxConnections=0\r\nMaxConnectionsPerHost=0\r\n");
        for (const Engine& e : engines) masterData(*connect(server, e));
        loginFigures(server, engines);

        long failedCalls = 0;
        auto table = [&](const std::string& title, int goods) {
            if (goods == 0)
                std::printf("\n%s, FIFO receipts, requisitions and unaudits (%.0f s a run, load average %.1f at the start)\n",
                            title.c_str(), seconds, loadAverage());
            else
                std::printf("\n%s, receipts of %d goods (%.0f s a run, load average %.1f at the start)\n", title.c_str(), goods,
                            seconds, loadAverage());
            std::printf("%8s", "writers");
            for (const Engine& e : engines) std::printf(" | %10s cycles/s  save p95  failed%s", e.name, e.dbType == 0 ? "  WAL peak" : "");
            std::printf("\n");
            for (int w : writers) {
                std::printf("%8d", w);
                std::string notes;
                for (const Engine& e : engines) {
                    const Outcome o = run(server, e, w, goods, seconds);
                    failedCalls += o.failures;
                    std::printf(" | %19.0f %7.1f ms %7ld", o.cyclesPerSecond, o.saveP95Ms, o.failures);
                    if (e.dbType == 0) std::printf(" %7.1f MB", o.walPeakMb);
                    if (!o.firstFailure.empty()) notes += std::string("  ") + e.name + ": " + o.firstFailure;
                    std::fflush(stdout);
                }
                std::printf("%s\n", notes.c_str());
            }
        };
        if (std::getenv("QZ_CAPACITY_LOG")) {
            std::vector<std::string> lines;
            std::mutex m;
            server.app().context().log().setListener([&](const std::string& l) { std::lock_guard g(m); lines.push_back(l); });
            for (const Engine& e : engines) {
                lines.clear();
                run(server, e, 1, 2, 0.3);
                std::printf("%s: %zu log lines\n", e.name, lines.size());
                for (std::size_t i = 0; i < lines.size() && i < 80; ++i) std::printf("  %s\n", lines[i].substr(0, 160).c_str());
            }
            server.app().context().log().setListener({});
        }
        for (const int goods : {2, 1, 0}) table("Empty account set", goods);
        if (earlier > 0) {
            auto begin = Clock::now();
            {
                qz::db::Database local(server.file().string());
                local.executeNative("BEGIN");
                for (const auto& s : earlierDocuments(false, earlier)) local.executeNative(s);
                local.executeNative("COMMIT");
            }
            if (engines.size() > 1) {
                qz::db::Database pg(parts, 600);
                for (const auto& s : earlierDocuments(true, earlier)) pg.executeNative(s);
            }
            std::printf("\n%d earlier receipts and payments written in %.1f s\n", earlier, msSince(begin) / 1000);
            for (const int goods : {2, 1, 0}) table("With the earlier documents", goods);
            std::printf("\n200-row list of one day (%d reads)\n", kListReads);
            for (const Engine& e : engines) listFigures(server, e);
        }
        if (failedCalls > 0) {
            std::fprintf(stderr, "bench_capacity: %ld failed calls\n", failedCalls);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_capacity: %s\n", e.what());
        return 1;
    }
    return 0;
}
