/*
 * Paints the footer rows from a table of texts, one per footer row and column. That table is built
 * only by compute, and only when invalidate has marked it stale. invalidate posts a single
 * zero-delay call that runs compute, repaints and emits textsComputed. text computes synchronously
 * first, while shownText and paintEvent only read what was last computed. The computing_ flag
 * keeps the row fetches made by a sum or count from marking the texts stale again.
 */
#include "client/ui/DBGridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QTimer>

#include <map>

#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DisplayText.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

// This matches the inner rectangle that painting uses, which is the cell less 3 pixels on the left
// and 4 on the right: a text 50 pixels wide needs 58.
int DBGridFooter::textWidth(const QString& text) const { return fontMetrics().horizontalAdvance(text) + 2 * kTextMargin + 2; }

DBGridFooter::DBGridFooter(DBGrid& grid) : QWidget(&grid), grid_(grid) {
    setObjectName(QStringLiteral("footer"));
    // paintEvent fills the whole rectangle with the footer colour itself.
    setAutoFillBackground(false);
}

// With 2 footer rows of 20 pixels the strip is 40 high; with no footer rows it is 0.
int DBGridFooter::preferredHeight() const { return grid_.footerRowCount() * grid_.rowHeight(); }

void DBGridFooter::invalidate() {
    if (computing_) return;  // fetching the rest of the rows for a sum announces them
    stale_ = true;
    // Only one call is queued however many changes arrive before the event loop turns. Because it
    // is bound to this widget as context, it does not run once the footer is gone.
    if (!scheduled_) {
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            scheduled_ = false;
            computeIfStale();
        });
    }
}

QString DBGridFooter::text(int footerRow, int column) {
    // A caller asking for a text now gets current totals rather than waiting for the queued pass.
    computeIfStale();
    if (footerRow < 0 || footerRow >= int(texts_.size())) return {};
    const auto& row = texts_[std::size_t(footerRow)];
    return column >= 0 && column < int(row.size()) ? row[std::size_t(column)] : QString();
}

QString DBGridFooter::shownText(int footerRow, int column) const {
    if (footerRow < 0 || footerRow >= int(texts_.size())) return {};
    const auto& row = texts_[std::size_t(footerRow)];
    return column >= 0 && column < int(row.size()) ? row[std::size_t(column)] : QString();
}

void DBGridFooter::computeIfStale() {
    // A call made from inside compute returns at once instead of recursing.
    if (!stale_ || computing_) return;
    compute();
    update();
    emit textsComputed();
}

void DBGridFooter::compute() {
    computing_ = true;
    stale_ = false;
    ++computations_;
    ClientDataSet* ds = grid_.dataSet();
    // Without an active sum list or an open dataset, Sum and Count cells stay empty while
    // StaticText cells still show.
    const bool totals = grid_.sumListActive() && ds && ds->active();
    // Each summed field is summed once, however many footers show it.
    std::map<QString, double> sums;
    // -1 means the count has not been fetched yet. It is fetched at most once per pass, however
    // many Count footers there are.
    int count = -1;
    // Every cell starts empty, so a footer of type None or a Sum whose field is missing shows
    // nothing.
    texts_.assign(std::size_t(grid_.footerRowCount()), std::vector<QString>(std::size_t(grid_.columnCount())));
    try {
        for (int r = 0; r < grid_.footerRowCount(); ++r)
            for (int c = 0; c < grid_.columnCount(); ++c) {
                const DBGridColumn& column = grid_.column(c);
                const ColumnFooter footer = column.footer(r);
                QString& out = texts_[std::size_t(r)][std::size_t(c)];
                switch (footer.valueType) {
                    case FooterValueType::None: break;
                    case FooterValueType::StaticText: out = footer.text; break;
                    case FooterValueType::Count:
                        if (!totals) break;
                        if (count < 0) count = ds->recordCount();
                        out = QString::number(count);
                        break;
                    case FooterValueType::Sum: {
                        if (!totals) break;
                        Field* f = ds->findField(footer.fieldName.isEmpty() ? column.fieldName() : footer.fieldName);
                        if (!f) break;
                        // Names that differ only in case share one sum.
                        const QString key = f->fieldName().toUpper();
                        auto it = sums.find(key);
                        if (it == sums.end()) it = sums.emplace(key, ds->sum(f->fieldName())).first;
                        FieldFormat format = fieldFormatOf(*f);
                        // The footer's own format wins, then the column's, then the field's: a
                        // column format "0.00" with no footer format prints a sum of 3 as 3.00.
                        if (!footer.displayFormat.isEmpty()) format.displayFormat = footer.displayFormat;
                        else if (!column.displayFormat().isEmpty()) format.displayFormat = column.displayFormat();
                        out = displayText(Value(it->second), format);
                        break;
                    }
                }
            }
    } catch (...) {
        // Clearing the flag before the exception propagates keeps later invalidations from being
        // ignored.
        computing_ = false;
        throw;
    }
    computing_ = false;
}

void DBGridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), grid_.footerColor());
    const QHeaderView* header = grid_.horizontalHeader();
    const int rowHeight = grid_.rowHeight();
    const QColor line = palette().color(QPalette::Mid);
    p.setPen(line);
    for (int r = 0; r < grid_.footerRowCount(); ++r) {
        const int top = r * rowHeight;
        for (int c = 0; c < grid_.columnCount(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const int x = header->sectionViewportPosition(c);
            const int w = header->sectionSize(c);
            // Sections scrolled wholly out of sight are skipped, so painting touches only the
            // visible cells.
            if (x + w < 0 || x > width()) continue;
            const QRect cell(x, top, w, rowHeight);
            p.drawLine(cell.topRight(), cell.bottomRight());
            // The table can be shorter than the current columns until the queued pass runs, for
            // example after a column was added; those cells paint empty.
            const QString text = r < int(texts_.size()) && c < int(texts_[std::size_t(r)].size())
                                     ? texts_[std::size_t(r)][std::size_t(c)]
                                     : QString();
            if (text.isEmpty()) continue;
            const DBGridColumn& column = grid_.column(c);
            // The footer's alignment wins; otherwise the column's alignment is used, which puts
            // numbers on the right.
            const Qt::Alignment align = column.footer(r).alignment.value_or(column.alignment());
            const QRect inner = cell.adjusted(kTextMargin, 0, -kTextMargin - 1, 0);
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(inner, int(align), fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
            p.setPen(line);
        }
        // One horizontal rule along the bottom of each footer row, across the whole width.
        p.drawLine(0, top + rowHeight - 1, width(), top + rowHeight - 1);
    }
}

}  // namespace qz::client
