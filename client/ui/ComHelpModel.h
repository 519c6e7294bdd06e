// The rules of the picker base without its widgets: the filter composed from the filter edits and
// the fields copied from the chosen row into the caller's dataset.
#pragma once

#include <QString>

#include <vector>

namespace qz::client {

// A filter control: its hint names the column ("%K.MC" contains, "K.BH" starts with) and its text
// is what the user typed.
struct PickerFilterInput {
    QString hint;
    QString text;
};
// initial + " and column like '...' escape '\'" per control with a column and a text; the typed
// text is matched literally (quotes, "%" and "_" mean themselves).
QString PickerFilter(const QString& initial, const std::vector<PickerFilterInput>& inputs);

// Target field i takes source field i; a missing or empty source name means the target's name.
struct PickerFieldCopy {
    QString target, source;
    bool operator==(const PickerFieldCopy&) const = default;
};
std::vector<PickerFieldCopy> PickerFieldCopies(const QString& targetFields, const QString& sourceFields);

}  // namespace qz::client
