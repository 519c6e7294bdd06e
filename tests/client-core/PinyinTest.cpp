// The pinyin initials of GB2312 characters and the mnemonic codes made of them.
#include <gtest/gtest.h>

#include <QString>

#include "client/core/Pinyin.h"

namespace qz::client {
namespace {

struct NameCase {
    const char* name;
    const char* mnemonic;
};

// Level one by the code ranges, level two by the table, other characters kept or "V".
TEST(PinyinTest, MnemonicCodesOfNames) {
    const NameCase cases[] = {
        {"啊芭擦搭蛾发", "ABCDE"},       // one per range of level one, cut to five
        {"A4纸", "A4Z"},                 // ASCII kept unchanged
        {"abc", "abc"},                  // no change of case
        {"", ""},
        {"螺丝刀", "LSD"},
        {"亍丌兀丐廿", "CJWGN"},        // the first cells of level two
        {"齄", "Z"},                     // the last cell of level two
        {"丨", "S"},
        {"，纸", "VZ"},                  // full-width punctuation below level one
        {"張三", "VS"},                  // a GBK character outside GB2312
        {"A😀B", "A?B"},                 // no GBK code at all
        {"铅笔 HB-2", "QB HB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMnemonicCode(QString::fromUtf8(c.name)), QString::fromUtf8(c.mnemonic)) << c.name;
}

struct ByteCase {
    unsigned char lead, trail;
    char letter;
    const char* why;
};

TEST(PinyinTest, InitialOfEveryKindOfCode) {
    const ByteCase cases[] = {
        {0xB0, 0xA1, 'A', "first character of level one"},
        {0xB0, 0xC4, 'A', "last code of A"},
        {0xB0, 0xC5, 'B', "first code of B"},
        {0xD7, 0xF9, 'Z', "last character of level one"},
        {0xD7, 0xFA, 'V', "empty cells between the levels"},
        {0xD8, 0xA1, 'C', "first cell of level two"},
        {0xF7, 0xFE, 'Z', "last cell of level two"},
        {0xA3, 0xAC, 'V', "full-width comma"},
        {0xB0, 0xA0, 'V', "trail byte below 0xA1"},
        {0xD9, 0x40, 'V', "GBK extension inside the level-two rows: would index before the table"},
        {0xF7, 0xFF, 'V', "trail byte above 0xFE: would index past the table"},
        {0xF8, 0xA1, 'V', "row after level two"},
        {0x81, 0x40, 'V', "GBK extension below level one"},
        {0xC1, 0x80, 'V', "GBK extension inside level one"},
    };
    for (const auto& c : cases) EXPECT_EQ(PinyinInitial(c.lead, c.trail), c.letter) << c.why;
}

TEST(PinyinTest, LevelTwoTableHoldsOnlyInitials) {
    const QString first20 = QStringLiteral("CJWGNSPGCGNESYPBTYYZ");
    for (int i = 0; i < first20.size(); ++i)
        EXPECT_EQ(QChar(PinyinInitial(0xD8, static_cast<unsigned char>(0xA1 + i))), first20[i]) << i;
    for (int lead = 0xD8; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char letter = PinyinInitial(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
            ASSERT_TRUE(letter >= 'A' && letter <= 'Z' && letter != 'I' && letter != 'U')
                << std::hex << lead << trail << " gives " << letter;
        }
}

TEST(PinyinTest, InitialsOfRawBytes) {
    // A lead byte without its trail at the end of the text gives V and reads nothing after it.
    EXPECT_EQ(GetPinyinInitials(QByteArray("\xB0\xA1" "a\xB0", 4)), QStringLiteral("AaV"));
    EXPECT_EQ(GetPinyinInitials(QByteArray("\xD8\x40x", 3)), QStringLiteral("Vx"));
    EXPECT_EQ(GetPinyinInitials(QByteArray()), QString());
}

}  // namespace
}  // namespace qz::client
