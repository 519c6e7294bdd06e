/*
 * Checks translateEditMask, which turns a mask written as "mask;save-literals flag;blank char"
 * into a QLineEdit input mask plus saveLiterals and leadingBlanks flags. It also checks
 * storedText, which derives the value kept from the text shown. Finally it drives a real QLineEdit
 * with the translated date mask.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "client/dataset/EditMask.h"
#include "support/TestApplication.h"

using namespace qz::client;
using qz::testing::ensureApplication;

TEST(EditMask, Translation) {
    struct Case {
        QString platform, qt;
        bool saveLiterals, leadingBlanks;
    } cases[] = {
        // Required and optional digits swap their letters; "!" has no counterpart.
        {"!0000-!90-90;1; ", "9999-09-09; ", true, true},
        {"0000-00-00;0;_", "9999-99-99;_", false, false},
        {"999", "000;_", true, false},
        {"!99:99;1;_", "00:00;_", true, true},
        {"LLll", "AAaa;_", true, false},
        {"AAaa", "NNnn;_", true, false},
        {"Cc", "Xx;_", true, false},
        {">LL<ll<>cc", ">AA<aa!xx;_", true, false},
        {"00/00/0000", "99-99-9999;_", true, false},
        {"#99", "#00;_", true, false},
        // Literals that are commands to Qt are escaped.
        {"\\A-\\9-B-H-d-X", "\\A-\\9-\\B-\\H-\\d-\\X;_", true, false},
        {"(000)_000", "(999) 999;_", true, false},
        {"", "", true, false},
    };
    for (const auto& c : cases) {
        EditMask m = translateEditMask(c.platform);
        EXPECT_EQ(m.inputMask, c.qt) << c.platform.toStdString();
        EXPECT_EQ(m.saveLiterals, c.saveLiterals) << c.platform.toStdString();
        EXPECT_EQ(m.leadingBlanks, c.leadingBlanks) << c.platform.toStdString();
    }
}

// Without saveLiterals the literals are stripped, so "2024-01-31" is stored as "20240131". With
// leadingBlanks the padding spaces are dropped, and a mask left blank stores an empty text.
TEST(EditMask, StoredText) {
    struct Case {
        QString platform, shown, stored;
    } cases[] = {
        {"!0000-!90-90;1; ", "2024-01-31", "2024-01-31"},
        {"!0000-!90-90;1; ", "2024- 1- 5", "2024-1-5"},
        {"!0000-!90-90;1; ", "    -  -  ", ""},
        {"0000-00-00;0;_", "2024-01-31", "20240131"},
        {"(000)_000;0;*", "(010) 123", "010123"},
        {"", "free text", "free text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(translateEditMask(c.platform).storedText(c.shown), c.stored) << c.platform.toStdString() << " " << c.shown.toStdString();
}

TEST(EditMask, DateMaskInALineEdit) {
    ASSERT_TRUE(ensureApplication());
    QLineEdit edit;
    const EditMask m = translateEditMask("!0000-!90-90;1; ");
    edit.setInputMask(m.inputMask);
    edit.setFocus();
    edit.setCursorPosition(0);
    // Letters are refused; the digits fill the positions and the separators stay.
    QTest::keyClicks(&edit, "2024x0131");
    EXPECT_EQ(edit.displayText(), "2024-01-31");
    EXPECT_EQ(m.storedText(edit.displayText()), "2024-01-31");
    EXPECT_TRUE(edit.hasAcceptableInput());

    // The year's digits are required: a short year is not acceptable, the month's first is not.
    edit.clear();
    edit.setCursorPosition(0);
    // Three digits leave a required year digit blank, so the input is not acceptable.
    QTest::keyClicks(&edit, "202");
    EXPECT_FALSE(edit.hasAcceptableInput());
    edit.clear();
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, "2024");
    QTest::keyClick(&edit, Qt::Key_Right);  // leave the month's optional digit empty
    QTest::keyClicks(&edit, "1");
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClicks(&edit, "5");
    EXPECT_TRUE(edit.hasAcceptableInput()) << edit.displayText().toStdString();
    EXPECT_EQ(m.storedText(edit.displayText()), "2024-1-5");
}
