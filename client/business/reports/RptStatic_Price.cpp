/*
 * Sets up the price analysis window for one of two sides, sales or purchase, and rebuilds its grid
 * whenever the side or the analysis content changes. SetBillType picks the side from the caption,
 * fills 分析内容 with that side's three contents and lays the columns out again. btnFindClick lays
 * them out again only if the content moved since then, and builds the query from the report's
 * where clause, the side and the content. arranged_ records which side and content the columns
 * were last laid out for, so the two methods agree on when a rebuild is due.
 */
#include "client/business/reports/RptStatic_Price.h"

#include <QComboBox>

#include "client/business/reports/AnalysisSql.h"
#include "client/business/reports/AnalysisWindow.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registers the class under its name so the window can be created from that string.
const bool registered = WindowRegistry::add<TFrmRptStatic_Price>(QStringLiteral("TFrmRptStatic_Price"));

struct PriceSide {
    const char16_t* caption;
    const char16_t* party;  // the counterparty's name
    const char16_t* price;  // "售价" or "进价"
};
// Index 0 is sales and 1 is purchase, the same numbering as side_; the caption is the text
// SetBillType compares against.
const PriceSide kSides[] = {{u"销售价格分析", u"客户", u"售价"}, {u"采购价格分析", u"供应商", u"进价"}};

}  // namespace

TFrmRptStatic_Price::TFrmRptStatic_Price(QWidget* parent) : TFrmRptModal(parent) {
    setObjectName(QStringLiteral("FrmRptStatic_Price"));
    setWindowTitle(QStringLiteral("采购价格分析"));
    AddFilterCombo(QStringLiteral("CombItem"), QStringLiteral("货品名称："));
    AddButtonEdit(QStringLiteral("RzButtonEdit_ItemInfor"), QStringLiteral("货品条件："));
    ComboBox1 = AddChoiceCombo(*this, QStringLiteral("ComboBox1"), QStringLiteral("分析内容："));
    SetChoices(*ComboBox1, {QStringLiteral("货品")});
    DBGrid1->setUseMultiTitle(true);
    arrangeColumns();
}

// An empty combo reports -1, which is read as goods (0).
int TFrmRptStatic_Price::Content() const { return std::max(0, ComboBox1->currentIndex()); }

// Columns 1 to 5 and the counterparty columns of the extremes by content; titles by side; then the
// order and widths the clerk saved.
void TFrmRptStatic_Price::arrangeColumns() {
    // Any side_ other than 1 falls back to the sales texts.
    const PriceSide& s = kSides[side_ == 1 ? 1 : 0];
    // The part before '|' is the group title of the multi-title grid, e.g. 最低售价|日期 for sales.
    const QString low = QStringLiteral("最低") + QString::fromUtf16(s.price) + u'|';
    const QString high = QStringLiteral("最高") + QString::fromUtf16(s.price) + u'|';
    const QString party = QString::fromUtf16(s.party);
    const int content = Content();
    DBGrid1->clearColumns();
    FNoFooterFields.clear();
    struct Col {
        const char* field;
        QString title;
        int width;
    };
    const Col partner{"KHGYS", QStringLiteral("往来单位"), 100};
    const std::vector<Col> goods = {{"BH", QStringLiteral("货品编号"), 80},
                                    {"PM", QStringLiteral("货品名称"), 100},
                                    {"GG", QStringLiteral("规格"), 60},
                                    {"DW", QStringLiteral("单位"), 40}};
    std::vector<Col> head;
    // Per goods and counterparty, the counterparty follows the goods columns; otherwise it leads
    // them, and per goods alone it is hidden.
    if (content == 1) {
        head = goods;
        head.push_back(partner);
    } else {
        head.push_back(partner);
        head.insert(head.end(), goods.begin(), goods.end());
    }
    for (const Col& c : head) {
        DBGridColumn& col = AddColumn(QLatin1String(c.field), c.title, c.width);
        if (content == 0 && &c == &head.front()) col.setVisible(false);
    }
    const std::vector<Col> prices = {{"RQ", low + QStringLiteral("日期"), 80},  {"dj", low + QStringLiteral("单价"), 70},
                                     {"KHGYS", low + party, 100},               {"XM", low + QStringLiteral("业务员"), 60},
                                     {"RQ2", high + QStringLiteral("日期"), 80}, {"dj2", high + QStringLiteral("单价"), 70},
                                     {"KHGYS2", high + party, 100},             {"XM2", high + QStringLiteral("业务员"), 60},
                                     {"dj_avg", QStringLiteral("平均") + QString::fromUtf16(s.price), 70},
                                     {"dj_new", QStringLiteral("最新") + QString::fromUtf16(s.price), 70}};
    for (const Col& c : prices) {
        DBGridColumn& col = AddColumn(QLatin1String(c.field), c.title, c.width);
        // The counterparties of the extremes are shown only when the rows are not per counterparty.
        if (c.field[0] == 'K' && content != 0) col.setVisible(false);
    }
    // For example, purchase per counterparty gives 1*3+2 = 5; btnFindClick compares against this.
    arranged_ = side_ * 3 + content;
    if (!Created()) return;  // creation sets up the footers and the saved layout
    SetupColumnFooters();
    restoreLayout();
    KeepTotalCaptionFirst();
}

void TFrmRptStatic_Price::SetBillType(const QString& value) {
    TFrmRptModal::SetBillType(value);
    for (int side = 0; side < 2; ++side) {
        const PriceSide& s = kSides[side];
        // A caption that matches neither side leaves the side, the choices and the columns as they
        // were.
        if (value != QString::fromUtf16(s.caption)) continue;
        side_ = side;
        ChangeWindowCaption(*this, value);
        const QString party = QString::fromUtf16(s.party);
        // The three choices are indexed as Content() reads them: 0 goods, 1 goods-counterparty, 2
        // counterparty.
        SetChoices(*ComboBox1, {QStringLiteral("货品"), QStringLiteral("货品-") + party, party});
        arrangeColumns();
        // Closing the query drops rows that were laid out for the previous side.
        cdsQry->close();
    }
}

void TFrmRptStatic_Price::btnFindClick() {
    // The columns change only with the content: a width the clerk dragged stays.
    if (arranged_ != side_ * 3 + Content()) arrangeColumns();
    FReportSQL = BuildPriceAnalysisSQL(BuildReportWhere(true), side_, Content());
    OpenDataSet();
}

}  // namespace qz::client
