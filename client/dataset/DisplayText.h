// How the client writes values for people: number and date texts by the platform's format strings
// ("#,0.00", "0.##", "yyyy-MM-dd"), the display and edit text of a field by its kind and format
// properties, and the date texts of the program ("yyyy-MM-dd", "yyyy-MM-dd hh:nn:ss"). Nothing here
// reads the operating system's locale; the formatting itself is common/NumberFormat.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

#include "common/FieldKind.h"
#include "common/Value.h"

namespace qz::client {

class Field;

// The program's date and time formats, whatever the operating system's.
inline const QString kShortDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString kLongTimeFormat = QStringLiteral("hh:nn:ss");
inline const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:nn:ss");
// The display format a numeric field gets when it has none.
inline const QString kDefaultNumberFormat = QStringLiteral("#,0.##");
// Currency fields without a display format.
inline const QString kCurrencyFormat = QStringLiteral("￥#,0.00;￥-#,0.00");

// A number by a format string; an empty format gives the platform's float text (15 digits).
QString formatNumber(double value, const QString& format);
// Whether a format string is for numbers only: digit placeholders and no date or time letter.
bool isNumberFormat(const QString& format);
// The edit format that goes with a display format: the display format without ",".
QString editFormatOf(const QString& displayFormat);

// Date texts of a day serial (days since 1899-12-30) or of Qt dates, by a format string.
QString formatDate(double serial, const QString& format);
QString dateText(double serial);          // "yyyy-MM-dd"
QString dateTimeText(double serial);      // "yyyy-MM-dd hh:nn:ss"
QString dateText(const QDate& date);
QString dateTimeText(const QDateTime& dateTime);
// The platform's default date-time text: the date, and the time only when it is not midnight.
QString defaultDateTimeText(double serial);

// Day serials and Qt dates. An invalid QDate gives serial 0.
double toSerial(const QDate& date);
double toSerial(const QDateTime& dateTime);  // local wall-clock time, no time zone
QDate dateOfSerial(double serial);
QDateTime dateTimeOfSerial(double serial);
// A date text as the client accepts it ("2024-01-31", "2024-1-31", "2024/01/31", optionally with
// a time); nullopt when it is not a date.
std::optional<double> dateSerialOfText(const QString& text);
// A number typed by the user: blanks trimmed, "." as separator, optional sign and exponent.
std::optional<double> parseNumberText(const QString& text);

// The format properties of a field that decide its texts.
struct FieldFormat {
    FieldKind kind = FieldKind::String;
    QString displayFormat;
    QString editFormat;
    QString displayValues;  // booleans: "true text;false text"
    bool currency = false;
};
FieldFormat fieldFormatOf(const Field& field);

// The text of a value of the field: the display text (grids, labels) or the edit text (editors).
// Null gives "". Numbers go by the display (edit) format, and without one by the platform's float
// text (currency: "￥1,234.00" shown, "1234.00" edited); booleans by the display values ("True"
// and "False" without); dates by the display format, else "yyyy-MM-dd" (date), "hh:nn:ss" (time)
// or the date with the time when it is not midnight (date-time).
QString displayText(const Value& value, const FieldFormat& format);
QString editText(const Value& value, const FieldFormat& format);

}  // namespace qz::client
