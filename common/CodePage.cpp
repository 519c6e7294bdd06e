// GBK <-> UTF-8 through two tables built once from glibc's iconv (code page 936): code point to
// GBK code, and GBK code to code point. Conversions then need no iconv state and never fail.
#include "common/CodePage.h"

#include "common/Utf8.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace qz {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct GbkTables {
    std::uint16_t encode[0x10000] = {};  // BMP code point -> GBK code (0: none)
    char16_t decode[0x8000] = {};        // GBK code - 0x8000 -> code point (0: none)
    char16_t byte80 = 0;                 // the one single-byte code above ASCII (the euro sign)
};

bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// Converts one GBK sequence with iconv; 0 when iconv has no mapping for it.
char32_t decodeWithIconv(iconv_t cd, const char* bytes, std::size_t len) {
    char in[2] = {bytes[0], len > 1 ? bytes[1] : '\0'};
    char32_t out = 0;
    char* ip = in;
    char* op = reinterpret_cast<char*>(&out);
    std::size_t inLeft = len, outLeft = sizeof out;
    if (iconv(cd, &ip, &inLeft, &op, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 || outLeft != 0) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return 0;
    }
    return out;
}

std::unique_ptr<const GbkTables> buildTables() {
    iconv_t cd = iconv_open("UTF-32LE", "CP936");
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-32LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv: code page 936 is not available");

    auto t = std::make_unique<GbkTables>();
    for (char32_t c = 0; c < 0x80; ++c) t->encode[c] = static_cast<std::uint16_t>(c);
    const char byte80 = static_cast<char>(0x80);
    if (char32_t cp = decodeWithIconv(cd, &byte80, 1); cp != 0 && cp <= 0xFFFF) {
        t->byte80 = static_cast<char16_t>(cp);
        t->encode[cp] = 0x80;
    }

    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const char32_t cp = decodeWithIconv(cd, bytes, 2);
            if (cp == 0 || cp > 0xFFFF) continue;
            const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
            t->decode[code - 0x8000] = static_cast<char16_t>(cp);
            if (t->encode[cp] == 0) t->encode[cp] = code;
        }
    }
    iconv_close(cd);
    return t;
}

const GbkTables& tables() {
    static const std::unique_ptr<const GbkTables> t = buildTables();
    return *t;
}

}  // namespace

std::uint16_t gbkCodeOf(char32_t codePoint) {
    if (codePoint < 0x80) return static_cast<std::uint16_t>(codePoint);
    if (codePoint > 0xFFFF) return 0;
    return tables().encode[codePoint];
}

std::string gbkToUtf8(std::string_view gbk) {
    const GbkTables& t = tables();
    std::string out;
    out.reserve(gbk.size() + gbk.size() / 2);
    std::size_t i = 0;
    while (i < gbk.size()) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
        } else if (isLeadByte(b) && i + 1 < gbk.size() && isTrailByte(static_cast<unsigned char>(gbk[i + 1]))) {
            const unsigned code = b << 8 | static_cast<unsigned char>(gbk[i + 1]);
            const char16_t cp = t.decode[code - 0x8000];
            utf8::append(out, cp != 0 ? cp : kReplacement);
            i += 2;
        } else {
            utf8::append(out, b == 0x80 && t.byte80 != 0 ? t.byte80 : kReplacement);
            ++i;
        }
    }
    return out;
}

namespace {

// Calls emit(code) for each character of the UTF-8 text: its GBK code, or '?' when it has none.
template <typename Emit>
void forEachGbkCode(std::string_view utf8Text, Emit emit) {
    std::size_t i = 0;
    while (i < utf8Text.size()) {
        char32_t cp;
        if (!utf8::decode(utf8Text, i, cp)) {
            emit(std::uint16_t{'?'});
            ++i;
            continue;
        }
        const std::uint16_t code = gbkCodeOf(cp);
        emit(code != 0 || cp == 0 ? code : std::uint16_t{'?'});
    }
}

}  // namespace

std::string utf8ToGbk(std::string_view utf8Text) {
    std::string out;
    out.reserve(utf8Text.size());
    forEachGbkCode(utf8Text, [&](std::uint16_t code) {
        if (code > 0xFF) out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    });
    return out;
}

std::size_t gbkByteLength(std::string_view utf8Text) {
    std::size_t n = 0;
    forEachGbkCode(utf8Text, [&](std::uint16_t code) { n += code > 0xFF ? 2 : 1; });
    return n;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    char32_t cp;
    while (i < bytes.size()) {
        if (!utf8::decode(bytes, i, cp)) return false;
    }
    return true;
}

std::string decodeAnsiOrUtf8(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : gbkToUtf8(bytes);
}

}  // namespace qz
