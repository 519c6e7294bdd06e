// The goods picker "选择货品" over an account set of 10,000 and 100,000 goods with 1,000,000 stock
// ledger rows, against a server in this process, under Qt's offscreen platform:
//   1. picker open: the window built and shown (server date, category tree, the first packet of
//      goods, the stock of the first goods) and its first frame painted;
//   2. prefix search: a code prefix typed and 查找 pressed, the matches and their first goods'
//      stock painted;
//   3. category filter: a click on a category with children, painted;
//   4. stock: the stock panel of one goods (the query a row change runs), and a walk over all
//      100 matches of a search, one stock query per row;
//   5. scrolling: the grid scrolled to the end of the fetched rows (the next packet comes in).
// Prints medians per size; the indexes the picker needs are in server/schema/QzData.sql.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/business/masterdata/SelectItem.h"
#include "client/business/masterdata/SelectItemSql.h"
#include "client/core/ScopeSql.h"
#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/stDBTree.h"
#include "server/db/Database.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::BenchServer;
using qz::bench::median;
using qz::bench::msSince;
using namespace qz::client;

constexpr int kSizes[] = {10'000, 100'000};
constexpr int kLedgerRows = 1'000'000;
constexpr int kRepetitions = 7;

// 10 top categories with 20 sub-categories each; goods in the sub-categories; the ledger spread
// over the goods, five warehouses and two years.
void prepare(BenchServer& s, int goods) {
    qz::db::Database local(s.file().string());
    local.executeNative("BEGIN");
    for (int k = 2; k <= 5; ++k)
        local.executeNative("INSERT INTO CK (ID, XH, MC, BMID) VALUES (" + std::to_string(k) + ", " + std::to_string(k) +
                            ", '仓库" + std::to_string(k) + "', 1)");
    local.executeNative(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 210) "
        "INSERT INTO Pub_ItemType (ItemType, TypeName, ParentCode) "
        "SELECT i, CASE WHEN i <= 10 THEN '大类' || i ELSE '小类' || i END, CASE WHEN i <= 10 THEN 0 ELSE 1 + (i % 10) END FROM n");
    local.executeNative(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(goods) + ") "
        "INSERT INTO HP (ID, BH, PM, ZJM, GG, DW, HPLBID, ZT, IsMaterial, IsProduct, SX, XX) "
        "SELECT i, printf('HP%06d', i), '商品' || ((i * 7919) % 1000003) || '号', printf('SP%06d', i), "
        "'规格' || (i % 37), '个', 11 + (i % 200), (i % 50) = 0, (i % 2) = 0, (i % 3) = 0, 10, 1000 FROM n");
    local.executeNative(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kLedgerRows) + ") "
        "INSERT INTO Inv_ItemList (RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, CKID) "
        "SELECT date('2025-01-01', '+' || (i % 700) || ' days'), 'CS', CASE WHEN i % 4 = 0 THEN -1 ELSE 1 END, "
        "printf('CS%010d', i / 5), 1 + ((i * 7919) % " + std::to_string(goods) + "), 1 + i % 5, 1 + i % 20, 9.5, "
        "1 + (i % 5) FROM n");
    local.executeNative("COMMIT");
}

std::filesystem::path clientHome(std::uint16_t port) {
    const auto home = qz::bench::makeTempDir("qzbench-picker-client");
    std::ofstream(home / "SysConfig.ini") << "[login]\r\nport=" << port << "\r\n";
    return home;
}

void paint(QWidget& w) { QPixmap frame = w.grab(); }

// The statement alone: opened on a dataset of its own with the picker's packet size.
double timeQuery(const QString& sql) {
    ClientDataSet ds(QStringLiteral("cdsProbe"));
    ds.setConnection(&Data->cn);
    ds.providerName = QStringLiteral("pTmpf");
    ds.packetRecords = 5000;
    ds.commandText = sql;
    const auto begin = Clock::now();
    ds.open();
    return msSince(begin);
}

struct Figures {
    std::vector<double> open, search, category, stockOne, stockWalk, scroll, searchSql, categorySql;
    int matches = 0, categoryRows = 0;
};

void measure(int goods) {
    BenchServer server("qzbench-picker");
    const auto prepBegin = Clock::now();
    prepare(server, goods);
    const double prepMs = msSince(prepBegin);
    const auto home = clientHome(server.port());
    TData data(home);
    data.cn.open();
    if (data.cn.call("ConnectAct", {qz::Value(0), qz::Value(""), qz::Value("001"), qz::Value(""), qz::Value("")}).result.asInteger() != 0 ||
        data.cn.call("Login", {qz::Value("sys"), qz::Value("")}).result.asInteger() <= 0)
        throw std::runtime_error("login failed");
    Data = &data;

    Figures f;
    for (int r = 0; r < kRepetitions; ++r) {
        auto begin = Clock::now();
        auto picker = std::make_unique<TfrmSelectItem>();
        picker->resize(1000, 620);
        picker->RunCreate();
        picker->show();
        paint(*picker);
        f.open.push_back(msSince(begin));

        begin = Clock::now();
        picker->Edit1->setText(QStringLiteral("HP0012"));
        picker->btnFind->click();
        paint(*picker);
        f.search.push_back(msSince(begin));
        f.matches = picker->FDataSet->recordCount();

        begin = Clock::now();
        for (picker->FDataSet->first(); !picker->FDataSet->eof(); picker->FDataSet->next()) {
        }
        f.stockWalk.push_back(msSince(begin));

        for (int g = 0; g < 20; ++g) {
            picker->FDataSet->setRecNo(1 + (g * 7) % f.matches);
            begin = Clock::now();
            picker->ShowStock();
            f.stockOne.push_back(msSince(begin));
        }

        f.searchSql.push_back(timeQuery(select_item::SearchSql(scope::kItemTypeFrom, QStringLiteral("HP0012"))));
        f.categorySql.push_back(timeQuery(select_item::GoodsSql(
            scope::kItemTypeFrom, select_item::TreeFilter(QString::number(1 + r % 10), false, false))));

        begin = Clock::now();
        picker->stDBTree1->selectKey(QString::number(1 + r % 10));
        picker->stDBTree1Click();
        paint(*picker);
        f.category.push_back(msSince(begin));
        f.categoryRows = picker->FDataSet->visibleRowCount();

        begin = Clock::now();
        QScrollBar* bar = picker->DBGrid1->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        paint(*picker);
        bar->setValue(bar->maximum());
        paint(*picker);
        f.scroll.push_back(msSince(begin));
        picker->Close();
        picker.reset();
        QApplication::processEvents();
    }
    Data = nullptr;
    std::printf("%8d %9.0f %9.1f %9.1f %11.1f %9.2f %11.1f %9.1f %8d %8d %10.1f %10.1f\n", goods, prepMs / 1000.0,
                median(f.open), median(f.search), median(f.category), median(f.stockOne), median(f.stockWalk),
                median(f.scroll), f.matches, f.categoryRows, median(f.searchSql), median(f.categorySql));
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        std::printf("%8s %9s %9s %9s %11s %9s %11s %9s %8s %8s %10s %10s\n", "goods", "setup s", "open ms", "search ms",
                    "category ms", "stock ms", "100 rows ms", "scroll ms", "matches", "cat rows", "search sql", "cat sql");
        for (int goods : kSizes) measure(goods);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_goodspicker: %s\n", e.what());
        return 1;
    }
    return 0;
}
