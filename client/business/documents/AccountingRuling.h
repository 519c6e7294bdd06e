// The accounting ruling of the document grids' amount columns (every column whose field name
// contains "je"): the amount's digits, cents included, one to a narrow cell counted from the
// right edge, between vertical rules: red before the cents, green at the right edge and before
// every group of three digits, light grey elsewhere; a negative amount in red.
#pragma once

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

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
    std::vector<Digit> digits;
    std::vector<Rule> rules;  // from the leftmost that fits to the right edge
};

// The ruling of the amount in a cell of that width, with digit cells of that width.
AccountingRuling AccountingRulingOf(double amount, int cellWidth, int digitCellWidth);
// Whether a column of that field is drawn ruled.
bool IsAmountColumn(const QString& fieldName);

// Draws the amount columns of a grid ruled; other columns as usual.
class AccountingRulingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit AccountingRulingDelegate(DBGrid& grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    const DBGrid& grid() const { return grid_; }

private:
    DBGrid& grid_;
};

}  // namespace qz::client
