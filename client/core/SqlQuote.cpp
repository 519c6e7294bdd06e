/*
 * Builds SQL literals from values: texts quoted with doubled quotes, LIKE patterns escaped so they
 * match literally, and numbers written locale-independently, number texts being checked and
 * rewritten before they reach a statement.
 */
#include "client/core/SqlQuote.h"

#include <charconv>
#include <cmath>

#include "common/NumberText.h"

namespace qz::client {

// O'Neil becomes 'O''Neil'; an empty text becomes ''.
QString sqlQuote(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        if (c == u'\'') out += u'\'';
        out += c;
    }
    out += u'\'';
    return out;
}

QString sqlQuoteList(const QStringList& texts) {
    QStringList quoted;
    quoted.reserve(texts.size());
    for (const QString& t : texts) quoted << sqlQuote(t);
    return quoted.join(u',');
}

// "50%" becomes "50\%"; a backslash in the text is doubled so it is not read as an escape.
QString sqlLikeEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == QChar(kLikeEscape)) out += QChar(kLikeEscape);
        out += c;
    }
    return out;
}

QString sqlLike(const QString& text, LikeMatch match) {
    // The text is escaped first, so the wildcards added below stay wildcards; Exact adds none.
    QString pattern = sqlLikeEscape(text);
    if (match == LikeMatch::Contains || match == LikeMatch::EndsWith) pattern.prepend(u'%');
    if (match == LikeMatch::Contains || match == LikeMatch::StartsWith) pattern += u'%';
    return sqlQuote(pattern) + QStringLiteral(" escape ") + sqlQuote(QString(QChar(kLikeEscape)));
}

QString sqlNumber(double value) {
    if (!std::isfinite(value)) throw SqlValueError("数值超出范围");
    // -0.0 compares equal to 0, and the assignment stores positive zero, so to_chars writes "0".
    if (value == 0) value = 0;  // no "-0"
    char buf[64];
    // to_chars with no format gives the shortest text that reads back the same value, with "."
    // whatever the locale.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString sqlNumber(std::int64_t value) { return QString::number(value); }

QString sqlNumberText(const QString& text) {
    const QString t = text.trimmed();
    bool integral = !t.isEmpty();
    for (int i = 0; i < t.size() && integral; ++i) {
        QChar c = t[i];
        // A sign counts only first and only when something follows, so "+" alone or "1e3" goes to
        // the float path.
        integral = (c >= u'0' && c <= u'9') || (i == 0 && (c == u'-' || c == u'+') && t.size() > 1);
    }
    if (integral) {
        bool ok = false;
        qlonglong v = t.toLongLong(&ok);
        // An integer too large for 64 bits fails here and is tried as a float below.
        if (ok) return sqlNumber(std::int64_t{v});
    }
    bool ascii = true;
    // Non-ASCII characters such as full-width digits are refused before toLatin1 could turn them
    // into other bytes.
    for (QChar c : t) ascii = ascii && c.unicode() <= 0x7f;
    if (ascii) {
        const QByteArray latin = t.toLatin1();
        auto v = textToFloat(std::string_view(latin.constData(), std::size_t(latin.size())));
        if (v && std::isfinite(*v)) return sqlNumber(*v);
    }
    throw SqlValueError("“" + text.toStdString() + "”不是有效的数值");
}

QString sqlNumberList(const QStringList& texts) {
    QStringList out;
    out.reserve(texts.size());
    for (const QString& t : texts) out << sqlNumberText(t);
    return out.join(u',');
}

}  // namespace qz::client
