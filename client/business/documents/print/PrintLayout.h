// The banded print layout of a document: a page header and a page footer on every page, the
// document header on the first page, the line band (its column titles repeated at the top of
// every page it runs over, then one row per line) and the totals after the last line (its row of
// column totals, then its items). Bands hold text, field, line and image items placed in
// millimetres from the band's top left. Texts may hold "&[Page]", "&[Pages]", "&[Date]" (the
// print date, yyyy-MM-dd) and "&[Caption]"; a field item shows a header field's text by name.
#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <Qt>

#include <vector>

namespace qz::client::docprint {

struct PrintFont {
    QString family = QStringLiteral("宋体");
    double pointSize = 10;
    bool bold = false;
    bool operator==(const PrintFont&) const = default;
};

struct PrintItem {
    enum class Kind { Text, Field, Line, Image };
    Kind kind = Kind::Text;
    QRectF rect;  // millimetres within the band; a line runs from the top left to the bottom right
    QString text;  // Text: the text; Field: the header field's name; Image: the picture file
    PrintFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double lineWidth = 0.2;  // millimetres, of a line item
    QString name;  // a label's name, by which a document fills it in (SetReportLabel)
    bool operator==(const PrintItem&) const = default;
};

struct PrintBand {
    double height = 0;  // millimetres
    std::vector<PrintItem> items;
    bool operator==(const PrintBand&) const = default;
};

struct PrintColumn {
    QString field;
    QString title;   // "|" separates the levels of a title; printed one level a line
    double width = 20;  // millimetres
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool operator==(const PrintColumn&) const = default;
};

struct PrintLineBand {
    std::vector<PrintColumn> columns;
    double titleHeight = 7;  // millimetres, of one title level
    double rowHeight = 6;    // millimetres, at least; longer texts wrap and the row grows
    PrintFont titleFont{QStringLiteral("宋体"), 10, true};
    PrintFont font;
    bool gridLines = true;
    bool totalsRow = true;  // the footer's totals under the last line, "合计" in the first column
    bool operator==(const PrintLineBand&) const = default;
};

struct PrintLayout {
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 15, marginTop = 12, marginRight = 15, marginBottom = 12;  // millimetres
    PrintBand pageHeader, documentHeader, totals, pageFooter;
    PrintLineBand lines;
    bool operator==(const PrintLayout&) const = default;

    // The printable width in millimetres.
    double contentWidth() const;
};

// Sets the text of the layout's label of that name (in any band). A layout without it (the one
// generated for a document, or a layout file that leaves it out) gets it as a line of its own
// under the totals, so that what the document fills in is printed.
void SetReportLabel(PrintLayout& layout, const QString& name, const QString& text);

}  // namespace qz::client::docprint
