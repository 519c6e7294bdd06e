// The data grid over results of 10,000, 100,000 and 1,000,000 rows from a server running in this
// process, under Qt's offscreen platform:
//   1. time to first paint: the grid takes a fetched dataset (columns, footers with a sum and a
//      count) and paints its first frame;
//   2. a paint at the end of the rows, to show that painting does not grow with the row count;
//   3. sort by a text column through a title click (ascending, then descending), painted;
//   4. footer update: one amount changed and posted, the footer totals computed again;
//   5. the dataset's own sort by that column, without the grid, for comparison.
// Prints medians per size.
#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/GridUtils.h"
#include "common/RemoteConnection.h"
#include "server/db/Database.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::msSince;
using qz::bench::median;
using qz::bench::BenchServer;
using qz::client::ClientDataSet;
using qz::client::ColumnFooter;
using qz::client::DBGrid;
using qz::client::FooterValueType;
namespace wire = qz::wire;

constexpr int kSizes[] = {10'000, 100'000, 1'000'000};
constexpr int kRepetitions = 5;

void prepare(BenchServer& s, int rows) {
    auto c = s.login();
    c->execute(wire::ExecuteRequest{
        "pTmp", "create table GridRows (ID integer primary key, Code varchar(20), Name varchar(50), Qty double, "
                "Amount currency, RQ datetime)", {}});
    qz::db::Database local(s.file().string());
    local.executeNative(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) + ") "
        "INSERT INTO GridRows(ID, Code, Name, Qty, Amount, RQ) "
        "SELECT i, printf('HP%07d', i), '商品' || ((i * 7919) % 1000003) || '号', (i % 50) + 1, "
        "((i % 50) + 1) * (((i * 37) % 9900 + 100) / 100.0), date('2023-01-01', '+' || (i % 730) || ' days') FROM n");
}

std::unique_ptr<ClientDataSet> openRows(wire::RemoteConnection& c, int rows) {
    auto ds = std::make_unique<ClientDataSet>("cdsGrid");
    ds->setConnection(&c);
    ds->providerName = "pTmp";
    ds->commandText = QString("select * from GridRows where ID <= %1").arg(rows);
    ds->packetRecords = 2'000;
    ds->open();
    ds->fetchAll();
    return ds;
}

void setUpGrid(DBGrid& grid, ClientDataSet& ds) {
    grid.resize(1000, 600);
    grid.setFooterRowCount(1);
    grid.setSumListActive(true);
    grid.onTitleClick = qz::client::SortGridByColumn;
    grid.setDataSet(&ds);
    grid.addColumn("Code", "编号", 90).setFooter({FooterValueType::StaticText, {}, "合计", {}, {}});
    grid.addColumn("Name", "品名", 200).setFooter({FooterValueType::Count, {}, {}, {}, {}});
    grid.addColumn("Qty", "数量", 80).setFooter({FooterValueType::Sum, {}, {}, "#,0.###", {}});
    grid.addColumn("Amount", "金额|本期", 100).setFooter({FooterValueType::Sum, {}, {}, "#,0.00", {}});
    grid.addColumn("RQ", "日期", 90);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        BenchServer server("qzbench-grid");
        prepare(server, kSizes[std::size(kSizes) - 1]);
        auto c = server.login();
        std::printf("%10s %14s %14s %12s %12s %14s %14s\n", "rows", "first paint", "paint at end", "sort asc", "sort desc",
                    "footer update", "dataset sort");
        for (int rows : kSizes) {
            auto ds = openRows(*c, rows);
            std::vector<double> first, end, asc, desc, footer, dataSetSort;
            for (int i = 0; i < kRepetitions; ++i) {
                ds->setIndexName({});
                ds->setIndexFieldNames({});
                ds->first();
                DBGrid grid;
                auto begin = Clock::now();
                setUpGrid(grid, *ds);
                grid.show();
                grid.footerText(0, 3);  // the totals the first frame shows
                QPixmap frame = grid.grab();
                first.push_back(msSince(begin));

                begin = Clock::now();
                grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
                frame = grid.grab();
                end.push_back(msSince(begin));

                QHeaderView* h = grid.horizontalHeader();
                begin = Clock::now();
                emit h->sectionClicked(1);
                frame = grid.grab();
                asc.push_back(msSince(begin));
                begin = Clock::now();
                emit h->sectionClicked(1);
                frame = grid.grab();
                desc.push_back(msSince(begin));

                ds->setIndexName({});
                ds->setIndexFieldNames({});
                begin = Clock::now();
                ds->setIndexFieldNames("Name");
                dataSetSort.push_back(msSince(begin));

                ds->first();
                ds->edit();
                ds->fieldByName("Amount").setAsFloat(12345.67 + i);
                ds->post();
                begin = Clock::now();
                const QString total = grid.footerText(0, 3);
                footer.push_back(msSince(begin));
                if (total.isEmpty()) std::printf("WARNING: no footer total\n");
                ds->cancelUpdates();
            }
            std::printf("%10d %11.1f ms %11.2f ms %9.1f ms %9.1f ms %11.2f ms %11.1f ms\n", rows, median(first),
                        median(end), median(asc), median(desc), median(footer), median(dataSetSort));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_grid: %s\n", e.what());
        return 1;
    }
    return 0;
}
