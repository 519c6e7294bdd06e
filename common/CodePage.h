// GBK (code page 936) and GB18030 <-> UTF-8, and the byte order of text in GBK (pinyin order for
// the common characters), used for sorting Chinese text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qz {

// GBK text, or GB18030 (its superset: four-byte sequences too), to UTF-8; invalid bytes become
// U+FFFD.
std::string gbkToUtf8(std::string_view gbk);
std::string utf8ToGbk(std::string_view utf8);   // characters without a GBK code become '?'
// GB18030 as GBK writers and readers expect it: a character with a GBK code keeps that code (the
// euro sign the one byte 0x80 of code page 936), so that GBK text is written byte for byte as
// utf8ToGbk writes it; every other character gets its GB18030 two- or four-byte code. The few
// without any (two dozen private-use code points) and invalid UTF-8 become '?'.
std::string utf8ToGb18030(std::string_view utf8);
bool hasGb18030Code(char32_t codePoint);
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
