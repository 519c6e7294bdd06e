// The footer rows of the data grid: a strip under the data area, aligned with the columns and
// scrolled with them. It keeps the texts of its cells; a change of the data marks the totals stale
// and they are computed again once, on the next turn of the event loop (a burst of changes costs
// one pass), never while painting.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace qz::client {

class DBGrid;

class DBGridFooter : public QWidget {
    Q_OBJECT
public:
    explicit DBGridFooter(DBGrid& grid);

    void invalidate();  // the data or the footers changed
    QString text(int footerRow, int column);  // computes stale totals first
    QString shownText(int footerRow, int column) const;  // as last computed
    int computations() const { return computations_; }
    int preferredHeight() const;
    // The width a cell needs to show the text whole.
    int textWidth(const QString& text) const;

signals:
    void textsComputed();  // after the totals were computed anew

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kTextMargin = 3;
    void computeIfStale();
    void compute();

    DBGrid& grid_;
    std::vector<std::vector<QString>> texts_;  // [footer row][column]
    bool stale_ = true;
    bool scheduled_ = false;
    bool computing_ = false;
    int computations_ = 0;
};

}  // namespace qz::client
