// The Excel import of 10,000 goods rows from an .xlsx workbook into a goods table that already
// holds 5,000 goods, half of whose codes come back (they keep their IDs): reading the workbook,
// the whole run (reads, checks, one batch in one transaction), and the round trips it takes.
// Beside it, the same inserts sent one request per row, as an import without a batch would.
#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/core/ExcelImport.h"
#include "client/core/SheetReader.h"
#include "client/ui/ExcelExport.h"
#include "common/RemoteConnection.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::median;
using qz::bench::msSince;
namespace wire = qz::wire;
using namespace qz::client;

// Not const, because main may replace it from the first argument before goodsTable reads it;
// std::atoi gives 0 for text that is not a number, which makes a workbook of only the title row.
int kRows = 10'000;  // a first argument sets another count
// The existing goods get codes G000000 to G004999, while the workbook's codes are even numbers. So
// rows with i below 2,500 match, which is kExisting / 2. For example, i = 1249 gives G002498, the
// code of existing ID 1349.
constexpr int kExisting = 5'000;
constexpr int kRepetitions = 5;

// Builds the workbook contents: eleven titles and kRows rows. Codes are i * 2 padded to six digits
// (i = 3 gives G000006). Barcodes are "69" plus i in eleven digits. The purchase price is 1 + (i %
// 997) / 10, so i = 1000 gives 1.3. Every remark carries a single quote, which the import's
// statements have to carry through.
ExcelTable goodsTable() {
    ExcelTable t;
    t.titles = {"货品编号", "货品名称", "货品规格", "单位", "货品类别", "条形码", "采购价", "零售价", "期初数量", "仓库", "备注"};
    for (int i = 0; i < kRows; ++i) {
        const QString n = QString::number(i);
        t.rows.push_back({ExcelCell::fromText(QStringLiteral("G%1").arg(i * 2, 6, 10, QLatin1Char('0'))),
                          ExcelCell::fromText("货品" + n), ExcelCell::fromText(QStringLiteral("%1x%2").arg(i % 40).arg(i % 7)),
                          ExcelCell::fromText(QStringLiteral("个")), ExcelCell::fromText(QStringLiteral("类别%1").arg(i % 20)),
                          ExcelCell::fromText(QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0'))),
                          ExcelCell::fromNumber(1 + (i % 997) / 10.0), ExcelCell::fromNumber(2 + (i % 991) / 10.0),
                          ExcelCell::fromNumber(0), ExcelCell::fromText(QStringLiteral("0")),
                          ExcelCell::fromText("第" + n + "行 O'Neil")});
    }
    return t;
}

// Sent as one batch: a delete, then kExisting inserts with IDs 100 to 5099. It runs before each
// import, so every repetition starts from the same table rather than from the rows the previous
// run added. A failedIndex of 0 or more counts as a failure.
void fillExisting(wire::RemoteConnection& c) {
    wire::BatchRequest b;
    b.provider = "pTmp";
    b.statements.push_back("delete from HP");
    for (int i = 0; i < kExisting; ++i)
        b.statements.push_back("insert into HP(ID,BH,PM) values (" + std::to_string(100 + i) + ",'G" +
                               QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')).toStdString() + "','旧')");
    if (c.executeBatch(b).failedIndex >= 0) throw std::runtime_error("fill failed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) kRows = std::atoi(argv[1]);
    QCoreApplication app(argc, argv);
    const auto dir = qz::bench::makeTempDir("qzxlsimport");
    const QString path = QString::fromStdString((dir / "goods.xlsx").string());
    // The file is written once and read back by every repetition.
    writeExcelTable(goodsTable(), path);

    qz::bench::BenchServer server("qzxlsimport-server");
    auto c = server.login();

    std::vector<double> readMs, runMs, perRowMs;
    ExcelImportResult last;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        auto begin = Clock::now();
        const Workbook book = Workbook::open(path);
        const Worksheet sheet = book.sheet(0);
        readMs.push_back(msSince(begin));
        // The +1 is the title row: 10,000 goods read as 10,001 rows.
        if (sheet.rowCount() != kRows + 1) throw std::runtime_error("the workbook reads wrong");

        fillExisting(*c);
        ExcelImport imp(*c, "hp", "hp", true, false, dir);
        imp.LoadFieldMap();
        imp.OpenWorkbook(path);
        QStringList chosen;
        // One title per item, in the order of items(), which is the order ApplyMapping receives.
        for (const auto& item : imp.items()) chosen << imp.MatchingTitle(item);
        imp.ApplyMapping(chosen);
        // The clock restarts here, so runMs holds only Run, not the refill or the mapping.
        begin = Clock::now();
        last = imp.Run({true});
        runMs.push_back(msSince(begin));
        // Nothing in main catches this, so a short count or a rollback ends the program through
        // std::terminate.
        if (last.imported != kRows || last.rolledBack) throw std::runtime_error("the import failed");
    }

    // The same rows, one request each (what a run without a batch costs).
    {
        // All statements are built before any timing, so string work is not counted.
        std::vector<std::string> statements;
        for (int i = 0; i < kRows; ++i)
            statements.push_back(" Insert Into hp(id,BH,PM,JJ,BZ)  Values(" + std::to_string(20000 + i) + ",'R" +
                                 std::to_string(i) + "','货品',1.5,'第" + std::to_string(i) + "行')");
        for (int rep = 0; rep < 3; ++rep) {
            // Clears the previous repetition's rows first; otherwise their IDs, from 20000 up,
            // would be inserted again.
            wire::ExecuteRequest d{"pTmp", "delete from HP where ID >= 20000", {}};
            c->execute(d);
            const auto begin = Clock::now();
            // One execute per statement, so kRows round trips, against the last.requests of the
            // batch.
            for (const auto& s : statements) c->execute(wire::ExecuteRequest{"pTmp", s, {}});
            perRowMs.push_back(msSince(begin));
        }
    }

    std::printf("Excel import of %d goods rows from .xlsx (%d existing goods, %d codes matching)\n", kRows, kExisting,
                kExisting / 2);
    std::printf("  read the workbook (open + sheet):        %8.1f ms (median of %d)\n", median(readMs), kRepetitions);
    std::printf("  whole run (reads, checks, one batch):    %8.1f ms (median of %d)\n", median(runMs), kRepetitions);
    // Comes from the last repetition only.
    std::printf("  round trips: %d (one batch of %d statements)\n", last.requests, last.statements);
    std::printf("  the inserts one request per row:         %8.1f ms (median of 3), %d round trips\n", median(perRowMs), kRows);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing.
    std::filesystem::remove_all(dir, ec);
    return 0;
}
