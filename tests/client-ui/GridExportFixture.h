// A grid over a small dataset of awkward values (Chinese, quotes, commas, line breaks inside a
// text, a text starting with "=", negative and large numbers, empty and null cells, a character
// outside GBK), with the texts the grid shows for them.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "support/TestApplication.h"

namespace qz::client::testing {

// One dataset row. A nullopt field is never set and stays null. Row 3's note is an empty QString
// rather than nullopt, so it is set to an empty value.
struct AwkwardRow {
    int id;
    std::optional<QString> mc, bz;
    std::optional<double> je;
    std::optional<std::int64_t> sl;
    std::optional<QString> rq;
};

// Built once on first use; callers keep references to it across tests.
inline const std::vector<AwkwardRow>& awkwardRows() {
    static const std::vector<AwkwardRow> rows = {
        {1, QStringLiteral("北京分公司"), QStringLiteral("说\"明\",逗号"), 1234.5, -3, QStringLiteral("2024-01-31")},
        {2, QStringLiteral("=1+1"), QStringLiteral("第一行\r\n第二行"), -0.5, 123456789, std::nullopt},
        {3, std::nullopt, QString(), 1e15, std::nullopt, QStringLiteral("2024-02-29")},
        {4, QStringLiteral("@A&B <c> 'x'"), QStringLiteral("😀€\\{}"), 0, 0, QStringLiteral("2024-03-01")},
    };
    return rows;
}

// The titles and, per row, the texts the grid shows.
inline const QStringList kAwkwardTitles = {QStringLiteral("名称"), QStringLiteral("备注"), QStringLiteral("金额"),
                                           QStringLiteral("数量"), QStringLiteral("日期")};
// Columns in visible grid order MC, BZ, JE, SL, RQ; ID is hidden. Null cells show as "". JE uses
// the "#,0.00" format, so 1234.5 gives "1,234.50" and 1e15 gives "1,000,000,000,000,000.00".
inline const std::vector<QStringList>& awkwardTexts() {
    static const std::vector<QStringList> texts = {
        {QStringLiteral("北京分公司"), QStringLiteral("说\"明\",逗号"), "1,234.50", "-3", "2024-01-31"},
        {"=1+1", QStringLiteral("第一行\r\n第二行"), "-0.50", "123456789", ""},
        {"", "", "1,000,000,000,000,000.00", "", "2024-02-29"},
        {"@A&B <c> 'x'", QStringLiteral("😀€\\{}"), "0.00", "0", "2024-03-01"},
    };
    return texts;
}

class AwkwardGrid : public ::testing::Test {
protected:
    void SetUp() override {
        // Every dataset and grid call below needs the application, so setup stops here without it.
        ASSERT_TRUE(qz::testing::ensureApplication());
        ds_ = std::make_unique<ClientDataSet>(QStringLiteral("cdsAwkward"));
        ds_->addField("ID", FieldKind::Integer);
        ds_->addField("MC", FieldKind::String, 40).displayLabel = QStringLiteral("名称");
        ds_->addField("BZ", FieldKind::String, 100).displayLabel = QStringLiteral("备注");
        // JE gets a display format but no label; its title 金额 comes from addColumn below instead.
        ds_->addField("JE", FieldKind::Float).displayFormat = QStringLiteral("#,0.00");
        ds_->addField("SL", FieldKind::Integer).displayLabel = QStringLiteral("数量");
        ds_->addField("RQ", FieldKind::Date).displayLabel = QStringLiteral("日期");
        ds_->createDataSet();
        for (const AwkwardRow& r : awkwardRows()) {
            ds_->append();
            ds_->fieldByName("ID").setAsInteger(r.id);
            // Only present values are written, which leaves the other fields null for the expected
            // empty texts.
            if (r.mc) ds_->fieldByName("MC").setValue(Value(r.mc->toStdString()));
            if (r.bz) ds_->fieldByName("BZ").setValue(Value(r.bz->toStdString()));
            if (r.je) ds_->fieldByName("JE").setAsFloat(*r.je);
            if (r.sl) ds_->fieldByName("SL").setAsInteger(*r.sl);
            if (r.rq) ds_->fieldByName("RQ").setAsString(*r.rq);
            ds_->post();
        }
        ds_->mergeChangeLog();
        // The cursor starts on the first row; tests that move it check the export puts it back.
        ds_->first();
        grid_ = std::make_unique<DBGrid>();
        grid_->setDataSet(ds_.get());
        // 140 pixels; the export tests expect this width to come out as 20 characters.
        grid_->addColumn("MC").setWidth(140);
        grid_->addColumn("ID", QStringLiteral("内部号")).setVisible(false);  // hidden columns stay out
        grid_->addColumn("BZ");
        grid_->addColumn("JE", QStringLiteral("金额"));
        grid_->addColumn("SL");
        grid_->addColumn("RQ");
    }

    std::unique_ptr<ClientDataSet> ds_;
    std::unique_ptr<DBGrid> grid_;
};

}  // namespace qz::client::testing
