// The catalogue of field labels: well-formed rows, the order in which a dataset finds its row,
// and the labels, widths, visibility and formats that Data's datasets open with.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QString>

#include "client-core/DmServerFixture.h"
#include "client/core/DataModuleCatalog.h"
#include "client/core/FieldLabelCatalog.h"
#include "server/ProviderCatalog.h"

namespace qz::client {
namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A duplicate row would make a label depend on the order of the table; a table name that no
// provider writes is a typo whose rows never apply; a label without Chinese shows a raw name.
TEST(FieldLabelCatalog, RowsAreUniqueChineseAndNameRealTables) {
    QSet<QString> tables;
    for (const server::ProviderDef& p : server::datasProviders()) tables.insert(qs(p.updateTable).toUpper());
    const QSet<QString> formats{"", "#,0.00", "#,0.###", "0.#", "0.##", "0.00", "#,#.##", "#,#.###", "#,0.000"};
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    QSet<QString> seen;
    for (const FieldLabelDef& def : fieldLabels()) {
        const QString row = qs(def.table) + "." + qs(def.field);
        EXPECT_FALSE(seen.contains(row.toUpper())) << row.toStdString();
        seen.insert(row.toUpper());
        if (def.table != "*") EXPECT_TRUE(tables.contains(qs(def.table).toUpper())) << row.toStdString();
        EXPECT_TRUE(qs(def.label).contains(chinese)) << row.toStdString();
        EXPECT_FALSE(qs(def.label).contains(QLatin1Char(' '))) << row.toStdString();
        EXPECT_TRUE(formats.contains(qs(def.displayFormat))) << row.toStdString();
        EXPECT_GE(def.width, 0);
    }
}

TEST(FieldLabelCatalog, DataSetThenItsTableThenCommonColumns) {
    struct Case {
        const char* dataSet;
        const char* field;
        const char* label;  // null: no row
    } cases[] = {
        {"Ck", "mc", "名称"},            // the table's own row, ignoring case
        {"Kh", "MC", "简称"},            // a table's row wins over the common one
        {"KhHelp", "QCJE", "期初应收款"},  // a picker's view reads its table's rows
        {"Gys", "QCJE", "期初应付款"},
        {"Cgshzb", "JE", "金额"},        // a common column
        {"Cgshzb", "DJBH", "单据编号"},
        {"Kh", "NoSuchColumn", nullptr},
    };
    for (const Case& c : cases) {
        const FieldLabelDef* def = findFieldLabel(c.dataSet, c.field);
        if (!c.label) {
            EXPECT_EQ(def, nullptr) << c.dataSet << "." << c.field;
            continue;
        }
        ASSERT_NE(def, nullptr) << c.dataSet << "." << c.field;
        EXPECT_EQ(qs(def->label), QString::fromUtf8(c.label)) << c.dataSet << "." << c.field;
    }
    EXPECT_EQ(tableOfDataSet("hphelp"), "HP");
    EXPECT_EQ(tableOfDataSet("Ck"), "Ck");
}

// Grids show what the fields say: the datasets of Data open labelled and formatted.
class FieldLabelsOfData : public testing::DmServer {};

TEST_F(FieldLabelsOfData, DataSetsOpenLabelledAndFormatted) {
    ClientDataSet& ck = ds("Ck");
    ck.open();
    EXPECT_EQ(ck.fieldByName("MC").displayLabel, QStringLiteral("名称"));
    EXPECT_EQ(ck.fieldByName("bmmc").displayLabel, QStringLiteral("所属部门"));
    EXPECT_FALSE(ck.fieldByName("S1").visible);
    EXPECT_FALSE(ck.fieldByName("BMID").visible);
    EXPECT_TRUE(ck.fieldByName("MC").visible);

    ClientDataSet& kh = ds("Kh");
    kh.open();
    Field& qcje = kh.fieldByName("QCJE");
    EXPECT_EQ(qcje.displayLabel, QStringLiteral("期初应收款"));
    EXPECT_EQ(qcje.displayFormat, "#,0.00");
    EXPECT_EQ(qcje.editFormat, "0.00");  // the module's rule follows the catalogue's format
    EXPECT_EQ(qcje.displayWidth, 12);

    // A window's own label stays when the dataset opens again.
    kh.fieldByName("MC").displayLabel = QStringLiteral("客户");
    kh.fieldByName("MC").visible = true;
    kh.edit();
    kh.cancel();
    EXPECT_EQ(kh.fieldByName("MC").displayLabel, QStringLiteral("客户"));
}

}  // namespace
}  // namespace qz::client
