// The grids of the lists and pickers as the program opens them, at their size and maximised: every
// column title is drawn whole inside its title cell, and so is every short text of the rows (简称,
// 电话, codes, dates). What the header and the rows draw is read back text by text.
#include <gtest/gtest.h>

#include <algorithm>

#include <QHeaderView>
#include <QMdiSubWindow>

#include "ProgramFixture.h"
#include "client/business/masterdata/PickerWindows.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/ButtonEditPicker.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "support/DrawnTexts.h"

namespace qz::client::testing {
namespace {

using qz::testing::DrawnText;
using qz::testing::DrawnTexts;

constexpr int kShortText = 240;  // texts up to this width are never elided

std::vector<DrawnText> drawnBy(QWidget& widget) {
    DrawnTexts device(widget.size());
    widget.render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    std::vector<DrawnText> texts = device.texts();  // line by line, each left to right
    std::stable_sort(texts.begin(), texts.end(), [](const DrawnText& a, const DrawnText& b) { return a.baseline < b.baseline - 0.5; });
    return texts;
}

QString readIn(const std::vector<DrawnText>& texts, const QRect& cell, const std::string& where) {
    QString read;
    for (const DrawnText& t : texts) {
        if (t.baseline <= cell.top() || t.baseline > cell.bottom() + 1 || t.left + t.width <= cell.left() || t.left >= cell.right() + 1)
            continue;
        read += t.text;
        EXPECT_GE(t.left, cell.left() - 0.5) << where << ": " << t.text.toStdString() << " starts left of its cell";
        EXPECT_LE(t.left + t.width, cell.right() + 1.5) << where << ": " << t.text.toStdString() << " ends right of its cell";
    }
    return read;
}

// Titles and short cell texts of a grid, as drawn; the number of texts checked.
int expectTextsWhole(DBGrid& grid, const std::string& where) {
    QHeaderView& header = *grid.horizontalHeader();
    const std::vector<DrawnText> titles = drawnBy(*header.viewport());
    const std::vector<DrawnText> cells = drawnBy(*grid.viewport());
    const QFontMetrics metrics = grid.fontMetrics();
    int checked = 0;
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (header.isSectionHidden(c) || header.sectionViewportPosition(c) < 0 ||
            header.sectionViewportPosition(c) + header.sectionSize(c) > header.viewport()->width())
            continue;  // scrolled out of sight
        const std::string column = where + ", " + grid.column(c).caption().toStdString();
        const QRect title(header.sectionViewportPosition(c), 0, header.sectionSize(c), header.height());
        const QString caption = grid.model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().remove(u'\n');
        EXPECT_EQ(readIn(titles, title, column).toStdString(), caption.toStdString())
            << column << ": the title in " << title.width() << " pixels";
        ++checked;
        const int rows = std::min(grid.model()->rowCount(), 20);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex at = grid.model()->index(row, c);
            const QString text = at.data(Qt::DisplayRole).toString();
            if (text.isEmpty() || metrics.horizontalAdvance(text) > kShortText) continue;
            const QRect cell = grid.visualRect(at);
            if (cell.bottom() > grid.viewport()->height()) break;
            EXPECT_EQ(readIn(cells, cell, column).toStdString(), text.toStdString()) << column << " row " << row + 1 << " in " << cell.width() << " pixels";
            ++checked;
        }
    }
    return checked;
}

// The grids a window shows, at its size and then maximised.
void expectWindowTextsWhole(QWidget& window, const std::string& where) {
    QList<DBGrid*> grids;
    for (DBGrid* g : window.findChildren<DBGrid*>())
        if (g->isVisible() && g->columnCount() > 0) grids << g;
    ASSERT_FALSE(grids.isEmpty()) << where << ": no grid shown";
    QWidget* frame = window.parentWidget() && qobject_cast<QMdiSubWindow*>(window.parentWidget()) ? window.parentWidget() : &window;
    for (bool maximised : {false, true}) {
        if (maximised) frame->showMaximized();
        QApplication::processEvents();
        for (DBGrid* g : grids) EXPECT_GT(expectTextsWhole(*g, where + (maximised ? " maximised" : "")), 0);
    }
    frame->showNormal();
}

class GridTexts : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        for (const char* sql : {
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)",
                 "insert into HP (ID, BH, PM, GG, DW, HPLBID, IsMaterial, IsProduct, JQJ) values (11, 'A0001', '不锈钢六角螺栓', 'M12x80', '个', 1, 1, 1, 3)",
                 "insert into KH (ID, BH, MC, QC, DH, LXR, DQID, ZJM) values (5, 'K0005', '华东精密电子', '上海华东精密电子有限公司', '021-58881234-806', '欧阳明华', 1, 'HDJMDZ')",
                 "insert into GYS (ID, BH, MC, QC, DH, LXR, DQID, ZJM) values (7, 'G0007', '南通五金制品', '江苏南通五金制品有限公司', '0513-86661234-12', '司马长风', 1, 'NTWJ')",
                 "insert into YG (ID, BH, XM, BMID) values (21, '0021', '欧阳明华', 1)",
             })
            run(sql);
        main_->show();
        QApplication::setActiveWindow(main_);
    }
};

// Caught: 客户资料 and the customer pickers of 销售出库单 and 销售收款单 cut 助记码, 所属地区, 联系人,
// 折扣等级, 价格等级, 期初应收 and more (maximised too); 简称 and 电话 cut their values.
TEST_F(GridTexts, ListsShowTheirTitlesAndShortTextsWhole) {
    for (const char* command : {"mnuKh", "mnuGys", "mnuHp", "mnuCk", "mnuZh", "mnuSfkfs", "mnuSrzclb", "mnuQtkcbdlx", "mnuYg",
                                "mnuCgsh", "mnuXskd", "mnuLl"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        QWidget* list = main_->runCommand(QLatin1String(command)).window;
        ASSERT_NE(list, nullptr);
        QApplication::processEvents();
        expectWindowTextsWhole(*list, command);
    }
}

TEST_F(GridTexts, PickersShowTheirTitlesAndShortTextsWhole) {
    ASSERT_FALSE(PickerWindows().empty());
    for (const PickerWindow& p : PickerWindows()) {
        const QString key = QString::fromLatin1(p.formKey);
        QStringList kinds = QString::fromLatin1(p.kinds).split(u',', Qt::SkipEmptyParts);
        if (kinds.isEmpty()) kinds << QString();
        for (const QString& kind : kinds) {
            const std::string where = (key + u' ' + kind).toStdString();
            SCOPED_TRACE(where);
            bool shown = false;
            modalStep = [&](QDialog& d) {
                if (d.findChildren<DBGrid*>().isEmpty()) return int(QDialog::Rejected);  // a list of ticks
                shown = true;
                expectWindowTextsWhole(d, where);
                return int(QDialog::Rejected);
            };
            RunPicker(key, PickRequest{kind, {}, {}, {}});
            modalStep = {};
            if (!shown) continue;
        }
    }
}

}  // namespace
}  // namespace qz::client::testing
