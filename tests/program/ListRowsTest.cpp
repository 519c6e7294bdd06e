// The rows of the plain lists (the quick-launch editor's chosen commands, the backup's tables):
// each row is as high as a Chinese character with room around it. Rows of the font's Latin height
// (~12 px) clipped the Chinese texts.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "ProgramFixture.h"
#include "client/shell/SetQuickUnit.h"

namespace qz::client::testing {
namespace {

class ListRows : public ProgramFixture {};

// The number of rows checked in the window's shown list widgets.
int expectRowsHoldChinese(QWidget& window) {
    int rows = 0;
    for (QListWidget* list : window.findChildren<QListWidget*>()) {
        if (!list->isVisibleTo(&window)) continue;
        const int glyph = QFontMetrics(list->font()).boundingRect(QStringLiteral("国")).height();
        for (int row = 0; row < list->count(); ++row, ++rows)
            EXPECT_GE(list->visualItemRect(list->item(row)).height(), glyph + 4)
                << list->objectName().toStdString() << ": " << list->item(row)->text().toStdString();
    }
    return rows;
}

// A command the quick-launch editor may list: a leaf of its function tree.
QTreeWidgetItem* firstLeaf(QTreeWidgetItem* item) {
    if (item->childCount() == 0) return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* leaf = firstLeaf(item->child(i))) return leaf;
    return nullptr;
}

struct ListWindow {
    const char* command;
    std::function<void(QDialog&)> fill;  // rows into its lists where it opens with none
};

TEST_F(ListRows, RowsOfPlainListsHoldChineseCharacters) {
    const QFontInfo shown(QFont(QStringLiteral("宋体")));
    if (!shown.family().contains(QStringLiteral("UMing")) && !shown.family().contains(QStringLiteral("WenQuanYi")))
        GTEST_SKIP() << "no Chinese font installed for 宋体 (scripts/install-deps.sh installs them): " << shown.family().toStdString();
    const ListWindow windows[] = {
        {"Quick_mnu",
         [](QDialog& d) {
             auto* quick = dynamic_cast<TfrmSetQuick*>(&d);
             ASSERT_NE(quick, nullptr);
             for (int i = 0; i < quick->fcTreeView1->topLevelItemCount() && quick->DstList->count() == 0; ++i) {
                 QTreeWidgetItem* leaf = firstLeaf(quick->fcTreeView1->topLevelItem(i));
                 if (!leaf) continue;
                 quick->fcTreeView1->setCurrentItem(leaf);
                 quick->btnRight->click();
             }
         }},
        {"mnuBackup", {}},
    };
    for (const ListWindow& w : windows) {
        int rows = 0;
        modalStep = [&](QDialog& d) {
            if (w.fill) w.fill(d);
            QApplication::processEvents();
            rows = expectRowsHoldChinese(d);
            return int(QDialog::Rejected);
        };
        main_->runCommand(QLatin1String(w.command));
        modalStep = {};
        EXPECT_GT(rows, 0) << w.command << " shows a list with rows";
    }
}

}  // namespace
}  // namespace qz::client::testing
