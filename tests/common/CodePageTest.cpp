#include "common/CodePage.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "common/Utf8.h"

namespace qz {
namespace {

std::string utf8Of(char32_t cp) {
    std::string out;
    if (cp < 0x80) return std::string(1, static_cast<char>(cp));
    if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (cp & 0x3F));
    return out;
}

TEST(CodePageTest, KnownTextsConvertBothWays) {
    struct Case {
        const char* utf8;
        const char* gbk;
    };
    const Case cases[] = {
        {"", ""},
        {"A1 ;=", "A1 ;="},
        {"张", "\xD5\xC5"},
        {"中文abc", "\xD6\xD0\xCE\xC4" "abc"},
        {"服务器名称或IP地址", "\xB7\xFE\xCE\xF1\xC6\xF7\xC3\xFB\xB3\xC6\xBB\xF2IP\xB5\xD8\xD6\xB7"},
        {"€", "\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToGbk(c.utf8), c.gbk) << c.utf8;
        EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8) << c.utf8;
        EXPECT_EQ(gbkByteLength(c.utf8), std::string(c.gbk).size()) << c.utf8;
        EXPECT_EQ(decodeAnsiOrUtf8(c.gbk), c.utf8) << c.utf8;
        EXPECT_EQ(decodeAnsiOrUtf8(c.utf8), c.utf8) << c.utf8;
    }
}

TEST(CodePageTest, CharactersWithoutGbkCodeBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToGbk("a\xF0\x9F\x98\x80" "b"), "a?b");  // emoji
    EXPECT_EQ(utf8ToGbk("\xE0\xB8\x81"), "?");              // Thai letter
    EXPECT_EQ(utf8ToGbk("x\xFFy"), "x?y");                  // not UTF-8
    EXPECT_EQ(gbkByteLength("\xF0\x9F\x98\x80张"), 3u);
}

TEST(CodePageTest, InvalidGbkBytesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(gbkToUtf8("\xFF" "a"), fffd + "a");
    EXPECT_EQ(gbkToUtf8("a\xD5"), "a" + fffd);           // lead byte at the end
    EXPECT_EQ(gbkToUtf8("\x81 b"), fffd + " b");          // lead byte without a trail byte
    EXPECT_EQ(gbkToUtf8("\xD5\xC5\xD5"), "张" + fffd);
}

TEST(CodePageTest, Utf8Validity) {
    for (const char* valid : {"", "abc", "张三", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"}) EXPECT_TRUE(isValidUtf8(valid)) << valid;
    for (const char* invalid : {"\xD5\xC5",             // GBK text
                                "\xC0\xAF",             // overlong
                                "\xE0\x80\xAF",         // overlong
                                "\xED\xA0\x80",         // surrogate
                                "\xF4\x90\x80\x80",     // above U+10FFFF
                                "\xE5\xBC",             // truncated
                                "\x80", "a\xFF"}) {
        EXPECT_FALSE(isValidUtf8(invalid)) << invalid;
    }
}

TEST(CodePageTest, EveryGbkCodeDecodesToItsCodePoint) {
    EXPECT_EQ(gbkCodeOf(U'A'), 0x41);
    EXPECT_EQ(gbkCodeOf(U'张'), 0xD5C5);
    EXPECT_EQ(gbkCodeOf(U'\U0001F600'), 0);
    int twoByteCodes = 0;
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        const std::uint16_t code = gbkCodeOf(cp);
        if (code == 0) continue;
        ASSERT_FALSE(cp >= 0xD800 && cp <= 0xDFFF);
        std::string bytes;
        if (code > 0xFF) bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
        ASSERT_EQ(gbkToUtf8(bytes), utf8Of(cp)) << std::hex << static_cast<unsigned>(cp);
        twoByteCodes += code > 0xFF;
    }
    EXPECT_GT(twoByteCodes, 21000);  // GBK has 21886 two-byte characters
}

TEST(CodePageTest, Gb18030KnownTextsConvertBothWays) {
    struct Case {
        const char* utf8;
        const char* gb18030;
    };
    const Case cases[] = {
        {"中文abc", "\xD6\xD0\xCE\xC4" "abc"},      // GBK text: the same bytes as in GBK
        {"€", "\x80"},                                 // code page 936's euro sign stays one byte
        {"\xF0\x9F\x98\x80", "\x94\x39\xFC\x36"},        // emoji U+1F600
        {"\xF0\xA0\x80\x80", "\x95\x32\x82\x36"},        // CJK extension B U+20000
        {"\xE3\x90\x80", "\x81\x39\xEE\x39"},            // CJK extension A U+3400
        {"\xE0\xB8\x81", "\x81\x32\xCE\x39"},            // Thai letter U+0E01
        {"\xF4\x8F\xBF\xBF", "\xE3\x32\x9A\x35"},        // U+10FFFF, the last code point
        {"\xEF\xB8\x90", "\xA6\xD9"},                    // U+FE10: a two-byte code GBK lacks
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToGb18030(c.utf8), c.gb18030) << c.utf8;
        EXPECT_EQ(gbkToUtf8(c.gb18030), c.utf8) << c.utf8;
        EXPECT_EQ(decodeAnsiOrUtf8(c.gb18030), c.utf8) << c.utf8;
    }
    EXPECT_EQ(gbkToUtf8("\xA2\xE3"), "€");                 // the euro as other GB18030 writers write it
    EXPECT_EQ(utf8ToGb18030("a\xEE\x9E\x8D" "b\xFF"), "a?b?");  // a private-use code point without a code; not UTF-8
    EXPECT_FALSE(hasGb18030Code(0xE78D));
    EXPECT_TRUE(hasGb18030Code(0x1F600));
}

