#include "client/ui/ShowMDIWindowObj.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "support/TestApplication.h"

namespace qz::client {

// Found by the test framework next to the type it prints.
void PrintTo(const MdiGeometry& g, std::ostream* os) {
    *os << "{top " << g.MDITop << ", formTop " << g.FormTop << ", client " << g.ClientAreaWidth << "x"
        << g.ClientAreaHeight << ", child " << g.MDIWidth << "x" << g.MDIHeight << " at " << g.MDILeft << "}";
}

namespace {

using qz::testing::ensureApplication;

struct GeometryCase {
    const char* name;
    MdiGeometry before;
    MainFormSize mainForm;
    int mode;
    MdiGeometry expected;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class MDIGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(MDIGeometryTest, ComputesTheChildGeometry) {
    const GeometryCase& c = GetParam();
    EXPECT_EQ(CalcMDIGeometry(c.before, c.mainForm, c.mode), c.expected);
}

// Fields: MDITop, FormTop, ClientAreaHeight, ClientAreaWidth, MDIHeight, MDIWidth, MDILeft.
INSTANTIATE_TEST_SUITE_P(
    Cases, MDIGeometryTest,
    ::testing::Values(
        // The main window at its designed 944 x 677 with a client area of 928 x 619.
        GeometryCase{"ClientArea", {}, {944, 677, 928, 619}, 0, {0, 58, 617, 928, 529, 812, 66}},
        // Mode 1 takes the outer size.
        GeometryCase{"OuterSize", {}, {800, 600, 780, 560}, 1, {0, 40, 600, 800, 515, 700, 50}},
        // Another mode keeps the client area; MDITop goes back to 0.
        GeometryCase{"KeptArea", {9, 0, 700, 1000, 0, 0, 0}, {1024, 768, 1016, 734}, 2,
                     {0, 34, 700, 1000, 600, 875, 75}},
        // Odd sizes: every division drops the remainder.
        GeometryCase{"Odd", {}, {1001, 703, 999, 671}, 0, {0, 32, 669, 999, 574, 875, 63}},
        // Negative sizes divide toward zero: -2 div 7 is 0, -9 div 8 is -1, -8 div 2 is -4.
        GeometryCase{"TinyHeight", {}, {7, 0, 0, 0}, 0, {0, 0, -2, 0, -2, 0, 3}},
        GeometryCase{"NegativeWidth", {0, 0, 0, -9, 0, 0, 0}, {11, 0, 0, 0}, 5, {0, 0, 0, -9, 0, -8, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MDIChildPlacementTest, AnMdiChildGoesToMDITopAnotherWindowToFormTop) {
    const MdiGeometry g{0, 58, 617, 928, 529, 812, 66};
    EXPECT_EQ(ChildFormRect(g, true), QRect(66, 0, 812, 529));
    EXPECT_EQ(ChildFormRect(g, false), QRect(66, 58, 812, 529));
}

TEST(MDIChildPlacementTest, PlacesAnMdiChildByItsFrameAndWaitsForAComputedGeometry) {
    ensureApplication();
    QMdiArea area;
    area.resize(1000, 700);
    auto* child = new QWidget;
    QMdiSubWindow* frame = area.addSubWindow(child);
    area.show();
    frame->setGeometry(5, 6, 300, 200);

    PlaceChildForm(child, MdiGeometry{});
    EXPECT_EQ(frame->geometry(), QRect(5, 6, 300, 200));

    PlaceChildForm(child, MdiGeometry{3, 58, 617, 928, 529, 812, 66});
    EXPECT_EQ(frame->geometry(), QRect(66, 3, 812, 529));

    // A geometry computed for a larger main window stays inside the work area the children share.
    const QSize room = area.viewport()->size();
    PlaceChildForm(child, MdiGeometry{0, 58, 1200, 1366, 1029, 1196, 85});
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), QSize(1196, 1029).boundedTo(room)));

    // A maximised child keeps the size its user chose.
    frame->showMaximized();
    const QRect maximised = frame->geometry();
    PlaceChildForm(child, MdiGeometry{3, 58, 617, 928, 529, 812, 66});
    EXPECT_EQ(frame->geometry(), maximised);
    EXPECT_TRUE(frame->isMaximized());
}

}  // namespace
}  // namespace qz::client
