// 货品条码: the bar-code labels of the goods list (F6). The default label layout: labels three
// across an A4 page within 6.35 mm margins, each with the goods' BARCODE as a Code 39 bar code
// under its text, the name PM and the retail price JQJ as "￥#.##元"; a new category starts a new
// row of labels.
#pragma once

#include <QString>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace qz::client {

class ClientDataSet;

struct GoodsLabel {
    QString barcode;
    QString name;
    double price = 0;
    QString category;
};

struct GoodsLabelLayout {
    double margin = 6.35;      // millimetres on every side
    int columns = 3;
    double labelHeight = 30;   // millimetres
    double barHeight = 12;     // millimetres
    QString priceFormat = QStringLiteral("￥#.##元");
};

// The labels of the dataset's rows in their order (BARCODE, PM, JQJ, aHPLBMC); the dataset stays
// on its row.
std::vector<GoodsLabel> GoodsLabelsOf(ClientDataSet& goods);

// Where each label goes: its page (from 0), column and row on the page.
struct LabelPlace {
    int page = 0, column = 0, row = 0;
    bool operator==(const LabelPlace&) const = default;
};
std::vector<LabelPlace> PlaceGoodsLabels(const std::vector<GoodsLabel>& labels, int rowsPerPage,
                                         const GoodsLabelLayout& layout = {});

// Paints the labels on the device (A4 pages); answers the number of pages.
int PaintGoodsLabels(QPagedPaintDevice& device, const std::vector<GoodsLabel>& labels,
                     const GoodsLabelLayout& layout = {});
// The same with a painter on any device whose top left is the corner of an A4 page; newPage
// turns the page between pages.
int PaintGoodsLabels(QPainter& painter, const std::vector<GoodsLabel>& labels, const GoodsLabelLayout& layout,
                     const std::function<void()>& newPage);

// The print preview of the labels, from which the user prints; a message when there is none.
void PreviewGoodsLabels(const std::vector<GoodsLabel>& labels, QWidget* owner);

}  // namespace qz::client
