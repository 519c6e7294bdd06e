/*
 * Encodes text as Code 39 and draws it. Code39Elements maps each character, including the '*'
 * frame, through the pattern table into a string of n and w elements. Code39Modules totals their
 * widths in narrow modules. DrawCode39 shares the rectangle's width out by those modules and fills
 * every other element, starting with a bar.
 */
#include "client/ui/Code39.h"

#include <QPainter>

namespace qz::client {

namespace {

struct Pattern {
    char character;
    const char* wide;  // nine elements, bar first: '1' wide, '0' narrow
};

// Each entry holds nine elements, alternating bar and space; the '*' entry is the frame that
// Code39Elements adds around the text.
constexpr Pattern kPatterns[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
};

// A linear search of the table; null for a character with no entry, which makes the whole text
// uncodable.
const char* patternOf(QChar c) {
    for (const Pattern& p : kPatterns)
        if (c == QLatin1Char(p.character)) return p.wide;
    return nullptr;
}

}  // namespace

std::optional<QString> Code39Elements(const QString& text) {
    const QString upper = text.toUpper();
    // A '*' inside the text would read as the frame character, so it is refused like an unknown
    // character.
    if (upper.isEmpty() || upper.contains(u'*')) return std::nullopt;
    const QString framed = u'*' + upper + u'*';
    QString elements;
    for (QChar c : framed) {
        const char* wide = patternOf(c);
        if (!wide) return std::nullopt;
        // The narrow space between characters; none is added before the first character.
        if (!elements.isEmpty()) elements += u'n';
        for (const char* w = wide; *w; ++w) elements += *w == '1' ? u'w' : u'n';
    }
    return elements;
}

// For example, "A" is framed as "*A*": three characters of six narrow and three wide elements each
// give 3 × (6 + 3 × 3) = 45, plus 2 parting spaces, which makes 47 modules at ratio 3.
double Code39Modules(const QString& elements, double ratio) {
    double modules = 0;
    for (QChar e : elements) modules += e == u'w' ? ratio : 1.0;
    return modules;
}

bool DrawCode39(QPainter& painter, const QRectF& rect, const QString& text, double ratio) {
    const std::optional<QString> elements = Code39Elements(text);
    if (!elements || rect.width() <= 0) return false;
    // Continuing the example, a rectangle 94 pixels wide gives 2 pixels per narrow module and 6
    // per wide one.
    const double module = rect.width() / Code39Modules(*elements, ratio);
    double x = rect.left();
    bool bar = true;  // nine elements from a bar to a bar, then the parting space: they alternate throughout
    for (QChar e : *elements) {
        const double width = (e == u'w' ? ratio : 1.0) * module;
        if (bar) painter.fillRect(QRectF(x, rect.top(), width, rect.height()), Qt::black);
        x += width;
        bar = !bar;
    }
    return true;
}

}  // namespace qz::client
