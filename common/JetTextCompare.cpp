// The text order of the account-set database (its collation): ASCII letters without case, other
// characters by their GBK code, characters without a GBK code after those with one, bytes that are
// not UTF-8 last. Runs on every comparison of an index, ORDER BY, GROUP BY and DISTINCT, so it
// never allocates: equal leading bytes are skipped eight at a time, ASCII is compared in place, and
// other characters are weighed through one table built on first use.
#include "common/CodePage.h"

#include <cstring>
#include <memory>

#include "common/Utf8.h"

namespace qz {

namespace {

// Weight of one character, compared as a number: the GBK code (ASCII letters folded to capitals)
// below 0x10000, then 0x10000 + the code point for characters without a GBK code, then
// 0x200000 + the byte for a byte that does not start a valid UTF-8 sequence.
constexpr std::uint32_t kNoGbkCode = 0x10000;
constexpr std::uint32_t kNotUtf8 = 0x200000;

constexpr std::uint32_t asciiWeight(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// Weights of the basic multilingual plane, from the GBK converter; built once, thread-safe.
const std::uint32_t* bmpWeights() {
    static const std::unique_ptr<std::uint32_t[]> table = [] {
        auto t = std::make_unique<std::uint32_t[]>(0x10000);
        for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
            const std::uint16_t code = gbkCodeOf(cp);
            t[cp] = cp < 0x80 ? asciiWeight(static_cast<unsigned char>(cp)) : code != 0 ? code : kNoGbkCode + cp;
        }
        return t;
    }();
    return table.get();
}

// Weight of the character at s[i] (not ASCII); advances i past it.
inline std::uint32_t nextWeight(std::string_view s, std::size_t& i, const std::uint32_t* weights) {
    const auto lead = static_cast<unsigned char>(s[i]);
    char32_t cp;
    if (!utf8::decode(s, i, cp)) {
        ++i;
        return kNotUtf8 + lead;
    }
    return cp <= 0xFFFF ? weights[cp] : kNoGbkCode + cp;
}

// Length of the common leading bytes of a and b.
std::size_t commonPrefix(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + k, 8);
        std::memcpy(&y, b.data() + k, 8);
        if (x != y) break;
    }
    while (k < n && a[k] == b[k]) ++k;
    return k;
}

bool continuesSequence(std::string_view s, std::size_t k) {
    return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
}

}  // namespace

int compareJetText(std::string_view a, std::string_view b) {
    std::size_t k = commonPrefix(a, b);
    if (k == a.size() && k == b.size()) return 0;
    // Back to a byte where both texts start a character: a byte that continues no sequence is
    // always the first of one, and the equal bytes before it were read alike in both texts.
    while (k > 0 && (continuesSequence(a, k) || continuesSequence(b, k))) --k;

    const std::uint32_t* weights = nullptr;
    std::size_t i = k, j = k;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if ((ca | cb) < 0x80) {
            if (ca != cb) {
                const std::uint32_t wa = asciiWeight(ca), wb = asciiWeight(cb);
                if (wa != wb) return wa < wb ? -1 : 1;
            }
            ++i, ++j;
            continue;
        }
        if (!weights) weights = bmpWeights();
        const std::uint32_t wa = ca < 0x80 ? (++i, asciiWeight(ca)) : nextWeight(a, i, weights);
        const std::uint32_t wb = cb < 0x80 ? (++j, asciiWeight(cb)) : nextWeight(b, j, weights);
        if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace qz
