// GBK (code page 936) <-> UTF-8, and the byte order of text in GBK (pinyin order for the
// common characters), used for sorting Chinese text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

std::string gbkToUtf8(std::string_view gbk);    // invalid bytes become U+FFFD
std::string utf8ToGbk(std::string_view utf8);   // characters without a GBK code become '?'
bool isValidUtf8(std::string_view bytes);
// UTF-8 when the bytes are valid UTF-8, else GBK converted to UTF-8.
std::string decodeAnsiOrUtf8(std::string_view bytes);
// Length in bytes of the text once written in GBK.
std::size_t gbkByteLength(std::string_view utf8);

// GBK code of one code point: one byte (ASCII) as 0x00XX, two bytes as 0xHHLL; 0 when none.
std::uint16_t gbkCodeOf(char32_t codePoint);
// Compares two UTF-8 texts as Jet does: letters ignoring case, other characters by GBK code
// (characters without one after all that have one, by code point). <0, 0, >0.
int compareJetText(std::string_view a, std::string_view b);

}  // namespace qz
