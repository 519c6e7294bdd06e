// Initial letters of GB2312 characters: level 1 (sorted by pinyin) by code ranges, level 2 by
// the generated table.
#include "client/core/Pinyin.h"

#include <array>

#include "common/CodePage.h"

namespace qz::client {
namespace {

struct InitialRange {
    int last;  // the last code of the letter; the range starts after the previous one
    char letter;
};

constexpr int kLevel1First = 45217;  // 0xB0A1
constexpr std::array<InitialRange, 23> kLevel1{{
    {45252, 'A'}, {45760, 'B'}, {46317, 'C'}, {46825, 'D'}, {47009, 'E'}, {47296, 'F'},
    {47613, 'G'}, {48118, 'H'}, {49061, 'J'}, {49323, 'K'}, {49895, 'L'}, {50370, 'M'},
    {50613, 'N'}, {50621, 'O'}, {50905, 'P'}, {51386, 'Q'}, {51445, 'R'}, {52217, 'S'},
    {52697, 'T'}, {52979, 'W'}, {53688, 'X'}, {54480, 'Y'}, {55289, 'Z'},
}};
constexpr unsigned char kLevel2FirstRow = 0xD8, kLevel2LastRow = 0xF7;
constexpr int kCellsPerRow = 94;

}  // namespace

// Bytes in the second level index the table directly. Rows 0xD8 to 0xF7 give 32 rows of 94 cells,
// which is 3008 entries. For example, lead 0xD9 and trail 0xA3 give index 1*94 + 2 = 96.
char PinyinInitial(unsigned char lead, unsigned char trail) {
    // Checked first so that a bad trail byte never reaches either level's lookup.
    if (trail < 0xA1 || trail > 0xFE) return 'V';
    if (lead >= kLevel2FirstRow && lead <= kLevel2LastRow)
        return pinyin_detail::kLevel2Initials[(lead - kLevel2FirstRow) * kCellsPerRow + (trail - 0xA1)];
    // Level one is found by the combined code. For example, 0xB0,0xA1 gives 45217, which is not
    // above the first range's last code 45252, so it answers 'A'.
    const int code = lead * 256 + trail;
    if (code < kLevel1First) return 'V';
    // The ranges are in ascending order, so the first range whose last code is not below the code
    // holds it. Codes above the final range fall through to 'V'.
    for (const auto& range : kLevel1)
        if (code <= range.last) return range.letter;
    return 'V';
}

QString GetPinyinInitials(const QByteArray& gbk) {
    QString out;
    out.reserve(gbk.size());
    for (qsizetype i = 0; i < gbk.size(); ++i) {
        const auto byte = static_cast<unsigned char>(gbk[i]);
        // Single bytes up to 127 are copied unchanged, so digits and Latin letters stay in the
        // code.
        if (byte <= 127) {
            out += QLatin1Char(char(byte));
        } else if (i + 1 < gbk.size()) {
            // Any byte above 127 takes the next byte as its trail, whatever that byte is.
            out += QLatin1Char(PinyinInitial(byte, static_cast<unsigned char>(gbk[++i])));
        } else {
            out += QLatin1Char('V');
        }
    }
    return out;
}

QString GetMnemonicCode(const QString& name) {
    if (name.isEmpty()) return {};
    const std::string gbk = utf8ToGbk(name.toStdString());
    // One output character stands for each two-byte character, so the cut to 5 counts characters,
    // not bytes.
    return GetPinyinInitials(QByteArray(gbk.data(), qsizetype(gbk.size()))).left(5);
}

}  // namespace qz::client
