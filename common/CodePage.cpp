// GBK <-> UTF-8 through two tables built once from glibc's iconv (code page 936): code point to
// GBK code, and GBK code to code point. GB18030 adds, in tables of its own built from iconv's
// GB18030 when first needed, the codes GBK lacks: two-byte codes of the user-defined areas and
// radicals, four-byte codes of the rest of the basic plane; the planes above it are four-byte
// codes by arithmetic, but for the few that GB18030 gives two-byte codes. Conversions then need
// no iconv state and never fail.
#include "common/CodePage.h"

#include "common/Utf8.h"

#include <iconv.h>

#include <cerrno>
#include <map>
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

// Four-byte GB18030 codes b1 b2 b3 b4 (b1, b3 in 0x81..0xFE, b2, b4 in 0x30..0x39) counted from
// 81 30 81 30: the basic plane takes the first 39,420, the planes above it start at 189,000.
constexpr std::uint32_t kBmpFourByteCodes = 39420;
constexpr std::uint32_t kSupplementaryStart = 189000;

bool isFourByteDigit(unsigned char b) { return b >= 0x30 && b <= 0x39; }

std::uint32_t fourByteIndex(const unsigned char* b) {
    return ((std::uint32_t(b[0] - 0x81) * 10 + (b[1] - 0x30)) * 126 + (b[2] - 0x81)) * 10 + (b[3] - 0x30);
}

void appendFourByteCode(std::string& out, std::uint32_t index) {
    const char b4 = static_cast<char>(0x30 + index % 10);
    index /= 10;
    const char b3 = static_cast<char>(0x81 + index % 126);
    index /= 126;
    const char b2 = static_cast<char>(0x30 + index % 10);
    out += static_cast<char>(0x81 + index / 10);
    out += b2;
    out += b3;
    out += b4;
}

struct Gb18030Tables {
    std::uint16_t twoByte[0x10000] = {};   // BMP code point without a GBK code -> two-byte code
    std::uint16_t fourByte[0x10000] = {};  // BMP code point without a GBK code -> four-byte index + 1
    char32_t decodeTwo[0x8000] = {};       // two-byte code GBK lacks - 0x8000 -> code point
    char16_t decodeFour[kBmpFourByteCodes] = {};
    std::map<char32_t, std::uint16_t> supplementaryTwoByte;  // the few above the BMP with two-byte codes
};

// Converts one character with iconv; the number of bytes written to out (at most 8), 0 when none.
std::size_t convertOne(iconv_t cd, const void* in, std::size_t inLen, void* out) {
    char* ip = static_cast<char*>(const_cast<void*>(in));
    char* op = static_cast<char*>(out);
    std::size_t inLeft = inLen, outLeft = 8;
    if (iconv(cd, &ip, &inLeft, &op, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return 0;
    }
    return 8 - outLeft;
}

std::unique_ptr<const Gb18030Tables> buildGb18030Tables() {
    iconv_t encoder = iconv_open("GB18030", "UTF-32LE");
    iconv_t decoder = iconv_open("UTF-32LE", "GB18030");
    if (encoder == reinterpret_cast<iconv_t>(-1) || decoder == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv: GB18030 is not available");
    const GbkTables& gbk = tables();
    auto t = std::make_unique<Gb18030Tables>();
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const unsigned char bytes[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            char32_t cp = 0;
            if (convertOne(decoder, bytes, 2, &cp) != sizeof cp) continue;
            const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
            if (gbk.decode[code - 0x8000] == 0) t->decodeTwo[code - 0x8000] = cp;
            if (cp > 0xFFFF) t->supplementaryTwoByte.emplace(cp, code);
        }
    }
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        if ((cp >= 0xD800 && cp <= 0xDFFF) || gbk.encode[cp] != 0) continue;
        unsigned char bytes[8];
        const std::size_t len = convertOne(encoder, &cp, sizeof cp, bytes);
        if (len == 2 && isLeadByte(bytes[0]) && isTrailByte(bytes[1])) {
            t->twoByte[cp] = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
        } else if (len == 4 && isLeadByte(bytes[0]) && isFourByteDigit(bytes[1]) && isLeadByte(bytes[2]) &&
                   isFourByteDigit(bytes[3])) {
            const std::uint32_t index = fourByteIndex(bytes);
            if (index < kBmpFourByteCodes) t->fourByte[cp] = static_cast<std::uint16_t>(index + 1);
        }
    }
    // Four-byte codes of the basic plane, as iconv reads them.
    for (std::uint32_t index = 0; index < kBmpFourByteCodes; ++index) {
        std::string bytes;
        appendFourByteCode(bytes, index);
        char32_t cp = 0;
        if (convertOne(decoder, bytes.data(), 4, &cp) == sizeof cp && cp <= 0xFFFF)
            t->decodeFour[index] = static_cast<char16_t>(cp);
    }
    iconv_close(encoder);
    iconv_close(decoder);
    return t;
}

