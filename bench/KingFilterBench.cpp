// The universal filter over a local dataset of 10,000, 100,000 and 1,000,000 rows:
//   1. filter by a text condition and a number condition linked by "并且" (every row tested);
//   2. filter by a date range on a date field;
//   3. the value list of a text field, capped at 500 ms as in the dialog.
// Prints medians per size.
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/GridFieldChoices.h"
#include "client/ui/KingFilterCondition.h"
#include "client/ui/KingFilterModel.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::median;
using qz::bench::msSince;
using namespace qz::client;

constexpr int kSizes[] = {10'000, 100'000, 1'000'000};
constexpr int kRepetitions = 5;

// Appends rows with controls disabled. MC is "商品N号" with N = (i * 7919) % 1000003, so i = 1 gives
// 商品7919号. SL runs 1 to 50, JE 0 to 98.99, and RQ is the date serial 45000 + i % 730. The change
// log is merged before filtering starts.
void fill(ClientDataSet& ds, int rows) {
    ds.addField("MC", qz::FieldKind::String, 50);
    ds.addField("SL", qz::FieldKind::Integer);
    ds.addField("JE", qz::FieldKind::Float);
    ds.addField("RQ", qz::FieldKind::Date);
    ds.createDataSet();
    ds.disableControls();
    // Fields are looked up by name once, not once per row.
    Field& mc = ds.fieldByName("MC");
    Field& sl = ds.fieldByName("SL");
    Field& je = ds.fieldByName("JE");
    Field& rq = ds.fieldByName("RQ");
    for (int i = 1; i <= rows; ++i) {
        ds.append();
        mc.setAsString(QStringLiteral("商品%1号").arg((i * 7919) % 1000003));
        sl.setAsInteger(i % 50 + 1);
        je.setAsFloat((i % 9900) / 100.0);
        rq.setValue(qz::Value(qz::DateTime{45000.0 + i % 730}));
        ds.post();
    }
    ds.mergeChangeLog();
    ds.enableControls();
}

// Applies an empty filter before each timed run, so every run filters the full set. passed keeps
// the visible count of the final run.
double timeFilter(ClientDataSet& ds, const QStringList& lines, int& passed) {
    std::vector<double> times;
    for (int r = 0; r < kRepetitions; ++r) {
        ApplyKingFilter(ds, {});
        const auto begin = Clock::now();
        ApplyKingFilter(ds, lines);
        times.push_back(msSince(begin));
        passed = ds.visibleRowCount();
    }
    return median(times);
}

}  // namespace

int main(int argc, char** argv) {
    // Offscreen is used only when the environment has not already chosen a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("%10s %14s %10s %14s %10s %16s %8s\n", "rows", "text+number ms", "passed", "date range ms", "passed",
                "value list ms", "values");
    for (int rows : kSizes) {
        ClientDataSet ds(QStringLiteral("cdsBench"));
        fill(ds, rows);
        BindKingFilter(ds);
        int textPassed = 0, datePassed = 0;
        const double text = timeFilter(ds, {QStringLiteral("0;MC;10;99"), QStringLiteral("0;SL;3;25")}, textPassed);
        const double dates = timeFilter(ds, {QStringLiteral("0;RQ;3;2023-03-01"), QStringLiteral("0;RQ;5;2023-06-30")}, datePassed);
        ApplyKingFilter(ds, {QStringLiteral("0;SL;0;1")});
        std::vector<double> listTimes;
        int values = 0;
        for (int r = 0; r < kRepetitions; ++r) {
            const auto begin = Clock::now();
            KingFilterModel model(ds, gridFieldChoices(nullptr, &ds));  // chooses MC: the value list
            listTimes.push_back(msSince(begin));
            values = int(model.values().size());
        }
        std::printf("%10d %14.1f %10d %14.1f %10d %16.1f %8d\n", rows, text, textPassed, dates, datePassed,
                    median(listTimes), values);
        // Removes the filter and the stored conditions, so the next size starts without them.
        ApplyKingFilter(ds, {});
        FilterConditionStore::clear();
    }
    return 0;
}
