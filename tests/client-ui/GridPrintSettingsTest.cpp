// The client's grid print settings: defaults without a section, floats written with "." and read
// back the same under a locale that writes ",", and the printer set-up dialog's loading and saving
// steps (横向打印 keeps the file's value while the rest shows the printer's).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QRadioButton>

#include <clocale>
#include <fstream>
#include <sstream>

#include "client/ui/GridPrintSettings.h"
#include "client/ui/PrintDBGridEh.h"
#include "client/ui/PrnDBGridEhSetupDialog.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

using namespace qz;
using namespace qz::client;

namespace {

// Checks GridPrintSettings defaults, its save and load round trip, and the setup dialog's load,
// show and save steps against an ini file in a fresh temporary directory for each test. readFile
// returns a file's raw bytes, so the tests can look for exact key lines, line endings included.
// GermanLocale switches Qt's default locale, and the C locale where available, for a test's
// lifetime, so any decimal-comma formatting would show up in the written file.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A German locale for Qt (and for C when the machine has one) while the test runs.
class GermanLocale {
public:
    // previous_ is taken in the initializer, before setDefault replaces it, so the destructor can
    // put back the locale the test started with.
    GermanLocale() : previous_(QLocale()) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const char* old = std::setlocale(LC_ALL, nullptr);
        // The string setlocale returns can be overwritten by the next setlocale call, so it is
        // copied; a null result falls back to "C".
        oldC_ = old ? old : "C";
        // If the machine lacks this locale the call fails and the C locale stays as it was; only
        // Qt's default is then German.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    ~GermanLocale() {
        QLocale::setDefault(previous_);
        std::setlocale(LC_ALL, oldC_.c_str());
    }

private:
    QLocale previous_;
    std::string oldC_;
};

class PrintSettings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(qz::testing::ensureApplication()); }
    // Each test gets its own TempDir, so this file starts out absent and nothing carries over
    // between tests.
    std::filesystem::path ini() const { return dir_.path() / "SysConfig.ini"; }
    qz::testing::TempDir dir_;
};

TEST_F(PrintSettings, WithoutSectionTheFirstPrintUsesTheDefaults) {
    // The file does not exist yet, so load returns the default-constructed settings.
    const GridPrintSettings s = GridPrintSettings::load(ini());
    EXPECT_EQ(s, GridPrintSettings{});
    EXPECT_EQ(s.upMargin, 1);
    EXPECT_TRUE(s.fitWidthToPage && s.autoStretch);
    EXPECT_FALSE(s.colored || s.optimalColWidths || s.landscape);
    EXPECT_EQ(s.fitingType, 0);
}

TEST_F(PrintSettings, FloatsAreWrittenWithAPointAndReadBackUnderAGermanLocale) {
    GermanLocale german;
    GridPrintSettings s;
    s.upMargin = 2.5;
    s.lowMargin = 12.75;
    s.leftMargin = 0.3;
    s.rightMargin = 10;
    s.fitingType = 1;
    s.colored = true;
    s.landscape = true;
    s.save(ini());
    const std::string text = readFile(ini());
    // Lines end in CRLF and each margin keeps a point, e.g. 12.75 rather than 12,75, although the
    // locale writes a comma.
    EXPECT_NE(text.find("seUpMargin=2.5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("seLowMargin=12.75\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("seLeftMargin=0.3\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("rgFitingType=1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("HxPrint=1\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << "no decimal comma: " << text;
    EXPECT_EQ(GridPrintSettings::load(ini()), s);
}

TEST_F(PrintSettings, DialogSavesWhatItShowsWhateverTheLocale) {
    GermanLocale german;
    TfPrnDBGridEhSetupDialog dialog(nullptr, ini());
    dialog.findChild<QDoubleSpinBox*>("seUpMargin")->setValue(2.5);
    dialog.findChild<QDoubleSpinBox*>("seRightMargin")->setValue(7.25);
    dialog.findChild<QCheckBox*>("chkHXDY")->setChecked(true);
    dialog.findChild<QRadioButton*>("rbFitingType1")->setChecked(true);
    // bOkClick writes what the widgets show to the file; the load below checks the values and the
    // raw text checks the point.
    dialog.bOkClick();
    const GridPrintSettings s = GridPrintSettings::load(ini());
    EXPECT_EQ(s.upMargin, 2.5);
    EXPECT_EQ(s.rightMargin, 7.25);
    EXPECT_TRUE(s.landscape);
    EXPECT_EQ(s.fitingType, 1);
    EXPECT_NE(readFile(ini()).find("seRightMargin=7.25"), std::string::npos);
}

TEST_F(PrintSettings, DialogShowsThePrinterButKeepsLandscapeFromTheFile) {
    GridPrintSettings saved;
    saved.upMargin = 9;
    saved.landscape = true;
    saved.save(ini());
    TfPrnDBGridEhSetupDialog dialog(nullptr, ini());
    EXPECT_EQ(dialog.settings(), saved) << "creation reads the ten keys";

    TPrintDBGridEh printer;
    // QMarginsF takes left, top, right, bottom, so the top of 4 becomes upMargin and the left of 3
    // becomes leftMargin.
    printer.PageMargins = QMarginsF(3, 4, 5, 6);
    printer.Options.colored = true;
    printer.Options.fitGridToPageWidth = false;
    printer.Orientation = QPageLayout::Portrait;
    // showPrinter copies margins and options from the printer but not its orientation: the printer
    // is portrait, yet the dialog keeps the file's landscape.
    dialog.showPrinter(printer);
    const GridPrintSettings shown = dialog.settings();
    EXPECT_EQ(shown.upMargin, 4);
    EXPECT_EQ(shown.leftMargin, 3);
    EXPECT_TRUE(shown.colored);
    EXPECT_FALSE(shown.fitWidthToPage);
    EXPECT_TRUE(shown.landscape) << "横向打印 keeps the value read from the file";

    // applyTo writes the dialog back, so the printer turns landscape while its bottom margin of 6
    // is unchanged.
    dialog.applyTo(printer);
    EXPECT_EQ(printer.Orientation, QPageLayout::Landscape);
    EXPECT_EQ(printer.PageMargins.bottom(), 6);

    // A screenshot of the laid-out dialog is saved for looking at; nothing is checked on it.
    dialog.resize(dialog.sizeHint());
    dialog.grab().save(QStringLiteral("/tmp/qz-print-setup.png"));
}

}  // namespace
