// One transaction of many document lines on both engines, as a restore, an import or a clearing
// of data writes them: a purchase receipt's header and n lines inserted in one transaction, then
// all deleted in another. Per engine and n: the inserts, the commit, the delete with its commit;
// the commit of the most lines against the fewest shows whether the commit grows with its lines
// (linear: as many times as the lines, 8x for 2,000 -> 16,000) or faster.
// usage: bench_many_lines [line counts, default 2000,4000,8000,16000]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "server/db/Database.h"
#include "server/db/LinkConfig.h"
#include "server/schema/GoodsDaySums.h"
#include "server/schema/PgTemplate.h"
#include "server/schema/Template.h"
#include "support/PostgresCluster.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::Value;
using qz::bench::msSince;

struct Figures {
    double insertMs = 0, commitMs = 0, deleteMs = 0;
};

Figures manyLines(qz::db::Database& db, int lines) {
    Figures f;
    auto begin = Clock::now();
    db.begin();
    db.execute("insert into CGSHZB(ID,DJBH,RQ,CKID,uFlag) values (1,'CS2026120001',#2026-12-05#,1,0)");
    for (int i = 1; i <= lines; ++i)
        db.execute("insert into CGSH(RECID,ZBID,HH,RQ,CKID,HPID,SL,DJ,NZK,NSL) values (?,1,?,#2026-12-05#,1,?,?,2.5,1,13)",
                   {Value("1_" + std::to_string(i)), Value(std::int64_t(i)), Value(std::int64_t(1 + i % 500)), Value(double(i % 7 + 1))});
    f.insertMs = msSince(begin);
    begin = Clock::now();
    db.commit();
    f.commitMs = msSince(begin);
    begin = Clock::now();
    db.begin();
    db.execute("delete from CGSH where ZBID=1");
    db.execute("delete from CGSHZB where ID=1");
    db.commit();
    f.deleteMs = msSince(begin);
    if (db.query("select count(*) from GoodsDaySums").rows.at(0).at(0).asInteger() != 0)
        throw std::runtime_error("day sums left behind by deleted lines");
    return f;
}

void table(const char* engine, qz::db::Database& db, const std::vector<int>& lineCounts) {
    qz::schema::ensureGoodsDaySums(db);
    manyLines(db, 100);  // warm-up
    std::printf("\n%s\n%8s %12s %12s %18s\n", engine, "lines", "inserts", "commit", "delete + commit");
    std::vector<Figures> all;
    for (int n : lineCounts) {
        all.push_back(manyLines(db, n));
        std::printf("%8d %9.0f ms %9.0f ms %15.0f ms\n", n, all.back().insertMs, all.back().commitMs, all.back().deleteMs);
        std::fflush(stdout);
    }
    if (all.size() > 1)
        std::printf("%d -> %d lines (%.0fx): commit %.1fx, delete %.1fx\n", lineCounts.front(), lineCounts.back(),
                    double(lineCounts.back()) / lineCounts.front(), all.back().commitMs / std::max(0.01, all.front().commitMs),
                    all.back().deleteMs / std::max(0.01, all.front().deleteMs));
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<int> lineCounts = qz::bench::countsOf(argc > 1 ? argv[1] : "2000,4000,8000,16000");
    try {
        qz::bench::printPromises();
        const auto dir = qz::bench::makeTempDir("qzbench-lines");
        {
            const std::string file = (dir / "QzData.mdb").string();
            qz::schema::createAccountSet(file);
            qz::db::Database local(file);
            table("SQLite", local, lineCounts);
        }
        std::filesystem::remove_all(dir);
        qz::testing::PostgresCluster cluster;
        if (!cluster.up() || !cluster.createDatabase("qzlines")) {
            std::printf("PostgreSQL figures skipped: %s\n", cluster.why().c_str());
            return 0;
        }
        qz::db::Database pg(qz::bench::clusterParts(cluster, "qzlines"), 600);
        qz::schema::createPgAccountSet(pg);
        table("PostgreSQL", pg, lineCounts);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_many_lines: %s\n", e.what());
        return 1;
    }
    return 0;
}
