// Translation time of report statements: the stock balance report (three nested derived
// tables, iif, #dates#, group by) and the sales document header query (switch, the
// "Z inner join K" join form). "Fresh" makes every text new by varying a numeric literal, so
// that the cache never answers; "Cached" translates the same text again and again; "SameShape"
// prepares new texts of a shape the connection knows (the path every statement takes).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "server/db/Database.h"

namespace {

std::string stockLedgerSql(const std::string& cond) {
    return " select M.*, H.BH, H.PM, H.GG,H.DW,H.JJ,TypeName,C.MC as CKMC from (((Inv_ItemList  M left join  HP H "
           "on M.HPID=H.ID) left join Pub_ItemType L on  H.HPLBID=L.ItemType) left join CK C on M.CKID=C.ID)          "
           "left join YG Y on M.YGID=Y.ID  where 1=1 " +
           cond;
}

// The stock balance report for June 2024.
std::string stockBalanceSql(long variant) {
    const std::string start = "2024-06-01";
    auto p1 = [&](const std::string& then) { return "iif(RQ < #" + start + "#," + then + ",0) "; };
    auto p2 = [&](int flag, const std::string& then) {
        return "iif(M.Flag = " + std::to_string(flag) + " and RQ >= #" + start + "#," + then + ",0) ";
    };
    auto isNull = [](const std::string& x) { return "iif(isnull(" + x + "),0," + x + ")"; };
    const std::string cond = " and RQ <= #2024-06-30# and M.HH > -" + std::to_string(variant);
    const std::string inner =
        " select HPID,BH, PM, GG,DW,TypeName, sum(" + p1("SL * Flag  ") + ") as QCJCSL,  sum(" +
        p1("SL * JJ*Flag  ") + ") as QCJCJE,  sum(" + p2(1, "SL  ") + ") as BQSRSL,  sum(" +
        p2(1, "SL * CBDJ*NZK*(1+NSL/100)  ") + ") as BQSRJE,  sum(" + p2(-1, "SL  ") + ") as BQFCSL,  sum(" +
        p2(-1, "SL * CBDJ*NZK*(1+NSL/100)") + ") as BQFCJE,  0.00 as SLD ,  0.00 as JED  from (" +
        stockLedgerSql(cond) + ") M group by HPID,BH, PM, GG,DW,TypeName ";
    const std::string middle = " select BH, PM, GG,DW,TypeName, " + isNull("J.QCJCSL") + "as SLA, " +
                               isNull("J.QCJCJE") + "as JEA, " + isNull("J.BQSRSL") + "as SLB, " +
                               isNull("J.BQSRJE") + "as JEB, " + isNull("J.BQFCSL") + "as SLC, " +
                               isNull("J.BQFCJE") + "as JEC  from (" + inner + ") J";
    return " select BH, PM, GG,DW,TypeName,SLA,JEA,SLB,JEB,SLC,JEC,(SLA+SLB-SLC) as SLD," + isNull("JEA") + "+" +
           isNull("JEB") + "-" + isNull("JEC") + " as JED  from (" + middle +
           ") H  where SLA <> 0 or SLB <> 0 or SLC <> 0  order by H.BH";
}

// The header of a sales delivery, as the report drill-down opens it.
std::string salesHeaderSql(long variant) {
    return "select Z.*, iif(XSLX=1, JE, YSJE) as YSJE1, JE - YSJE1 as MSJE, switch(XSLX=1,'现款', XSLX=2,'挂帐') as "
           "aXSLX, switch(FPLX=1,'收据', FPLX=2,'普通发票',FPLX=3,'增值税发票') as aFPLX, K.BH as aKHBH, K.MC as "
           "aKHMC, K.PriceLevel,C.MC as aCKMC, S.MC as aSFKFSMC, H.MC as aZHMC from XSKDZB Z,KH K,CK C, SFKFS S, ZH "
           "H, Z inner join K on Z.KHID = K.ID, Z inner join C on Z.CKID = C.ID, Z left join S on Z.SFKFSID = S.ID, "
           "Z left join H on Z.ZHID = H.ID where Z.ID = " +
           std::to_string(variant) + " order by Z.DJBH";
}

struct Fixture {
    qz::bench::TempAccountSet set;
    qz::db::Database db{set.file()};
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

long nextVariant() {
    static long n = 1000;
    return ++n;
}

template <std::string (*Build)(long)>
void fresh(benchmark::State& state) {
    auto& db = fixture().db;
    std::vector<std::string> texts;
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i) texts.push_back(Build(nextVariant()));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(db.translate(texts[i++]));
    state.SetLabel(std::to_string(texts.front().size()) + " bytes");
}

template <std::string (*Build)(long)>
void cached(benchmark::State& state) {
    auto& db = fixture().db;
    const std::string sql = Build(7);
    db.translate(sql);
    for (auto _ : state) benchmark::DoNotOptimize(db.translate(sql));
}

// New texts of a shape already known, as a statement runs them: the lexer lifts the literals
// and the translation of the shape answers (Database::describe: translated, prepared, not run).
template <std::string (*Build)(long)>
void sameShape(benchmark::State& state) {
    auto& db = fixture().db;
    db.describe(Build(7));
    std::vector<std::string> texts;
    for (benchmark::IterationCount i = 0; i < state.max_iterations; ++i) texts.push_back(Build(nextVariant()));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(db.describe(texts[i++]));
}

// Fixed iteration counts keep the cache of the fresh runs small.
BENCHMARK(fresh<stockBalanceSql>)->Name("StockBalance/Fresh")->Iterations(400)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(cached<stockBalanceSql>)->Name("StockBalance/Cached")->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(fresh<salesHeaderSql>)->Name("SalesHeader/Fresh")->Iterations(400)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(cached<salesHeaderSql>)->Name("SalesHeader/Cached")->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(sameShape<stockBalanceSql>)->Name("StockBalance/SameShape")->Iterations(400)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(sameShape<salesHeaderSql>)->Name("SalesHeader/SameShape")->Iterations(400)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
