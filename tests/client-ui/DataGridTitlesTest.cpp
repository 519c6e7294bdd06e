// Grids over the master-data datasets of Data show Chinese titles, never raw column names.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "client-core/DmServerFixture.h"
#include "client/ui/DBGrid.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

// Reuses the data-module server fixture; ds(name) gives the module's dataset of that name.
class DataGridTitles : public testing::DmServer {};

TEST_F(DataGridTitles, MasterDataGridsShowChineseTitles) {
    ASSERT_TRUE(qz::testing::ensureApplication());
    // Matches any character from the CJK Unified Ideographs block.
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (const char* name : {"Ck", "Dq", "Bm", "Kh", "Gys", "Hp", "Zh", "Yg", "KhHelp", "GysHelp", "HpHelp"}) {
        ClientDataSet& set = ds(name);
        set.open();
        DBGrid grid;
        grid.setDataSet(&set);
        // A grid with no columns would pass the inner loop without checking anything, so at least
        // one column is required.
        ASSERT_GT(grid.columnCount(), 0) << name;
        for (int c = 0; c < grid.columnCount(); ++c) {
            const QString title = grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            // On failure, the message names the dataset and the field.
            EXPECT_TRUE(title.contains(chinese)) << name << "." << grid.column(c).fieldName().toStdString();
        }
    }
}

}  // namespace
}  // namespace qz::client
