// The accounting ruling of the document grids' amount columns (every column whose field name
// contains "je"): the amount's digits, cents included, one to a narrow cell counted from the
// right edge, between vertical rules: red before the cents, green at the right edge and before
// every group of three digits, light grey elsewhere; a negative amount in red. A column whose
// widest amount needs more cells than its width holds gets narrower cells (down to the width of a
// digit); an amount that does not fit even so shows an overflow mark, never a part of its digits.
// A cell asks for room for every digit of its amount at the usual cell width, so the grid widens
// the column to its widest amount.
#pragma once

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <unordered_map>
#include <vector>

namespace qz::client {

class DBGrid;

struct AccountingRuling {
    struct Digit {
        int right;  // the cell counted from the right edge (1: the last cent)
        QChar digit;
    };
    struct Rule {
        int right;  // the rule at right edge - right x cell width (0: the right edge)
        QColor color;
    };
    bool negative = false;
    bool overflow = false;  // more digits than cells: none is drawn
    std::vector<Digit> digits;
    std::vector<Rule> rules;  // from the leftmost that fits to the right edge
};

// The ruling of the amount in a cell of that width, with digit cells of that width.
AccountingRuling AccountingRulingOf(double amount, int cellWidth, int digitCellWidth);
// How many digit cells the amount takes (cents included).
int AccountingDigitCount(double amount);
// The width of the digit cells of a column of that width whose widest amount takes that many cells:
// the usual width while they fit, else as narrow as they need but not below the smallest.
int AccountingDigitCellWidth(int cellWidth, int widestDigits, int usualWidth, int smallestWidth);
// Whether a column of that field is drawn ruled.
bool IsAmountColumn(const QString& fieldName);

// Draws the amount columns of a grid ruled; other columns as usual.
class AccountingRulingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AccountingRulingDelegate(DBGrid& grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    const DBGrid& grid() const { return grid_; }

private:
    int widestDigits(const QModelIndex& index) const;

    DBGrid& grid_;
    mutable std::unordered_map<int, int> widest_;  // per view column, until the data changes
};

}  // namespace qz::client
