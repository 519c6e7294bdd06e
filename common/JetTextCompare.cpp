// The text order of the account-set database (its collation): ASCII letters without case, other
// characters by their GBK code, characters without a GBK code after those with one, bytes that are
// not UTF-8 last. Runs on every comparison of an index or ORDER BY, so it never allocates.
#include "common/CodePage.h"

#include "common/Utf8.h"

namespace qz {

namespace {

// Sort key of one character: (rank, value) compared in that order.
struct SortUnit {
    unsigned rank;  // 0: has a GBK code, 1: no GBK code, 2: invalid byte
    char32_t value;
    int compare(const SortUnit& o) const {
        if (rank != o.rank) return rank < o.rank ? -1 : 1;
        return value < o.value ? -1 : value > o.value ? 1 : 0;
    }
};

SortUnit nextUnit(std::string_view s, std::size_t& i) {
    char32_t cp;
    if (!utf8::decode(s, i, cp)) return {2, static_cast<unsigned char>(s[i++])};
    if (cp < 0x80) return {0, cp >= 'a' && cp <= 'z' ? cp - ('a' - 'A') : cp};
    if (const std::uint16_t code = gbkCodeOf(cp)) return {0, code};
    return {1, cp};
}

}  // namespace

int compareJetText(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (const int c = nextUnit(a, i).compare(nextUnit(b, j))) return c;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace qz
