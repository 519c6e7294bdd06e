/*
 * Runs the find dialog's search over a ClientDataSet. It looks up the field of the chosen column
 * and walks the rows, fetching more when it passes those loaded. Each row's text is compared under
 * the case and whole-value options, and the record pointer moves to the first hit.
 */
#include "client/ui/FindModel.h"

#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"

namespace qz::client {

namespace {

// Upper case for the Latin letters only: Chinese and other letters compare as they are.
QString latinUpper(const QString& text) {
    QString out = text;
    // Only a..z are shifted to A..Z, so "abc中" becomes "ABC中", while every other character,
    // full-width Latin included, stays as it is.
    for (QChar& c : out)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

}  // namespace

FindModel::FindModel(ClientDataSet& dataSet, std::vector<FieldChoice> columns)
    : dataSet_(dataSet), columns_(std::move(columns)) {}

bool FindModel::matches(const QString& fieldText, const QString& text, bool caseSensitive, bool wholeValue) {
    const QString a = caseSensitive ? fieldText : latinUpper(fieldText);
    const QString b = caseSensitive ? text : latinUpper(text);
    return wholeValue ? a == b : a.contains(b);
}

bool FindModel::search(bool fromFirst) {
    if (text.isEmpty() || columnIndex < 0 || columnIndex >= int(columns_.size()) || !dataSet_.active()) return false;
    const Field* f = dataSet_.findField(columns_[std::size_t(columnIndex)].fieldName);
    if (!f) return false;
    const int column = f->index();
    int found = -1;
    {
        ControlsDisabled off(dataSet_);
        for (int row = fromFirst ? 0 : dataSet_.currentRow() + 1;; ++row) {
            // Past the loaded rows it asks for more; the loop ends only when fetchMore fails or
            // still leaves this row out of range.
            if (row >= dataSet_.visibleRowCount() && !(dataSet_.fetchMore() && row < dataSet_.visibleRowCount())) break;
            if (matches(QString::fromStdString(dataSet_.valueAt(row, column).asText()), text, caseSensitive, wholeValue)) {
                found = row;
                break;
            }
        }
        // setRecNo counts from 1, so a match in row 4 becomes record 5; without a match the
        // position is not touched.
        if (found >= 0) dataSet_.setRecNo(found + 1);
    }
    if (found < 0) showMessage(QStringLiteral("数据没找到，请重新输入条件!"));
    return found >= 0;
}

}  // namespace qz::client