const Gb18030Tables& gb18030Tables() {
    static const std::unique_ptr<const Gb18030Tables> t = buildGb18030Tables();
    return *t;
}

// The code point of a four-byte sequence at b; U+FFFD when it has none.
char32_t decodeFourByte(const unsigned char* b) {
    const std::uint32_t index = fourByteIndex(b);
    if (index < kBmpFourByteCodes) {
        const char16_t cp = gb18030Tables().decodeFour[index];
        return cp != 0 ? cp : kReplacement;
    }
    if (index >= kSupplementaryStart && index - kSupplementaryStart <= 0x10FFFF - 0x10000)
        return 0x10000 + (index - kSupplementaryStart);
    return kReplacement;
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
            char32_t cp = t.decode[code - 0x8000];
            if (cp == 0) cp = gb18030Tables().decodeTwo[code - 0x8000];
            utf8::append(out, cp != 0 ? cp : kReplacement);
            i += 2;
        } else if (isLeadByte(b) && i + 3 < gbk.size() && isFourByteDigit(static_cast<unsigned char>(gbk[i + 1])) &&
                   isLeadByte(static_cast<unsigned char>(gbk[i + 2])) &&
                   isFourByteDigit(static_cast<unsigned char>(gbk[i + 3]))) {
            utf8::append(out, decodeFourByte(reinterpret_cast<const unsigned char*>(gbk.data() + i)));
            i += 4;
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

bool hasGb18030Code(char32_t cp) {
    if (cp < 0x80 || cp > 0xFFFF) return cp <= 0x10FFFF;
    if (gbkCodeOf(cp) != 0) return true;
    const Gb18030Tables& t = gb18030Tables();
    return t.twoByte[cp] != 0 || t.fourByte[cp] != 0;
}

std::string utf8ToGb18030(std::string_view utf8Text) {
    std::string out;
    out.reserve(utf8Text.size());
    std::size_t i = 0;
    while (i < utf8Text.size()) {
        char32_t cp;
        if (!utf8::decode(utf8Text, i, cp)) {
            out += '?';
            ++i;
            continue;
        }
        if (const std::uint16_t code = gbkCodeOf(cp); code != 0 || cp == 0) {
            if (code > 0xFF) out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else if (cp > 0xFFFF) {
            const auto& few = gb18030Tables().supplementaryTwoByte;
            if (const auto it = few.find(cp); it != few.end()) {
                out += static_cast<char>(it->second >> 8);
                out += static_cast<char>(it->second & 0xFF);
            } else {
                appendFourByteCode(out, kSupplementaryStart + (cp - 0x10000));
            }
        } else if (const Gb18030Tables& t = gb18030Tables(); t.twoByte[cp] != 0) {
            out += static_cast<char>(t.twoByte[cp] >> 8);
            out += static_cast<char>(t.twoByte[cp] & 0xFF);
        } else if (t.fourByte[cp] != 0) {
            appendFourByteCode(out, t.fourByte[cp] - 1u);
        } else {
            out += '?';
        }
    }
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
