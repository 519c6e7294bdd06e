// The collation's comparison against a plain character-by-character model of the same order, over
// every GBK character, characters outside GBK, bytes that are not UTF-8, mixed ASCII case and
// texts that share long prefixes. A difference would sort or group the database's text other
// than its indexes were built with.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/CodePage.h"
#include "common/Utf8.h"

namespace qz {
namespace {

// The order written the simple way: decode one character of each text, compare (rank, value).
int modelCompare(std::string_view a, std::string_view b) {
    struct Unit {
        unsigned rank;  // 0: has a GBK code, 1: no GBK code, 2: not UTF-8
        char32_t value;
    };
    auto next = [](std::string_view s, std::size_t& i) -> Unit {
        char32_t cp;
        if (!utf8::decode(s, i, cp)) return {2, static_cast<unsigned char>(s[i++])};
        if (cp < 0x80) return {0, cp >= 'a' && cp <= 'z' ? cp - ('a' - 'A') : cp};
        if (const std::uint16_t code = gbkCodeOf(cp)) return {0, code};
        return {1, cp};
    };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const Unit x = next(a, i), y = next(b, j);
        if (x.rank != y.rank) return x.rank < y.rank ? -1 : 1;
        if (x.value != y.value) return x.value < y.value ? -1 : 1;
    }
    return i < a.size() ? 1 : j < b.size() ? -1 : 0;
}

int sign(int v) { return (v > 0) - (v < 0); }

std::string utf8Of(char32_t cp) {
    std::string s;
    utf8::append(s, cp);
    return s;
}

// Pieces texts are made of: every GBK character, characters outside GBK, ASCII of both cases,
// and byte runs that are not UTF-8 (stray continuation bytes, truncated and overlong sequences).
std::vector<std::string> pieces() {
    std::vector<std::string> p;
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp)
        if (gbkCodeOf(cp) != 0) p.push_back(utf8Of(cp));
    for (char32_t cp : {U'\u00E9', U'\u0400', U'\u20A9', U'\uAC00', U'\uFFFD', U'\U00010000', U'\U0001F600',
                        U'\U00020000', U'\U0010FFFF'})
        if (gbkCodeOf(cp) == 0) p.push_back(utf8Of(cp));
    for (char c = ' '; c <= '~'; ++c) p.emplace_back(1, c);
    p.emplace_back(1, '\0');
    for (const char* bad : {"\x80", "\xBF", "\xC3", "\xE5\xBC", "\xF0\x9F\x98", "\xC0\xAF", "\xED\xA0\x80",
                            "\xF4\x90\x80\x80", "\xFE", "\xFF", "\xD5\xC5"})
        p.emplace_back(bad);
    return p;
}

void expectSameOrder(const std::string& a, const std::string& b) {
    const int expected = modelCompare(a, b);
    ASSERT_EQ(sign(compareJetText(a, b)), sign(expected)) << testing::PrintToString(a) << " vs "
                                                          << testing::PrintToString(b);
    ASSERT_EQ(sign(compareJetText(b, a)), -sign(expected)) << testing::PrintToString(b) << " vs "
                                                           << testing::PrintToString(a);
}

TEST(JetTextCompareTest, EveryGbkCharacterOrdersAsTheModel) {
    const std::vector<std::string> p = pieces();
    // Each piece against its neighbours in code point order, alone, behind a shared prefix and
    // before a shared tail, so that the difference falls at the start, the middle and the end.
    for (std::size_t n = 0; n + 1 < p.size(); ++n) {
        for (std::size_t step : {std::size_t(1), std::size_t(7), std::size_t(1000)}) {
            const std::string& x = p[n];
            const std::string& y = p[(n + step) % p.size()];
            expectSameOrder(x, y);
            expectSameOrder("编号Ab" + x, "编号aB" + y);
            expectSameOrder(x + "张三", y + "张三");
            expectSameOrder(x, x + y);
        }
    }
}

TEST(JetTextCompareTest, RandomTextsOrderAsTheModel) {
    const std::vector<std::string> p = pieces();
    std::mt19937 rng(20240131);
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    // Mostly ASCII and a few common pieces, so that random texts often share prefixes.
    const std::vector<std::string> common = {"a", "A", "b", "B", "1", " ", "张", "李", "\xFF", "\xE5\xBC", "\x80"};
    auto text = [&] {
        std::string s;
        for (std::size_t n = pick(12); n > 0; --n) s += pick(3) == 0 ? p[pick(p.size())] : common[pick(common.size())];
        return s;
    };
    auto variant = [&](std::string s) {
        switch (pick(5)) {
        case 0:  // another case of one ASCII letter
            for (char& c : s)
                if (((c | 0x20) >= 'a' && (c | 0x20) <= 'z') && pick(2) == 0) {
                    c ^= 0x20;
                    break;
                }
            return s;
        case 1: return s.substr(0, pick(s.size() + 1));               // a byte prefix, maybe mid-character
        case 2: return s + p[pick(p.size())];                          // one more piece
        case 3: return s.empty() ? s : s.erase(pick(s.size()), 1);     // one byte less
        default: return s.substr(0, pick(s.size() + 1)) + text();     // a shared prefix, another tail
        }
    };
    for (int n = 0; n < 300000; ++n) {
        const std::string a = text();
        expectSameOrder(a, pick(4) == 0 ? text() : variant(a));
        expectSameOrder(a, a);
    }
}

TEST(JetTextCompareTest, LongEqualRunsAndCaseDifferencesFarIn) {
    const std::string base(1000, 'x');
    expectSameOrder(base + "张", base + "张");
    expectSameOrder(base + "abc", base + "ABD");
    expectSameOrder(base + "\xE5\xBC", base + "\xE5\xBC\xA0");           // truncated against whole
    expectSameOrder(base + "\xE5\xBC\xA0", base + "\xE5\xBC\xA1");       // differs in the last byte
    expectSameOrder(base + "\x80\x80\x80\x80\x80" "a", base + "\x80\x80\x80\x80\x80" "B");
    expectSameOrder(std::string("a\0b", 3), std::string("A\0c", 3));
}

}  // namespace
}  // namespace qz
