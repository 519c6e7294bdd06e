/*
 * Translates the platform's edit masks into Qt input masks and turns a masked editor's text back
 * into a value text. translateEditMask splits the mask into its fields, maps each mask character
 * to a Qt command or an escaped literal, and records for each edited position whether it is a
 * literal. storedText later uses that record, saveLiterals and blank to strip what the editor
 * shows. The two share state only through the EditMask value.
 */
#include "client/dataset/EditMask.h"

#include <QStringList>

namespace qz::client {

namespace {

// The characters Qt's input masks read as commands; a literal of the platform's mask that is one
// of them is escaped.
bool qtSpecial(QChar c) { return QStringView(u"AaNnXx90Dd#HhBb<>!\\[]{};").contains(c); }

// The platform's "/" and ":" always become these fixed separators.
const QChar kDateSeparator = u'-';
const QChar kTimeSeparator = u':';

// The mask and its two optional fields, split at unescaped ";".
QStringList fields(const QString& mask) {
    // An escape keeps its backslash here so the main loop still sees it as an escape. Only two ";"
    // split; any later ";" stays in the third field.
    QStringList out{QString()};
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'\\' && i + 1 < mask.size()) {
            out.back() += c;
            out.back() += mask[++i];
        } else if (c == u';' && out.size() < 3) {
            out << QString();
        } else {
            out.back() += c;
        }
    }
    return out;
}

}  // namespace

EditMask translateEditMask(const QString& platformMask) {
    EditMask m;
    const QStringList f = fields(platformMask);
    // Only "0" drops literals; any other text keeps them. In "!0000-!90-90;1; " literals are kept
    // and a blank shows empty positions.
    if (f.size() > 1) m.saveLiterals = f[1].trimmed() != QStringLiteral("0");
    if (f.size() > 2 && !f[2].isEmpty()) m.blank = f[2][0];
    const QString& mask = f[0];
    QString qt;
    auto literal = [&](QChar c) {
        if (qtSpecial(c)) qt += u'\\';
        qt += c;
        m.literalAt.push_back(true);
    };
    auto position = [&](QChar qtChar) {
        qt += qtChar;
        m.literalAt.push_back(false);
    };
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        switch (c.unicode()) {
            // Marks such as "!", ">" and "<" add no entry to literalAt, so it stays aligned with
            // the edited positions; "<>" becomes Qt's "!".
            case '!': m.leadingBlanks = true; break;
            case '>': qt += u'>'; break;
            case '<':
                if (i + 1 < mask.size() && mask[i + 1] == u'>') {
                    qt += u'!';
                    ++i;
                } else {
                    qt += u'<';
                }
                break;
            case '\\':
                // A backslash at the very end of the mask is dropped.
                if (i + 1 < mask.size()) literal(mask[++i]);
                break;
            case 'L': position(u'A'); break;
            case 'l': position(u'a'); break;
            case 'A': position(u'N'); break;
            case 'a': position(u'n'); break;
            case 'C': position(u'X'); break;
            case 'c': position(u'x'); break;
            // The platform's required and optional digits swap letters in Qt.
            case '0': position(u'9'); break;
            case '9': position(u'0'); break;
            case '#': position(u'#'); break;
            case '/': literal(kDateSeparator); break;
            case ':': literal(kTimeSeparator); break;
            case '_': literal(u' '); break;
            default: literal(c); break;
        }
    }
    // A mask made only of case marks or "!" also gives no input mask.
    if (m.literalAt.empty()) return m;  // no mask at all: a plain editor
    m.inputMask = qt + u';' + m.blank;
    return m;
}

QString EditMask::storedText(const QString& displayText) const {
    if (inputMask.isEmpty()) return displayText;
    QString out;
    bool entered = false;
    // Example: mask "00-00" with literals not saved and display text "12-3_" gives "123".
    // Positions past literalAt count as entered.
    for (int i = 0; i < displayText.size(); ++i) {
        const QChar c = displayText[i];
        const bool isLiteral = i < int(literalAt.size()) && literalAt[std::size_t(i)];
        if (isLiteral) {
            if (saveLiterals) out += c;
        } else if (c != blank) {
            out += c;
            entered = true;
        }
    }
    return entered ? out : QString();
}

}  // namespace qz::client
