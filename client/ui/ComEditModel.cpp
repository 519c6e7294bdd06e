/*
 * Implements the widget-free rules of the record editor: the required-field list as upper-case
 * names, when a value counts as not entered, the caption and messages, the SQL and four-digit code
 * that number a new record, and the split of a duplicate test into a label and a query.
 */
#include "client/ui/ComEditModel.h"

#include "client/dataset/Field.h"

namespace qz::client {

bool IsNewRecordMode(const QString& mode) { return mode == QLatin1String("A") || mode == QLatin1String("I"); }

RequiredFields::RequiredFields(const QString& list) {
    // Empty pieces and names blank after trimming are dropped, so "mc;;BMID; " yields MC and BMID.
    for (const QString& n : list.split(u';', Qt::SkipEmptyParts)) {
        const QString name = n.trimmed().toUpper();
        if (!name.isEmpty()) names_ << name;
    }
}

bool RequiredFields::contains(const QString& fieldName) const { return names_.contains(fieldName.toUpper()); }

QString RequiredFields::text() const {
    QString t;
    for (const QString& n : names_) t += n + u';';
    return t;
}

bool IsRequiredValueMissing(const Field& field) {
    // A zero counts as missing, so a required amount of 0.00 is refused like an empty one.
    if (isNumericKind(field.kind())) return field.isNull() || field.asFloat() == 0;
    if (isTextKind(field.kind())) return field.isNull() || field.asString().isEmpty();
    if (isDateKind(field.kind())) return field.isNull();
    return false;
}

QString RequiredFieldMessage(const QString& label) {
    return u'\'' + label + QStringLiteral("'未录入, 请继续录入!");
}

QString EditorCaption(const QString& mode, const QString& givenCaption, const QString& formCaption,
                      const QString& formName) {
    if (!givenCaption.isEmpty()) return givenCaption;
    const QString suffix = IsNewRecordMode(mode) ? QStringLiteral("基础资料增加") : QStringLiteral("基础资料修改");
    return formCaption == formName ? suffix : formCaption + suffix;
}

QString NewIdSql(const QString& table) {
    return QStringLiteral("select iif(isnull(max(ID)), 1, max(ID)+1) from ") + table;
}

// rightJustified only pads and never truncates: 7 gives "0007", 12345 stays "12345".
QString CodeOfId(std::int64_t id) { return QString::number(id).rightJustified(4, u'0'); }

std::optional<DuplicateTest> ParseDuplicateValue(const QString& value) {
    // Only the first bar splits, so a query that itself holds "|" keeps it.
    const int bar = value.indexOf(u'|');
    if (bar < 0) return std::nullopt;
    return DuplicateTest{value.left(bar), value.mid(bar + 1)};
}

QString DuplicateMessage(const QString& label) { return label + QStringLiteral("不能重复，请重新输入！"); }

}  // namespace qz::client
