/*
 * Writes values as display and edit texts and converts between day serials, Qt dates and date
 * texts. displayText and editText both go through valueText, which picks the number, boolean or
 * date path by the field's kind, not by the value's type. Those paths end in formatNumber and
 * formatDate, which hand the format string as UTF-8 to the common formatting functions and return
 * Qt strings. fieldFormatOf copies a Field's format properties so that the formatting needs no
 * Field.
 */
#include "client/dataset/DisplayText.h"

#include <cmath>

#include "client/dataset/Field.h"
#include "common/DateTime.h"
#include "common/NumberFormat.h"
#include "common/NumberText.h"

namespace qz::client {

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }
QString fromUtf8(const std::string& s) { return QString::fromStdString(s); }

const QString kCurrencyEditFormat = QStringLiteral("0.00");

// Example: a display text takes displayFormat; an edit text takes editFormat, or displayFormat
// when that is empty. Without a format, integer kinds print plainly even when marked currency,
// since that test comes first; currency gives "￥#,0.00" shown and "0.00" edited; everything else
// gets floatToText.
QString numberText(const Value& v, const FieldFormat& f, bool display) {
    // The edit text takes the display format when there is no edit format, as the platform does.
    const QString& fmt = display || f.editFormat.isEmpty() ? f.displayFormat : f.editFormat;
    if (!fmt.isEmpty()) return formatNumber(v.asFloat(), fmt);
    if (isIntegerKind(f.kind)) return QString::number(v.asInteger());
    if (f.currency) return formatNumber(v.asFloat(), display ? kCurrencyFormat : kCurrencyEditFormat);
    return fromUtf8(floatToText(v.asFloat()));
}

QString booleanText(const Value& v, const FieldFormat& f) {
    const bool on = v.asBoolean();
    if (f.displayValues.isEmpty()) return on ? QStringLiteral("True") : QStringLiteral("False");
    const int semi = f.displayValues.indexOf(u';');
    // Without ";" the whole display values text is the true text and false shows "".
    if (semi < 0) return on ? f.displayValues : QString();
    return on ? f.displayValues.left(semi) : f.displayValues.mid(semi + 1);
}

QString dateValueText(const Value& v, const FieldFormat& f, bool display) {
    const double serial = v.asDateSerial();
    // Only the display text uses the display format; an edit text always takes the kind's standard
    // format.
    if (display && !f.displayFormat.isEmpty()) return formatDate(serial, f.displayFormat);
    switch (f.kind) {
        case FieldKind::Date: return formatDate(serial, kShortDateFormat);
        case FieldKind::Time: return formatDate(serial, kLongTimeFormat);
        default: return defaultDateTimeText(serial);
    }
}

QString valueText(const Value& v, const FieldFormat& f, bool display) {
    if (v.isNull()) return {};
    // The kind decides, so a text value in a numeric field is shown through asFloat.
    if (isNumericKind(f.kind)) return numberText(v, f, display);
    if (f.kind == FieldKind::Boolean) return booleanText(v, f);
    if (isDateKind(f.kind)) return dateValueText(v, f, display);
    return fromUtf8(v.asText());
}

}  // namespace

QString formatNumber(double value, const QString& format) {
    if (format.isEmpty()) return fromUtf8(floatToText(value));
    return fromUtf8(formatFloat(value, utf8(format)));
}

QString editFormatOf(const QString& displayFormat) {
    QString f = displayFormat;
    f.remove(u',');
    return f;
}

// Any date or time letter makes it false, and at least one "0" or "#" is needed: "#,0.##" is true,
// "0.00 hh" and "abc" are false.
bool isNumberFormat(const QString& format) {
    bool digits = false;
    for (QChar c : format) {
        if (QStringLiteral("yYmMdDhHnNsSzZ").contains(c)) return false;
        digits = digits || c == u'0' || c == u'#';
    }
    return digits;
}

QString formatDate(double serial, const QString& format) { return fromUtf8(formatDateTime(serial, utf8(format))); }
QString dateText(double serial) { return formatDate(serial, kShortDateFormat); }
QString dateTimeText(double serial) { return formatDate(serial, kDateTimeFormat); }
QString dateText(const QDate& date) { return dateText(toSerial(date)); }
QString dateTimeText(const QDateTime& dateTime) { return dateTimeText(toSerial(dateTime)); }

QString defaultDateTimeText(double serial) {
    const CivilDateTime c = civilFromSerial(serial);
    // Midnight is judged by the civil hour, minute and second, so such a value shows as the date
    // alone.
    if (c.hour == 0 && c.minute == 0 && c.second == 0) return dateText(serial);
    return dateTimeText(serial);
}

double toSerial(const QDate& date) {
    // An invalid date gives serial 0; the time fields of c keep their defaults.
    if (!date.isValid()) return 0;
    CivilDateTime c;
    c.year = date.year();
    c.month = date.month();
    c.day = date.day();
    return serialFromCivil(c);
}

double toSerial(const QDateTime& dateTime) {
    if (!dateTime.isValid()) return 0;
    CivilDateTime c;
    c.year = dateTime.date().year();
    c.month = dateTime.date().month();
    c.day = dateTime.date().day();
    c.hour = dateTime.time().hour();
    c.minute = dateTime.time().minute();
    c.second = dateTime.time().second();
    return serialFromCivil(c);
}

QDate dateOfSerial(double serial) {
    const CivilDateTime c = civilFromSerial(serial);
    return QDate(c.year, c.month, c.day);
}

QDateTime dateTimeOfSerial(double serial) {
    const CivilDateTime c = civilFromSerial(serial);
    return QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second));
}

std::optional<double> dateSerialOfText(const QString& text) { return parseDateText(utf8(text)); }

std::optional<double> parseNumberText(const QString& text) {
    const QString t = text.trimmed();
    // Any character above ASCII rejects the text, e.g. full-width digits, before the Latin-1
    // conversion could mangle it.
    for (QChar c : t)
        if (c.unicode() > 0x7f) return std::nullopt;
    const QByteArray latin = t.toLatin1();
    auto v = textToFloat(std::string_view(latin.constData(), std::size_t(latin.size())));
    // A result that is not finite is refused.
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

FieldFormat fieldFormatOf(const Field& field) {
    FieldFormat f;
    f.kind = field.kind();
    f.displayFormat = field.displayFormat;
    f.editFormat = field.editFormat;
    f.displayValues = field.displayValues;
    f.currency = field.currency;
    return f;
}

QString displayText(const Value& value, const FieldFormat& format) { return valueText(value, format, true); }
QString editText(const Value& value, const FieldFormat& format) { return valueText(value, format, false); }

}  // namespace qz::client
