// The goods list as the program opens it: its 停用标志 column shows a disabled goods item as a tick
// and the others as nothing, and keeps doing so when 查找 opens the list again. The search used
// to show "False" and "True" in the column, in English, where it had shown ticks a moment before.
// Its editor shows the goods' category whole: the edit was squeezed by its two buttons and showed
// "公用品" for 办公用品.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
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

TEST_F(GoodsList, TheEditorShowsTheWholeCategoryName) {
    run("delete from HP");
    run("delete from Pub_ItemType");
    run("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '办公用品', 0)");
    run("insert into HP (ID, BH, PM, HPLBID, ZT) values (91, 'Z91', '订书机', 1, 0)");
    auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QStringLiteral("mnuHp")).window);
    ASSERT_NE(list, nullptr);
    QString shown;
    int room = -1, needed = 0;
    modalStep = [&](QDialog& d) {
        if (auto* edit = d.findChild<QLineEdit*>(QStringLiteral("RzDBButtonEdit1"))) {
            shown = edit->text();
            // The text's width and the edit's frame and margins (2 px each side, as Qt draws them).
            room = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right() - 4;
            needed = edit->fontMetrics().horizontalAdvance(shown);
        }
        return int(QDialog::Rejected);
    };
    list->aModify->trigger();
    QApplication::processEvents();
    EXPECT_EQ(shown, QStringLiteral("办公用品"));
    EXPECT_GE(room, needed) << "the category edit is too narrow for its name";
}

}  // namespace
}  // namespace qz::client::testing
