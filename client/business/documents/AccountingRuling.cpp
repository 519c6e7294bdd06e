#include "client/business/documents/AccountingRuling.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

namespace qz::client {

AccountingRuling AccountingRulingOf(double amount, int cellWidth, int digitCellWidth) {
    AccountingRuling r;
    r.negative = amount < 0;
    // The value formatted "0.00" without its point (and without the sign, which the colour shows).
    const QString text = QString::number(std::abs(amount), 'f', 2).remove(u'.');
    for (int i = 1; i <= text.size(); ++i) r.digits.push_back({i, text.at(text.size() - i)});
    if (digitCellWidth <= 0) return r;
    for (int i = cellWidth / digitCellWidth; i >= 0; --i) {
        QColor color(Qt::lightGray);
        if (i == 2) color = Qt::red;
        else if (i == 0 || (i >= 5 && (i - 5) % 3 == 0)) color = Qt::darkGreen;
        r.rules.push_back({i, color});
    }
    return r;
}

bool IsAmountColumn(const QString& fieldName) { return fieldName.contains(QStringLiteral("je"), Qt::CaseInsensitive); }

AccountingRulingDelegate::AccountingRulingDelegate(DBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

void AccountingRulingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const DBGridColumn* column = grid_.columnAt(index.column());
    if (!column || !IsAmountColumn(column->fieldName())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QString raw = index.data(Qt::EditRole).toString();
    raw.removeIf([](QChar c) { return !c.isDigit() && c != u'.' && c != u'-'; });
    bool ok = false;
    const double amount = raw.toDouble(&ok);
    // The cell cleared (the selection's colour kept).
    QStyleOptionViewItem blank = option;
    initStyleOption(&blank, index);
    blank.text.clear();
    blank.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &blank, painter, widget);
    if (option.state & QStyle::State_Selected) painter->fillRect(option.rect, option.palette.highlight());
    const QRect cell = option.rect;
    const int w = option.fontMetrics.horizontalAdvance(QLatin1Char('8')) + 4;
    const AccountingRuling ruling = AccountingRulingOf(ok ? amount : 0, cell.width(), w);
    painter->save();
    for (const AccountingRuling::Rule& rule : ruling.rules) {
        const int x = cell.right() - w * rule.right;
        painter->setPen(rule.color);
        painter->drawLine(x, cell.top(), x, cell.bottom());
    }
    if (ok && !raw.isEmpty()) {
        painter->setPen(ruling.negative ? QColor(Qt::red) : option.palette.color(QPalette::Text));
        for (const AccountingRuling::Digit& d : ruling.digits) {
            const int x = cell.right() - w * d.right + 3;
            if (x < cell.left()) break;
            painter->drawText(QRect(x, cell.top(), w, cell.height()), Qt::AlignLeft | Qt::AlignVCenter, QString(d.digit));
        }
    }
    painter->restore();
}

}  // namespace qz::client
