/*
 * Fills two hook tables, one read by the window bases and one by the tree model, with the same
 * find, filter and print helpers. It also gives the grid printing its ini file and installs the
 * writer that ExcelImport runs for the opening stock. The two tables get opposite senses of the
 * reference check.
 */
#include "client/shell/WindowServices.h"

#include "client/core/ComFun.h"
#include "client/core/DeleteCheck.h"
#include "client/core/Dm.h"
#include "client/core/ExcelImport.h"
#include "client/core/OpeningStockImport.h"
#include "client/shell/NetCardInfo.h"
#include "client/ui/DBGrid.h"
#include "client/ui/FindPublic.h"
#include "client/ui/GridPrint.h"
#include "client/ui/GridPrintSettings.h"
#include "client/ui/KingFilter.h"
#include "client/ui/TreeModelUnit.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/stDBTree.h"

namespace qz::client {

namespace {

void showFind(DBGrid& grid, ClientDataSet& dataSet) {
    QString text;
    int column = 0;
    // ShowFind takes text and column by reference; both start empty and zero and are dropped after
    // the call.
    ShowFind(&grid, &dataSet, text, column);
}

void showFilter(DBGrid& grid, ClientDataSet& dataSet) { ShowFilter(&grid, &dataSet); }

// The grid's own window is passed as the owner of the printing.
void printGrid(DBGrid& grid, const QString& caption) { PrintGrid(grid, caption, grid.window()); }

// CheckDeleteAllowed answers true while the row is still referenced, so the window bases get it
// unchanged.
bool stillUsed(const QString& kind, const QString& id) { return CheckDeleteAllowed(kind, id); }
// The tree editors ask the other way round: true when the row may go.
bool mayDelete(const QString& kind, const QString& id) { return !CheckDeleteAllowed(kind, id); }

}  // namespace

void InstallWindowServices(TNetCardInfo& context, TData& data) {
    WindowBaseHooks& list = windowBaseHooks();
    list.showFind = showFind;
    list.showFilter = showFilter;
    list.printGrid = printGrid;
    list.checkDeleteAllowed = stillUsed;
    list.createTree = [](QWidget* parent) -> QWidget* { return new TstDBTree(parent); };

    TreeModelServices& tree = treeModelServices();
    tree.showFind = showFind;
    tree.showFilter = showFilter;
    tree.printGrid = printGrid;
    // The tree gets the inverted check, unlike checkDeleteAllowed of the window bases above.
    tree.checkDeleteAllowed = mayDelete;

    setGridPrintIniFile(context.SysConfigFile());

    // The writer holds a reference to data, so data must outlive it; the bool argument is ignored,
    // and the Tmp dataset is handed to ImportOpeningStock.
    ExcelImport::openingStockWriter() = [&data](wire::RemoteConnection& server, bool) {
        const OpeningStockResult result = ImportOpeningStock(data.dataSet(QStringLiteral("Tmp")), server, data.serverDate());
        // An empty message means there is nothing to tell, and no box is shown.
        if (const QString message = OpeningStockMessage(result); !message.isEmpty()) showMessage(message);
    };
}

}  // namespace qz::client
