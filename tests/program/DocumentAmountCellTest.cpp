// The ruled amount column of the documents as the program opens them from their menu lists: each
// amount is drawn by the grid's own delegate in a cell of the column's default width, and every
// digit it has is drawn inside the cell, whole, one beside the other.
#include <gtest/gtest.h>

#include <QPainter>
#include <QStyleOptionViewItem>

#include "ProgramFixture.h"
#include "client/business/documents/ComDczb.h"
#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentModel.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "support/DrawnTexts.h"

namespace qz::client::testing {
namespace {

class DocumentAmountCell : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        run("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)");
        run("insert into HP (ID, BH, PM, DW, HPLBID, JJ, JJJ) values (11, 'A001', '工具柜', '台', 1, 100, 150)");
    }
};

// What the grid's delegate draws in the cell of a row, at the width given.
std::vector<qz::testing::DrawnText> drawnCell(DBGrid& grid, int row, int column, int width) {
    const QModelIndex index = grid.model()->index(row, column);
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.rect = QRect(0, 0, width, grid.rowHeight());
    option.font = grid.font();
    option.fontMetrics = grid.fontMetrics();
    option.widget = &grid;
    option.state = QStyle::State_Enabled;
    qz::testing::DrawnTexts device(QSize(width, grid.rowHeight()));
    {
        QPainter painter(&device);
        grid.itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    return device.texts();
}

// Caught: from 10,000.00 up the leading digits fell off the left edge of the cell (3 x 4,200 read
// 2|6|0|0|0|0) in every document, while the footer and the database held the whole amount.
TEST_F(DocumentAmountCell, EveryDigitOfTheAmountIsDrawnInTheCell) {
    const struct {
        const char* price;
        const char* digits;  // the amount's digits, cents included
    } amounts[] = {{"9999.99", "999999"}, {"12345.67", "1234567"}, {"123456.78", "12345678"}, {"9999900", "999990000"}};
    for (const char* command : {"mnuCgsh", "mnuXskd"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QLatin1String(command)).window);
        ASSERT_NE(list, nullptr);
        bool shown = false;
        modalStep = [&](QDialog& d) {
            auto* w = dynamic_cast<TfrmComDj*>(&d);
            if (!w) return int(QDialog::Rejected);
            shown = true;
            DocumentModel& m = *w->model();
            std::vector<int> rows;  // the grid row of each amount
            for (const auto& a : amounts) {
                if (&a != &amounts[0]) m.appendLine();
                m.goodsCodeEntered(QStringLiteral("A001"));
                m.setLineText(QStringLiteral("SL"), QStringLiteral("1"));
                m.setLineText(QStringLiteral("DJ"), QLatin1String(a.price));
                m.lines().checkBrowseMode();
                rows.push_back(m.lines().currentRow());
            }
            DBGrid& grid = *w->DBGrid1;
            int amount = -1;
            for (int c = 0; c < grid.columnCount(); ++c)
                if (grid.column(c).fieldName().compare(QLatin1String("cJE"), Qt::CaseInsensitive) == 0) amount = c;
            EXPECT_GE(amount, 0);
            if (amount < 0) return int(QDialog::Rejected);
            const int width = grid.column(amount).width();
            for (std::size_t i = 0; i < std::size(amounts); ++i) {
                SCOPED_TRACE(amounts[i].price);
                QString digits;
                double right = 0;
                for (const qz::testing::DrawnText& t : drawnCell(grid, rows.at(i), amount, width)) {
                    digits += t.text;
                    EXPECT_GE(t.left, 0) << t.text.toStdString() << " starts left of the cell";
                    EXPECT_LE(t.left + t.width, width + 0.5) << t.text.toStdString() << " ends right of the cell";
                    EXPECT_GE(t.left, right - 0.5) << t.text.toStdString() << " is drawn over the digit before it";
                    right = t.left + t.width;
                }
                EXPECT_EQ(digits, QLatin1String(amounts[i].digits)) << "at the default width " << width;
            }
            return int(QDialog::Rejected);
        };
        messages.answer = MsgAnswer::No;  // the unsaved document is dropped
        list->aNew->trigger();
        EXPECT_TRUE(shown) << "新增 opens the document";
    }
}

}  // namespace
}  // namespace qz::client::testing
