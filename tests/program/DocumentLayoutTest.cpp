// A document opened from its menu list after the clerk saved a column layout for it (格式): the
// layout's widths and hidden columns apply, and the columns keep the rest of their look.
#include <gtest/gtest.h>

#include "ProgramFixture.h"
#include "client/business/documents/ComDj.h"
#include "client/business/documents/ComDczb.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client::testing {
namespace {

class DocumentLayout : public ProgramFixture {};

// The quantities and prices of a goods return stood to the left of their cells, and the footer's
// totals with them, once a layout had been saved for the document.
TEST_F(DocumentLayout, SavedLayoutKeepsNumbersToTheRight) {
    const char* rows[][5] = {
        {"1", "aBH", "货品编号", "150", "1"}, {"2", "aPM", "品名", "120", "1"}, {"3", "TypeName", "类别", "70", "0"},
        {"4", "aGG", "规格", "60", "1"},      {"5", "aDW", "单位", "40", "1"},  {"6", "SL", "数量", "64", "1"},
        {"7", "DJ", "价格", "76", "1"},       {"8", "cJE", "金额", "82", "1"},
    };
    for (const auto& r : rows)
        run(std::string("insert into TableColumns(ID,XH,TableName,FieldName,FieldCaption,Width,IsShow,PrintIsShow) values (") +
            r[0] + "," + r[0] + ",'mnuTl','" + r[1] + "','" + r[2] + "'," + r[3] + "," + r[4] + "," + r[4] + ")");

    auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QStringLiteral("mnuTl")).window);
    ASSERT_NE(list, nullptr);
    bool shown = false;
    modalStep = [&](QDialog& d) {
        auto* doc = dynamic_cast<TfrmComDj*>(&d);
        if (!doc) return int(QDialog::Rejected);
        shown = true;
        DBGrid& grid = *doc->DBGrid1;
        for (int i = 0; i < grid.columnCount(); ++i) {
            const DBGridColumn& c = grid.column(i);
            if (c.fieldName() == QLatin1String("TypeName")) EXPECT_FALSE(c.visible()) << "the layout hides 类别";
            if (c.fieldName() == QLatin1String("aPM")) EXPECT_EQ(c.width(), 120) << "the layout's width";
            for (const char* number : {"SL", "DJ"})
                if (c.fieldName() == QLatin1String(number))
                    EXPECT_TRUE(c.alignment() & Qt::AlignRight) << number << " stands to the right";
        }
        return int(QDialog::Rejected);
    };
    list->aNew->trigger();
    EXPECT_TRUE(shown) << "增加 opens the return";
}

}  // namespace
}  // namespace qz::client::testing