TEST(CodePageTest, GbkTextIsWrittenByteForByteAsGbk) {
    std::string all;
    for (char32_t cp = 1; cp <= 0xFFFF; ++cp)
        if (gbkCodeOf(cp) != 0) utf8::append(all, cp);
    EXPECT_EQ(utf8ToGb18030(all), utf8ToGbk(all));
}

// Every code point against glibc's GB18030, in both directions (its one difference kept: the
// euro sign, written as code page 936 writes it).
TEST(CodePageTest, Gb18030MatchesIconvForEveryCodePoint) {
    iconv_t cd = iconv_open("GB18030", "UTF-32LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int withoutCode = 0;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0x20AC) continue;
        char32_t in = cp;
        char bytes[8];
        char* ip = reinterpret_cast<char*>(&in);
        char* op = bytes;
        std::size_t inLeft = sizeof in, outLeft = sizeof bytes;
        const bool coded = iconv(cd, &ip, &inLeft, &op, &outLeft) != static_cast<std::size_t>(-1);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string utf8;
        utf8::append(utf8, cp);
        ASSERT_EQ(hasGb18030Code(cp), coded) << std::hex << static_cast<unsigned>(cp);
        if (!coded) {
            ++withoutCode;
            continue;
        }
        const std::string expected(bytes, sizeof bytes - outLeft);
        ASSERT_EQ(utf8ToGb18030(utf8), expected) << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(gbkToUtf8(expected), utf8) << std::hex << static_cast<unsigned>(cp);
    }
    iconv_close(cd);
    EXPECT_LT(withoutCode, 100);
}

TEST(CodePageTest, InvalidGb18030SequencesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(gbkToUtf8("\x81\x30\x81"), fffd + "0" + fffd);     // four-byte sequence cut short
    EXPECT_EQ(gbkToUtf8("\x84\x31\xA5\x30" "a"), fffd + "a");   // just past the basic plane's codes
    EXPECT_EQ(gbkToUtf8("\xE3\x32\x9A\x36"), fffd);             // past U+10FFFF
    EXPECT_EQ(gbkToUtf8("\xFE\x39\xFE\x39"), fffd);
}

int sign(int v) { return (v > 0) - (v < 0); }

TEST(CodePageTest, JetTextOrder) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"李", "王", -1},  // li < wang < zhang
        {"王", "张", -1},
        {"李", "张", -1},
        {"张三", "张四", -1},
        {"abc", "ABC", 0},
        {"a", "B", -1},
        {"Zebra", "apple", 1},
        {"ab", "abc", -1},
        {"", "a", -1},
        {"", "", 0},
        {"z", "张", -1},                        // ASCII before Chinese
        {"张", "\xF0\x9F\x98\x80", -1},         // no GBK code after every GBK character
        {"\xF0\x9F\x98\x80", "\xFF", -1},       // bytes that are not UTF-8 last
        {"a\xFF" "b", "A\xFF" "B", 0},
        {"\xFE", "\xFF", -1},
        {"编号1", "编号2", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(compareJetText(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(compareJetText(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
    }
}

}  // namespace
}  // namespace qz
