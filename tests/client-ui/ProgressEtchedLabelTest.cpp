/*
 * Tests the etched label. EtchPasses gives the draw passes for each draw type and enabled state,
 * and KvTextFlags builds the text flags; both are checked without any widget. TKvLabel is then
 * checked for its start state, for how vertical centring and word wrap depend on each other, and
 * for its rendered pixels. The TKvLabel cases need the QApplication that SetUpTestSuite makes sure
 * exists before any label is built.
 */
#include "client/ui/EtchedLabel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <vector>

#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;

// One table row: the draw type and enabled flag given to EtchPasses, and the list of passes it
// must return in that order; name labels the instance.
struct PassCase {
    const char* name;
    TDrawType type;
    bool enabled;
    // Each EtchPass pairs an offset with a flag. In every row the flagged pass, if there is one,
    // comes first, so the order of the vector is part of what is checked.
    std::vector<EtchPass> passes;
};

// gtest picks up this overload and prints a failing parameter by its name instead of as raw bytes.
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class EtchPassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(EtchPassTest, DrawsTheWhiteCopyFirst) {
    // Vector equality compares element by element, so the right passes in the wrong order still
    // fail.
    EXPECT_EQ(EtchPasses(GetParam().type, GetParam().enabled), GetParam().passes);
}

// Enabled Lowered draws the flagged copy at (1,1) and then the text at (0,0). Enabled Raised draws
// at (-1,-1) and then at (1,1). None, and either etched type when disabled, fall back to one
// unflagged pass at the origin. The final lambda names each instance after case.name.
INSTANTIATE_TEST_SUITE_P(
    Cases, EtchPassTest,
    ::testing::Values(
        PassCase{"Lowered", TDrawType::dtLowered, true, {{QPoint(1, 1), true}, {QPoint(0, 0), false}}},
        PassCase{"Raised", TDrawType::dtRaised, true, {{QPoint(-1, -1), true}, {QPoint(1, 1), false}}},
        PassCase{"None", TDrawType::dtNone, true, {{QPoint(0, 0), false}}},
        PassCase{"LoweredDisabled", TDrawType::dtLowered, false, {{QPoint(0, 0), false}}},
        PassCase{"RaisedDisabled", TDrawType::dtRaised, false, {{QPoint(0, 0), false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EtchedLabelFlagsTest, OneCentredLineOrWordBreaking) {
    // With the first flag set, the result is one vertically centred line and keeps only the
    // horizontal part of the alignment: AlignRight|AlignBottom keeps AlignRight and drops
    // AlignBottom. Mnemonics stay off.
    const int centred = KvTextFlags(Qt::AlignRight | Qt::AlignBottom, true, false);
    EXPECT_TRUE(centred & Qt::TextSingleLine);
    EXPECT_TRUE(centred & Qt::AlignVCenter);
    EXPECT_FALSE(centred & Qt::TextWordWrap);
    EXPECT_TRUE(centred & Qt::AlignRight);
    EXPECT_FALSE(centred & Qt::AlignBottom);  // only the horizontal alignment is taken
    EXPECT_FALSE(centred & Qt::TextShowMnemonic);

    // With the first flag clear and the second set, word wrap, mnemonics and tab expansion are on
    // and single-line is off.
    const int wrapped = KvTextFlags(Qt::AlignLeft, false, true);
    EXPECT_TRUE(wrapped & Qt::TextWordWrap);
    EXPECT_FALSE(wrapped & Qt::TextSingleLine);
    EXPECT_TRUE(wrapped & Qt::TextShowMnemonic);
    EXPECT_TRUE(wrapped & Qt::TextExpandTabs);
}

class TKvLabelTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test, so every TKvLabel below has an application to live
    // in.
    static void SetUpTestSuite() { ensureApplication(); }
};

// Both starting wrap states are tried. Setting VCenter must turn wrap off whatever it was, and
// clearing VCenter must turn wrap on even if it began off.
TEST_F(TKvLabelTest, VCenterNeverWraps) {
    for (bool wrapBefore : {false, true}) {
        TKvLabel label;
        label.setWordWrap(wrapBefore);
        label.SetVCenter(true);
        EXPECT_FALSE(label.wordWrap()) << wrapBefore;
        label.SetVCenter(false);
        EXPECT_TRUE(label.wordWrap()) << wrapBefore;
    }
}

// The parent's italic, underlined font would be inherited, so the checks show that the label
// clears both.
TEST_F(TKvLabelTest, StartsLoweredInBlackWithoutItalicOrUnderline) {
    QWidget parent;
    QFont f = parent.font();
    f.setItalic(true);
    f.setUnderline(true);
    parent.setFont(f);
    TKvLabel label(&parent);
    EXPECT_EQ(label.DrawType(), TDrawType::dtLowered);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_FALSE(label.font().italic());
    EXPECT_FALSE(label.font().underline());
}

// The white copy shows in the picture of an enabled etched label only.
TEST_F(TKvLabelTest, OnlyAnEnabledEtchedLabelDrawsWhite) {
    // Expected result of the pixel scan for each draw type and enabled state.
    struct Case {
        TDrawType type;
        bool enabled;
        bool white;
    };
    for (const Case& c : {Case{TDrawType::dtLowered, true, true}, Case{TDrawType::dtRaised, true, true},
                          Case{TDrawType::dtNone, true, false}, Case{TDrawType::dtLowered, false, false}}) {
        TKvLabel label;
        QPalette p = label.palette();
        // A grey window means any pure white pixel can only come from the label's white pass.
        p.setColor(QPalette::Window, Qt::gray);
        label.setPalette(p);
        QFont f = label.font();
        // Large bold glyphs give strokes thick enough for a one-pixel offset copy to leave white
        // pixels beside them.
        f.setPixelSize(24);
        f.setBold(true);
        label.setFont(f);
        label.setText(QStringLiteral("HHHH"));
        label.resize(160, 40);
        label.SetDrawType(c.type);
        label.setEnabled(c.enabled);
        // grab renders the widget off screen into a pixmap, which is then turned into an image for
        // reading pixels.
        const QImage image = label.grab().toImage();
        bool white = false;
        // The scan stops at the first pure white pixel; both loop conditions test !white so that
        // one hit ends both loops.
        for (int y = 0; y < image.height() && !white; ++y) {
            for (int x = 0; x < image.width() && !white; ++x) white = image.pixelColor(x, y) == QColor(Qt::white);
        }
        EXPECT_EQ(white, c.white) << int(c.type) << " enabled " << c.enabled;
    }
}

}  // namespace
}  // namespace qz::client
