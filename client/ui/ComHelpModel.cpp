/*
 * Builds the picker's SQL filter from the hinted filter edits and pairs target with source field
 * names for copying the chosen row; both work on strings alone.
 */
#include "client/ui/ComHelpModel.h"

#include <QStringList>

#include "client/core/SqlQuote.h"

namespace qz::client {

// A leading "%" in a hint picks a contains match on the rest of it, and any other hint is a
// starts-with match; a hint naming no column, or an empty text, adds nothing. For example, initial
// "1=1" with hint "%K.MC" and text "ab" appends " and K.MC like " and then sqlLike("ab",
// Contains).
QString PickerFilter(const QString& initial, const std::vector<PickerFilterInput>& inputs) {
    QString filter = initial;
    for (const PickerFilterInput& in : inputs) {
        const bool contains = in.hint.startsWith(u'%');
        const QString column = (contains ? in.hint.mid(1) : in.hint).trimmed();
        if (column.isEmpty() || in.text.isEmpty()) continue;
        filter += QStringLiteral(" and ") + column + QStringLiteral(" like ")
                  + sqlLike(in.text, contains ? LikeMatch::Contains : LikeMatch::StartsWith);
    }
    return filter;
}

// Fields pair up by position, and blank targets are skipped. Extra sources are ignored. With
// targets "A;B;C" and sources "X;;", the copies are A←X, B←B and C←C.
std::vector<PickerFieldCopy> PickerFieldCopies(const QString& targetFields, const QString& sourceFields) {
    const QStringList targets = targetFields.split(u';');
    const QStringList sources = sourceFields.split(u';');
    std::vector<PickerFieldCopy> copies;
    for (int i = 0; i < targets.size(); ++i) {
        const QString target = targets[i].trimmed();
        if (target.isEmpty()) continue;
        const QString source = i < sources.size() ? sources[i].trimmed() : QString();
        copies.push_back({target, source.isEmpty() ? target : source});
    }
    return copies;
}

}  // namespace qz::client
