// The conversions and texts of a field. Its reads and writes go through the dataset (the current
// row, the edit buffer, or the row the dataset is working on) and live in ClientDataSet.cpp.
#include "client/dataset/Field.h"

#include <QDate>
#include <QTime>

#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetValue.h"
#include "client/dataset/DisplayText.h"
#include "common/DateTime.h"

namespace qz::client {

namespace {

QString qstr(const std::string& s) { return QString::fromStdString(s); }

// The two parts of "yes;no"; the defaults when empty.
std::pair<QString, QString> booleanTexts(const QString& displayValues) {
    if (displayValues.isEmpty()) return {QStringLiteral("True"), QStringLiteral("False")};
    const int semi = displayValues.indexOf(';');
    if (semi < 0) return {displayValues, QString()};
    return {displayValues.left(semi), displayValues.mid(semi + 1)};
}

}  // namespace

Field::Field(ClientDataSet& dataSet, QString name, FieldKind kind, int size, FieldClass fieldClass)
    : dataSet_(&dataSet), name_(std::move(name)), kind_(kind), size_(size), class_(fieldClass) {}

bool Field::isNull() const { return value().isNull(); }

QString Field::asString() const {
    const Value v = value();
    // Chosen by the value's type, not the field's kind: booleans use the display values, and
    // date-times use canonical texts cut to the kind.
    switch (v.type()) {
    case Value::Type::Null: return {};
    case Value::Type::Boolean: return v.asBoolean() ? booleanTexts(displayValues).first : booleanTexts(displayValues).second;
    case Value::Type::DateTime: {
        const double serial = v.dateTime().serial;
        if (kind_ == FieldKind::Date) return qstr(dateOnlyText(serial));
        if (kind_ == FieldKind::Time) return qstr(canonicalTimeText(serial));
        return qstr(canonicalDateText(serial));
    }
    default: return qstr(v.asText());
    }
}

std::optional<Value> Field::textToValue(const QString& text) const {
    if (kind_ == FieldKind::Boolean) {
        const auto [yes, no] = booleanTexts(displayValues);
        // An empty text reads as whichever side has an empty text, false first; when both sides
        // have texts it is null.
        if (text.isEmpty()) {  // "√;" reads an empty text as false
            if (no.isEmpty()) return Value(false);
            if (yes.isEmpty()) return Value(true);
            return Value();
        }
        // Display values match case-insensitively by Qt's compare before parseFieldText, which
        // handles every other kind and text.
        if (!yes.isEmpty() && text.compare(yes, Qt::CaseInsensitive) == 0) return Value(true);
        if (!no.isEmpty() && text.compare(no, Qt::CaseInsensitive) == 0) return Value(false);
    }
    return parseFieldText(text.toStdString(), kind_, displayValues.toStdString());
}

QString Field::conversionError(const QString& text) const {
    return qstr(qz::client::conversionError(text.toStdString(), kind_));
}

void Field::setAsString(const QString& text) {
    const auto v = textToValue(text);
    // A text that does not convert throws and leaves the value unchanged.
    if (!v) throw DataSetError(conversionError(text).toStdString());
    setValue(*v);
}

std::int64_t Field::asInteger() const { return value().asInteger(); }

double Field::asFloat() const { return value().asFloat(); }

bool Field::asBoolean() const { return value().asBoolean(); }

QDateTime Field::asDateTime() const {
    const Value v = value();
    // Null gives an invalid QDateTime.
    if (v.isNull()) return {};
    const CivilDateTime c = civilFromSerial(v.asDateSerial());
    return QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second));
}

void Field::setAsDateTime(const QDateTime& v) {
    // An invalid QDateTime stores null; milliseconds are not kept.
    if (!v.isValid()) {
        setValue(Value());
        return;
    }
    const QDate d = v.date();
    const QTime t = v.time();
    setValue(Value(DateTime{serialFromCivil({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()})}));
}

QString Field::format(const Value& v, bool display) const {
    // A non-null blob value, or any non-null value of a blob field, shows as "(BLOB)" in both
    // texts.
    if (!v.isNull() && (kind_ == FieldKind::Blob || v.type() == Value::Type::Blob)) return QStringLiteral("(BLOB)");
    const FieldFormat f = fieldFormatOf(*this);
    return display ? client::displayText(v, f) : client::editText(v, f);
}

QString Field::displayText() const {
    // When set, onGetText replaces the formatting entirely; it gets a non-const field and fills
    // the text, true asking for the display text and false for the edit text.
    if (const auto handler = onGetText) {
        QString text;
        handler(const_cast<Field&>(*this), text, true);
        return text;
    }
    return format(value(), true);
}

QString Field::text() const {
    if (const auto handler = onGetText) {
        QString text;
        handler(const_cast<Field&>(*this), text, false);
        return text;
    }
    return format(value(), false);
}

void Field::setText(const QString& text) {
    // When set, onSetText takes over entirely; otherwise setAsString converts, and throws on a
    // text that does not convert.
    if (const auto handler = onSetText) {
        handler(*this, text);
        return;
    }
    setAsString(text);
}

}  // namespace qz::client
