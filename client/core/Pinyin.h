// The mnemonic code of a name: the pinyin initial of each GB2312 character (both levels), other
// characters kept, cut to five characters.
#pragma once

#include <QByteArray>
#include <QString>

namespace qz::client {

// The initial letter of one two-byte GB2312 character: A-Z (without I and U), "V" when the
// character has none, when the bytes are not a GB2312 character (a trail byte outside 0xA1-0xFE,
// GBK extension codes, punctuation) or when the code falls between the two levels.
char PinyinInitial(unsigned char lead, unsigned char trail);

// One letter per two-byte character of the GBK text, other bytes kept; a lead byte at the end of
// the text without its trail gives "V".
QString GetPinyinInitials(const QByteArray& gbk);

// The mnemonic code of the name: GetPinyinInitials of its GBK text, at most 5 characters; "" for
// an empty name. Characters without a GBK code count as one "?".
QString GetMnemonicCode(const QString& name);

namespace pinyin_detail {
// 3008 letters: GB2312 rows 0xD8-0xF7, cells 0xA1-0xFE (PinyinLevel2.cpp).
extern const char kLevel2Initials[];
}  // namespace pinyin_detail

}  // namespace qz::client
