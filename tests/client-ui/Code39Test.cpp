// Code 39 as drawn on the goods labels: the patterns of the standard, the framing by "*", the
// characters it cannot carry, and bars that fill the rectangle they are drawn into.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "client/ui/Code39.h"

namespace qz::client {
namespace {

TEST(Code39, CodesTheTextBetweenStartAndStop) {
    const struct {
        const char* text;
        const char* elements;  // null: cannot be coded
    } cases[] = {
        // "*" nwnnwnwnn, "A" wnnnnwnnw, parted by a narrow space.
        {"A", "nwnnwnwnn" "n" "wnnnnwnnw" "n" "nwnnwnwnn"},
        {"a", "nwnnwnwnn" "n" "wnnnnwnnw" "n" "nwnnwnwnn"},  // lower case is read as upper case
        {"0", "nwnnwnwnn" "n" "nnnwwnwnn" "n" "nwnnwnwnn"},
        {"-", "nwnnwnwnn" "n" "nwnnnnwnw" "n" "nwnnwnwnn"},
        {"", nullptr},
        {"A*B", nullptr},  // "*" only frames the code
        {"货品", nullptr},
        {"A_1", nullptr},
    };
    for (const auto& c : cases) {
        const auto elements = Code39Elements(QString::fromUtf8(c.text));
        if (!c.elements) {
            EXPECT_FALSE(elements.has_value()) << c.text;
        } else {
            ASSERT_TRUE(elements.has_value()) << c.text;
            EXPECT_EQ(*elements, QLatin1String(c.elements)) << c.text;
        }
    }
}

// Every character of the set: nine elements, three of them wide, and no two alike (a scanner
// could not tell them apart).
TEST(Code39, EveryCharacterHasThreeWideElementsOfNine) {
    const QString set = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    QStringList seen;
    for (QChar c : set) {
        const auto elements = Code39Elements(QString(c));
        ASSERT_TRUE(elements.has_value()) << c.toLatin1();
        ASSERT_EQ(elements->size(), 3 * 9 + 2) << c.toLatin1();
        const QString own = elements->mid(10, 9);
        EXPECT_EQ(own.count(u'w'), 3) << c.toLatin1();
        EXPECT_FALSE(seen.contains(own)) << c.toLatin1();
        seen << own;
    }
    EXPECT_DOUBLE_EQ(Code39Modules(*Code39Elements(QStringLiteral("A")), 3.0), 3 * (6 + 9) + 2);
}

TEST(Code39, BarsFillTheRectangleFromEdgeToEdge) {
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        EXPECT_TRUE(DrawCode39(p, QRectF(0, 0, 400, 40), QStringLiteral("690001")));
        EXPECT_FALSE(DrawCode39(p, QRectF(0, 0, 400, 40), QStringLiteral("货")));
    }
    EXPECT_EQ(image.pixelColor(0, 20), QColor(Qt::black)) << "the start bar at the left edge";
    EXPECT_EQ(image.pixelColor(399, 20), QColor(Qt::black)) << "the stop bar at the right edge";
    int changes = 0;
    for (int x = 1; x < 400; ++x) changes += image.pixelColor(x, 20) != image.pixelColor(x - 1, 20);
    EXPECT_EQ(changes, 8 * 10 - 2) << "eight characters of five bars and five spaces, less the outer edges";
}

}  // namespace
}  // namespace qz::client
