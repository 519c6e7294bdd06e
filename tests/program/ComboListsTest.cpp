// The drop-down lists of the combos a clerk types into or chooses from by keys (a list's period,
// the goods' unit): every choice stands in a row of its own. The rows used to be as tall as the
// font's line, which the Chinese characters overrun, so 本年, 上月 … overlapped and were clipped.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>

#include "ProgramFixture.h"

namespace qz::client::testing {
namespace {

class ComboLists : public ProgramFixture {};

// Each row of the combo's list against the height its text's characters take.
void expectRowsHoldTheirText(QComboBox& combo, const QString& where) {
    ASSERT_GT(combo.count(), 0) << where.toStdString();
    QAbstractItemView& view = *combo.view();
    const QFontMetrics metrics(view.font());
    for (int row = 0; row < combo.count(); ++row) {
        const QString text = combo.itemText(row);
        const int rowHeight = view.sizeHintForRow(row);
        EXPECT_GE(rowHeight, metrics.tightBoundingRect(text).height() + 4)
            << where.toStdString() << ": " << text.toStdString();
    }
}

TEST_F(ComboLists, EveryChoiceOfAnEditableComboHasRoomForItsText) {
    const QFontInfo shown(QFont(QStringLiteral("宋体")));
    if (!shown.family().contains(QStringLiteral("UMing")) && !shown.family().contains(QStringLiteral("WenQuanYi")))
        GTEST_SKIP() << "no Chinese font installed for 宋体 (scripts/install-deps.sh installs them): " << shown.family().toStdString();
    QWidget* list = main_->runCommand(QStringLiteral("mnuCgsh")).window;
    ASSERT_NE(list, nullptr);
    int editable = 0;
    for (QComboBox* combo : list->findChildren<QComboBox*>()) {
        if (!combo->isEditable() || !combo->isVisibleTo(list)) continue;
        ++editable;
        expectRowsHoldTheirText(*combo, combo->objectName());
    }
    EXPECT_GT(editable, 0) << "the receipt list's period is an editable combo";
}

}  // namespace
}  // namespace qz::client::testing
