// The goods list as the program opens it: its 停用标志 column shows a disabled goods item as a tick
// and the others as nothing, and keeps doing so when 查找 opens the list again. The search used
// to show "False" and "True" in the column, in English, where it had shown ticks a moment before.
#include <gtest/gtest.h>

#include <QPushButton>

#include "ProgramFixture.h"
#include "client/ui/ComJbzl.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client::testing {
namespace {

class GoodsList : public ProgramFixture {};

TEST_F(GoodsList, TheDisabledFlagIsATickBeforeAndAfterASearch) {
    run("delete from HP");
    run("insert into HP (ID, BH, PM, ZT) values (91, 'Z91', '在用', 0)");
    run("insert into HP (ID, BH, PM, ZT) values (92, 'Z92', '停用', 1)");
    auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QStringLiteral("mnuHp")).window);
    ASSERT_NE(list, nullptr);
    DBGrid& grid = *list->DBGrid1;
    const auto flags = [&] {
        QStringList shown;
        for (int c = 0; c < grid.columnCount(); ++c)
            if (grid.column(c).fieldName() == QLatin1String("ZT"))
                for (int row = 0; row < grid.model()->rowCount(); ++row)
                    shown << grid.model()->index(row, c).data().toString();
        return shown;
    };
    const QStringList ticks{QString(), QStringLiteral("√")};
    EXPECT_EQ(flags(), ticks) << "as opened";
    list->btnFind->click();
    QApplication::processEvents();
    EXPECT_EQ(flags(), ticks) << "after 查找";
}

}  // namespace
}  // namespace qz::client::testing
