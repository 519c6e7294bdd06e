// What a document prints, as plain data the document engine fills from its model: the window's
// caption (the title, the key of the print layout and of the Excel template), the header's
// controls as label and field pairs in screen order, every header field's shown text, the line
// grid's visible columns, the lines as shown and the footer's totals. The print layouts, the
// renderer and the Excel output read nothing else.
#pragma once

#include <QHash>
#include <QString>
#include <Qt>

#include <optional>
#include <vector>

namespace qz::client::docprint {

// A header control: its label's caption and the field its value shows.
struct PrintHeaderField {
    QString field;  // "GYSMC"
    QString label;  // "供应商"
};

// A visible column of the line grid.
struct PrintLineColumn {
    QString field;                                          // "SL"
    QString title;                                          // "|" separates the levels of a title
    double width = 64;                                      // on-screen width in pixels
    Qt::Alignment alignment = Qt::AlignLeft;                // the grid's alignment of the cells
    QString format;                                         // the field's display format ("#,0.00")
};

// One cell of a line: the shown text and, for a numeric field, its value.
struct PrintValue {
    QString text;
    std::optional<double> number;

    static PrintValue fromText(QString t) { return {std::move(t), std::nullopt}; }
    static PrintValue fromNumber(double v, QString shown) { return {std::move(shown), v}; }
};

struct DocumentPrintData {
    QString caption;                             // "采购入库单"
    std::vector<PrintHeaderField> headerFields;  // top row first, left to right in each row
    std::vector<PrintLineColumn> columns;
    std::vector<std::vector<PrintValue>> lines;  // a value per column
    std::vector<QString> totals;                 // the footer's text per column; empty: no footer

    // Every header field's shown text by name (DJBH and RQ among them); a field that a header
    // control shows has the control's text (the warehouse's name for CKID); names ignore case.
    void setHeaderValue(const QString& field, const QString& text) { headerValues_.insert(field.toUpper(), text); }
    bool hasHeaderField(const QString& field) const { return headerValues_.contains(field.toUpper()); }
    QString headerValue(const QString& field) const { return headerValues_.value(field.toUpper()); }

    QString number() const { return headerValue(QStringLiteral("DJBH")); }
    QString date() const { return headerValue(QStringLiteral("RQ")); }
    int columnOf(const QString& field) const;  // -1 when no column shows the field

private:
    QHash<QString, QString> headerValues_;
};

}  // namespace qz::client::docprint
