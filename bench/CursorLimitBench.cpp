// Memory of open cursors: one connection opens many results and reads only their first row.
// Without a limit each stays open on the server (its statement and read-ahead packet); with
// CursorsPerConnection the server keeps the most recently used ones only.
// usage: bench_cursor_limit [cursors, default 5000]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"

namespace {

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

void run(const char* what, const std::string& ini, int cursors) {
    qz::bench::BenchServer server("qzbench-cursors", 0, ini);
    auto c = server.login();
    qz::wire::BatchRequest fill{"pTmp", {}};
    for (int i = 2; i <= 50; ++i)
        fill.statements.push_back("insert into KH(ID,BH,MC) values (" + std::to_string(i) + ",'k','m')");
    c->executeBatch(fill);
    const double before = residentMb();
    for (int i = 0; i < cursors; ++i) c->getRecords({"pTmp", "select * from KH where ID > " + std::to_string(i % 7), {}, 1});
    std::printf("%-28s %6d cursors opened: resident memory %7.1f MB -> %7.1f MB\n", what, cursors, before, residentMb());
}

}  // namespace

int main(int argc, char** argv) {
    const int cursors = argc > 1 ? std::atoi(argv[1]) : 5000;
    run("limit beyond the run", "[Limits]\nCursorsPerConnection=1000000\n", cursors);
    run("limit 100 (the default)", "", cursors);
    return 0;
}
