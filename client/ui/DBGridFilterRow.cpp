/*
 * Keeps one line edit per grid column in a strip under the titles. sync rebuilds the edits only
 * when the set or order of columns changed, then places them; placeEditors alone realigns them
 * after a resize or scroll. Each keystroke writes the edit's text straight into its column's
 * filter text and marks the edit again, so there is no separate apply step.
 */
#include "client/ui/DBGridFilterRow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

DBGridFilterRow::DBGridFilterRow(DBGrid& grid) : QWidget(&grid), grid_(grid) {
    setObjectName(QStringLiteral("FilterRow"));
    setAutoFillBackground(true);
}

void DBGridFilterRow::markFilter(QLineEdit& edit) {
    // Text of only spaces counts as no filter for the marking, although the column still receives
    // the raw text.
    const bool on = !edit.text().trimmed().isEmpty();
    // Starting from the parent's palette lets an edit that was marked go back to the row's colours
    // once it is cleared.
    QPalette p = edit.parentWidget() ? edit.parentWidget()->palette() : QPalette();
    if (on) p.setColor(QPalette::Base, FilterOnColor());
    edit.setPalette(p);
    QFont f = edit.font();
    f.setBold(on);
    edit.setFont(f);
    edit.setToolTip(on ? QStringLiteral("已按此列过滤：") + edit.text().trimmed() : QString());
}

int DBGridFilterRow::preferredHeight() const { return fontMetrics().height() + 8; }

QLineEdit* DBGridFilterRow::editor(int column) const {
    return column >= 0 && column < int(editors_.size()) ? editors_[std::size_t(column)] : nullptr;
}

void DBGridFilterRow::sync() {
    std::vector<const void*> columns;
    for (int i = 0; i < grid_.columnCount(); ++i) columns.push_back(&grid_.column(i));
    // Column addresses are compared in order, so unchanged columns keep their edits and their
    // typed text, and a mere re-placement does not rebuild them.
    if (columns != columns_) {
        for (QLineEdit* e : editors_) delete e;
        editors_.clear();
        columns_ = columns;
        for (int i = 0; i < grid_.columnCount(); ++i) {
            DBGridColumn* column = &grid_.column(i);
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("Filter_") + column->fieldName());
            edit->setFrame(false);
            edit->setText(column->filterText());
            edit->setClearButtonEnabled(true);
            markFilter(*edit);
            connect(edit, &QLineEdit::textChanged, this, [column, edit](const QString& text) {
                column->setFilterText(text);
                markFilter(*edit);
            });
            edit->show();
            editors_.push_back(edit);
        }
    }
    placeEditors();
}

void DBGridFilterRow::placeEditors() {
    const QHeaderView* header = grid_.horizontalHeader();
    for (int i = 0; i < int(editors_.size()); ++i) {
        QLineEdit* e = editors_[std::size_t(i)];
        // Edit i sits over header section i, so a hidden section hides its edit.
        if (header->isSectionHidden(i) || i >= header->count()) {
            e->hide();
            continue;
        }
        // sectionViewportPosition already includes the horizontal scroll. A section at 40 that is
        // 100 wide gives an edit at 41 that is 98 wide, with the section lines left visible.
        e->setGeometry(header->sectionViewportPosition(i) + 1, 1, std::max(1, header->sectionSize(i) - 2), height() - 2);
        e->show();
    }
}

}  // namespace qz::client
