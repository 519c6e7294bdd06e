/*
 * Computes and paints the ruled layout of amount cells. digitsOf turns an amount into its digit
 * string, AccountingRulingOf places those digits and the vertical rules in cells counted from the
 * right, and AccountingDigitCellWidth picks the cell width. The delegate caches, per view column,
 * the most digits any row's amount takes and clears that cache on every model change. paint uses
 * the cached figure, so every row of a column shares one digit cell width.
 */
#include "client/business/documents/AccountingRuling.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client {

namespace {

// The value formatted "0.00" without its point (and without the sign, which the colour shows).
QString digitsOf(double amount) { return QString::number(std::abs(amount), 'f', 2).remove(u'.'); }

}  // namespace

// Example: -1234.5 with cellWidth 100 and digitCellWidth 12 gives the text "123450" and digits
// 0,5,4,3,2,1 at right 1 to 6. It is marked negative and gets 8 cells, no overflow, and rules 8
// down to 0.
AccountingRuling AccountingRulingOf(double amount, int cellWidth, int digitCellWidth) {
    AccountingRuling r;
    r.negative = amount < 0;
    const QString text = digitsOf(amount);
    for (int i = 1; i <= text.size(); ++i) r.digits.push_back({i, text.at(text.size() - i)});
    // A zero or negative digit width gives the digits with no rules and overflow false, and avoids
    // the division below.
    if (digitCellWidth <= 0) return r;
    const int cells = cellWidth / digitCellWidth;
    r.overflow = int(r.digits.size()) > cells;
    // There are cells + 1 rules, leftmost first. With 8 cells, rules 8 and 5 are dark green
    // (groups of three start at cells 5 and 8), 2 is red, 0 is dark green, and the others are
    // light grey.
    for (int i = cells; i >= 0; --i) {
        QColor color(Qt::lightGray);
        if (i == 2) color = Qt::red;
        else if (i == 0 || (i >= 5 && (i - 5) % 3 == 0)) color = Qt::darkGreen;
        r.rules.push_back({i, color});
    }
    return r;
}

int AccountingDigitCount(double amount) { return int(digitsOf(amount).size()); }

int AccountingDigitCellWidth(int cellWidth, int widestDigits, int usualWidth, int smallestWidth) {
    // Example: a 100-pixel column whose widest amount has 10 digits, with a usual width of 12,
    // would need 120, so it gets clamp(10, smallest, 12). A column with no amount (widest 0) keeps
    // the usual width.
    if (widestDigits <= 0 || usualWidth * widestDigits <= cellWidth) return usualWidth;
    return std::clamp(cellWidth / widestDigits, smallestWidth, usualWidth);
}

bool IsAmountColumn(const QString& fieldName) { return fieldName.contains(QStringLiteral("je"), Qt::CaseInsensitive); }

namespace {

// The amount a cell holds, if it holds one.
std::optional<double> amountIn(const QModelIndex& index) {
    QString raw = index.data(Qt::EditRole).toString();
    // Only digits, points and minus signs are kept, so separators or marks in the stored text are
    // dropped: "1,234.50" reads as 1234.5.
    raw.removeIf([](QChar c) { return !c.isDigit() && c != u'.' && c != u'-'; });
    bool ok = false;
    const double amount = raw.toDouble(&ok);
    if (!ok || raw.isEmpty()) return std::nullopt;
    return amount;
}

}  // namespace

AccountingRulingDelegate::AccountingRulingDelegate(DBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {
    // A changed amount may change its column's cells: every row is drawn again.
    const auto changed = [this] {
        // Clearing the cache makes the next paint rescan each column's rows for its widest amount.
        widest_.clear();
        grid_.viewport()->update();
    };
    QAbstractItemModel* model = grid.model();
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
}

// The scan over all model rows runs once per column until the cache is cleared. Cells that hold no
// amount are skipped.
int AccountingRulingDelegate::widestDigits(const QModelIndex& index) const {
    const auto found = widest_.find(index.column());
    if (found != widest_.end()) return found->second;
    int widest = 0;
    const QAbstractItemModel* model = index.model();
    for (int row = 0, rows = model->rowCount(); row < rows; ++row)
        if (const auto amount = amountIn(model->index(row, index.column())))
            widest = std::max(widest, AccountingDigitCount(*amount));
    widest_[index.column()] = widest;
    return widest;
}

namespace {

int usualDigitCellWidth(const QFontMetrics& metrics) { return metrics.horizontalAdvance(QLatin1Char('8')) + 4; }

}  // namespace

QSize AccountingRulingDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const DBGridColumn* column = grid_.columnAt(index.column());
    if (!column || !IsAmountColumn(column->fieldName())) return size;
    const std::optional<double> amount = amountIn(index);
    // The width leaves room for every digit at the usual cell width, plus 2. The height stays the
    // base class's, and a cell without an amount keeps the base size.
    if (amount) size.setWidth(AccountingDigitCount(*amount) * usualDigitCellWidth(option.fontMetrics) + 2);
    return size;
}

void AccountingRulingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const DBGridColumn* column = grid_.columnAt(index.column());
    if (!column || !IsAmountColumn(column->fieldName())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const std::optional<double> amount = amountIn(index);
    // The cell cleared (the selection's colour kept).
    QStyleOptionViewItem blank = option;
    // With the text and the display feature removed, the style draws only the background and
    // selection state, and the ruling is painted on top.
    initStyleOption(&blank, index);
    blank.text.clear();
    blank.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &blank, painter, widget);
    if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());
    const QRect cell = option.rect;
    const int digit = option.fontMetrics.horizontalAdvance(QLatin1Char('8'));
    // The digit cell width comes from the column's widest amount, not this cell's, so digits line
    // up across rows. A cell is never narrower than one digit plus a pixel.
    const int w = AccountingDigitCellWidth(cell.width(), widestDigits(index), usualDigitCellWidth(option.fontMetrics), digit + 1);
    // A cell with no amount is ruled as for zero, but no digits are drawn for it below.
    const AccountingRuling ruling = AccountingRulingOf(amount.value_or(0), cell.width(), w);
    painter->save();
    for (const AccountingRuling::Rule& rule : ruling.rules) {
        // Rule 0 sits on the cell's right edge; rule i is i digit cells to its left.
        const int x = cell.right() - w * rule.right;
        painter->setPen(rule.color);
        painter->drawLine(x, cell.top(), x, cell.bottom());
    }
    if (amount) {
        painter->setPen(ruling.negative ? QColor(Qt::red) : option.palette.color(QPalette::Text));
        const auto draw = [&](int right, QChar c) {
            painter->drawText(QRect(cell.right() - w * right, cell.top(), w, cell.height()), Qt::AlignCenter, QString(c));
        };
        // On overflow every cell from 1 up to the leftmost rule is filled with '#', so no partial
        // amount is shown.
        if (ruling.overflow)
            for (int right = 1; right < int(ruling.rules.size()); ++right) draw(right, u'#');
        else
            for (const AccountingRuling::Digit& d : ruling.digits) draw(d.right, d.digit);
    }
    painter->restore();
}

}  // namespace qz::client
