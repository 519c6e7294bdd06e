// The data-aware tree over 10,000 and 100,000 rows of a local dataset (ten top nodes, each
// level ten times wider), under Qt's offscreen platform:
//   1. model build from the rows (the tree of nodes, sorted by name);
//   2. the view: build, expand every node and paint the first frame;
//   3. one node added through the owner's post calls;
//   4. one node re-parented through an edit.
// Prints medians per size.
#include <QApplication>
#include <QPixmap>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/stDBTree.h"

namespace {

using Clock = std::chrono::steady_clock;
using qz::bench::median;
using qz::bench::msSince;
using namespace qz::client;

constexpr int kSizes[] = {10'000, 100'000};
constexpr int kRepetitions = 5;

void fill(ClientDataSet& ds, int rows) {
    ds.addField("ID", qz::FieldKind::Integer);
    ds.addField("ParentCode", qz::FieldKind::Integer);
    ds.addField("MC", qz::FieldKind::String, 20);
    ds.createDataSet();
    for (int i = 1; i <= rows; ++i) {
        ds.append();
        ds.fieldByName("ID").setAsInteger(i);
        if (i > 10) ds.fieldByName("ParentCode").setAsInteger((i - 1) / 10);
        ds.fieldByName("MC").setAsString(QString("地区%1").arg((i * 7919) % rows));
        ds.post();
    }
    ds.mergeChangeLog();
    ds.first();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("%-8s %12s %14s %12s %14s\n", "rows", "model ms", "view+paint ms", "insert ms", "reparent ms");
    for (int rows : kSizes) {
        ClientDataSet ds;
        fill(ds, rows);
        std::vector<double> model, view, insert, reparent;
        for (int r = 0; r < kRepetitions; ++r) {
            {
                DBTreeModel m;
                m.setOptions(stRootNode);
                m.setSortType(TTreeSortType::tsSortByField);
                m.setDataInfo({"ID", "ParentCode", "MC", "MC"});
                const auto t0 = Clock::now();
                m.setDataSet(&ds);
                model.push_back(msSince(t0));
            }
            TstDBTree tree;
            tree.resize(260, 600);
            tree.setZncOptions(stRootNode | stMutexExpand);
            tree.setZncSortType(TTreeSortType::tsSortByField);
            tree.setZncDataInfo({"ID", "ParentCode", "MC", "MC"});
            const auto t1 = Clock::now();
            tree.setDataSource(&ds);
            tree.expandAll();
            QPixmap frame = tree.grab();
            view.push_back(msSince(t1));

            DBTreeModel* m = tree.treeModel();
            const auto t2 = Clock::now();
            ds.append();
            ds.fieldByName("ID").setAsInteger(rows + 1 + r);
            ds.fieldByName("ParentCode").setAsInteger(5);
            ds.fieldByName("MC").setAsString("新地区");
            m->DoBeforePost();
            ds.post();
            m->DoAfterPost();
            insert.push_back(msSince(t2));

            ds.locate("ID", {qz::Value(rows + 1 + r)});
            const auto t3 = Clock::now();
            ds.edit();
            ds.fieldByName("ParentCode").setAsInteger(7);
            m->DoBeforePost();
            ds.post();
            m->DoAfterPost();
            reparent.push_back(msSince(t3));
            tree.setDataSource(nullptr);
        }
        std::printf("%-8d %12.2f %14.2f %12.3f %14.3f\n", rows, median(model), median(view), median(insert),
                    median(reparent));
    }
    return 0;
}
