// The goods labels of F6 in 货品资料: three across, a new category on a new row, a new page when
// the rows are full, and every label printed.
#include <gtest/gtest.h>

#include <QPdfWriter>

#include "client/business/masterdata/GoodsLabels.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

std::vector<GoodsLabel> labels(const std::vector<const char*>& categories) {
    std::vector<GoodsLabel> out;
    int n = 0;
    for (const char* c : categories) out.push_back({QStringLiteral("69%1").arg(++n), QStringLiteral("货品%1").arg(n), 1.5, QString::fromUtf8(c)});
    return out;
}

TEST(GoodsLabels, ThreeAcrossANewCategoryStartsARowFullRowsStartAPage) {
    using P = LabelPlace;
    const struct {
        const char* name;
        std::vector<const char*> categories;
        int rowsPerPage;
        std::vector<LabelPlace> places;
    } cases[] = {
        {"one category", {"五金", "五金", "五金", "五金"}, 9, {P{0, 0, 0}, P{0, 1, 0}, P{0, 2, 0}, P{0, 0, 1}}},
        {"category break", {"五金", "五金", "电器", "电器"}, 9, {P{0, 0, 0}, P{0, 1, 0}, P{0, 0, 1}, P{0, 1, 1}}},
        {"break on a full row", {"五金", "五金", "五金", "电器"}, 9, {P{0, 0, 0}, P{0, 1, 0}, P{0, 2, 0}, P{0, 0, 1}}},
        {"page break", {"五金", "五金", "电器"}, 1, {P{0, 0, 0}, P{0, 1, 0}, P{1, 0, 0}}},
        {"none", {}, 9, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceGoodsLabels(labels(c.categories), c.rowsPerPage), c.places) << c.name;
}

TEST(GoodsLabels, PaintsEveryPageOfLabels) {
    ASSERT_TRUE(qz::testing::ensureApplication());
    qz::testing::TempDir dir{"qzlabels"};
    // 9 rows of 30 mm fit on A4 within the margins: 27 labels a page.
    const struct {
        int count;
        int pages;
    } cases[] = {{1, 1}, {27, 1}, {28, 2}, {0, 0}};
    for (const auto& c : cases) {
        QPdfWriter pdf(QString::fromStdString(dir.file("labels.pdf")));
        EXPECT_EQ(PaintGoodsLabels(pdf, labels(std::vector<const char*>(std::size_t(c.count), "五金"))), c.pages) << c.count;
    }
}

}  // namespace
}  // namespace qz::client
