// A purchase receipt as the document engine describes it for printing, with as many lines as a
// test asks for, and the Chinese fonts the layouts name.
#pragma once

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>

#include "client/business/documents/print/DocumentPrintData.h"
#include "support/TestApplication.h"

namespace qz::client::docprint::testing {

inline QString goodsName(int line) { return QStringLiteral("办公椅%1型").arg(line, 3, 10, QLatin1Char('0')); }

// With zero lines the receipt has no rows, and its totals read "0" and "0.00".
inline DocumentPrintData purchaseReceipt(int lines) {
    DocumentPrintData d;
    d.caption = QStringLiteral("采购入库单");
    d.headerFields = {{QStringLiteral("GYSMC"), QStringLiteral("供应商")},
                      {QStringLiteral("CKMC"), QStringLiteral("仓库")},
                      {QStringLiteral("YWY"), QStringLiteral("业务员")},
                      {QStringLiteral("BZ"), QStringLiteral("备注")}};
    // DJBH and RQ get values but no labelled entry in headerFields; only the four fields above
    // carry labels.
    d.setHeaderValue(QStringLiteral("DJBH"), QStringLiteral("CS2026120007"));
    d.setHeaderValue(QStringLiteral("RQ"), QStringLiteral("2026-12-13"));
    d.setHeaderValue(QStringLiteral("GYSMC"), QStringLiteral("华联商贸有限公司"));
    d.setHeaderValue(QStringLiteral("CKMC"), QStringLiteral("一号仓库"));
    d.setHeaderValue(QStringLiteral("YWY"), QStringLiteral("王小明"));
    d.setHeaderValue(QStringLiteral("BZ"), QStringLiteral("月底结算"));
    d.columns = {{QStringLiteral("HH"), QStringLiteral("行号"), 40, Qt::AlignRight, {}},
                 {QStringLiteral("aBH"), QStringLiteral("货品编号"), 80, Qt::AlignLeft, {}},
                 {QStringLiteral("aPM"), QStringLiteral("货品名称"), 160, Qt::AlignLeft, {}},
                 {QStringLiteral("SL"), QStringLiteral("数量"), 60, Qt::AlignRight, QStringLiteral("0.##")},
                 {QStringLiteral("DJ"), QStringLiteral("单价"), 70, Qt::AlignRight, QStringLiteral("#,0.00")},
                 {QStringLiteral("cJE"), QStringLiteral("金额"), 80, Qt::AlignRight, QStringLiteral("#,0.00")}};
    double quantity = 0, amount = 0;
    for (int i = 1; i <= lines; ++i) {
        const double sl = i, dj = 12.3456 + i, je = sl * dj;
        quantity += sl;
        amount += je;
        d.lines.push_back({PrintValue::fromNumber(i, QString::number(i)),
                           PrintValue::fromText(QStringLiteral("HP%1").arg(i, 4, 10, QLatin1Char('0'))),
                           PrintValue::fromText(goodsName(i)), PrintValue::fromNumber(sl, QString::number(sl)),
                           PrintValue::fromNumber(dj, QString::number(dj, 'f', 2)),
                           PrintValue::fromNumber(je, QString::number(je, 'f', 2))});
    }
    // Totals hold one entry per column, empty where nothing is summed. Three lines give a quantity
    // of "6" and an amount of 88.0736, shown as "88.07" because it is rounded from the unrounded
    // sum.
    d.totals = {QString(), QString(), QString(), QString::number(quantity), QString(), QString::number(amount, 'f', 2)};
    return d;
}

// The application and the fonts that 宋体 and 黑体 stand for.
inline void preparePrinting() {
    // A failed ASSERT here leaves only this function, so a caller such as SetUp goes on unless it
    // checks for the fatal failure.
    ASSERT_TRUE(qz::testing::ensureApplication());
    const QString ming = QStringLiteral("AR PL UMing CN"), hei = QStringLiteral("WenQuanYi Micro Hei");
    const QStringList families = QFontDatabase::families();
    ASSERT_TRUE(families.contains(ming) || families.contains(hei))
        << "no Chinese font: install fonts-arphic-uming or fonts-wqy-microhei (scripts/install-deps.sh)";
    // The layouts name 宋体 and 黑体; each maps to whichever installed family matches its style first,
    // with the other family as a fallback.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {ming, hei});
    QFont::insertSubstitutions(QStringLiteral("黑体"), {hei, ming});
}

}  // namespace qz::client::docprint::testing
