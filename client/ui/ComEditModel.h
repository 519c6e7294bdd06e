// The rules of the record editor base without its widgets: required fields by whole name, what
// counts as "not entered", the editor's caption, the numbering of a new record and the duplicate
// test a subclass gives as "【label】|SQL".
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace qz::client {

class Field;

// The editor's modes: 'A' appends a new record, 'I' inserts one before the current, anything
// else modifies the current record.
bool IsNewRecordMode(const QString& mode);

// "MC;BMID": field names separated by ";", compared whole and ignoring case ("ID" is not
// required because "BMID" is).
class RequiredFields {
public:
    RequiredFields() = default;
    explicit RequiredFields(const QString& list);
    bool contains(const QString& fieldName) const;
    bool isEmpty() const { return names_.isEmpty(); }
    // Upper case with ";" after every name, as the base keeps it.
    QString text() const;

private:
    QStringList names_;  // upper case
};

// A required field is missing when a text is empty, a number is 0 or a date is null; other kinds
// are never missing.
bool IsRequiredValueMissing(const Field& field);
// "'" + label + "'未录入, 请继续录入!"
QString RequiredFieldMessage(const QString& label);

// The caption: the given one, else the form's caption followed by "基础资料增加" (new modes) or
// "基础资料修改"; a caption equal to the form's name is left out.
QString EditorCaption(const QString& mode, const QString& givenCaption, const QString& formCaption,
                      const QString& formName);

// The query for a new record's ID in the table.
QString NewIdSql(const QString& table);
// The code of a new record: the ID left-padded with "0" to 4 characters.
QString CodeOfId(std::int64_t id);

// A duplicate test "【仓库名称】|select ...": the label and the query that returns a row when
// another record holds the value; none without "|".
struct DuplicateTest {
    QString label, sql;
};
std::optional<DuplicateTest> ParseDuplicateValue(const QString& value);
QString DuplicateMessage(const QString& label);  // label + "不能重复，请重新输入！"

}  // namespace qz::client
