/*
 * Backs the universal filter dialog without its widgets. The constructor loads the dataset's
 * stored lines and chooses the first field, and chooseField refills the operator codes for that
 * field's kind and rereads the value list. definedLine checks the editors against the field
 * through kingConditionError and builds a stored line from them; addLine, replaceLine and confirm
 * all go through it and show its refusal in a warning box. lines_ and selected_ are the state that
 * each editing call keeps in step.
 */
#include "client/ui/KingFilterModel.h"

#include <QElapsedTimer>
#include <QSet>

#include "client/core/ComFun.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/KingFilterCondition.h"

namespace qz::client {

namespace {

const QString kCaption = QStringLiteral("万能过滤");

}  // namespace

KingFilterModel::KingFilterModel(ClientDataSet& dataSet, std::vector<FieldChoice> fields)
    : dataSet_(dataSet), fields_(std::move(fields)), lines_(FilterConditionStore::conditions(dataSet)) {
    if (!lines_.isEmpty()) selected_ = 0;
    if (!fields_.empty()) chooseField(0);
}

QString KingFilterModel::linkCaption(int link) { return kingLinkCaption(link); }

Field* KingFilterModel::chosenField() const {
    if (fieldIndex_ < 0 || fieldIndex_ >= int(fields_.size())) return nullptr;
    // The field is looked up by name on every call; an out-of-range index gives null without a
    // lookup.
    return dataSet_.findField(fields_[std::size_t(fieldIndex_)].fieldName);
}

void KingFilterModel::chooseField(int index) {
    fieldIndex_ = index >= 0 && index < int(fields_.size()) ? index : -1;
    const Field* f = chosenField();
    operators_ = f ? kingOperatorsFor(f->kind()) : std::vector<int>{};
    // The first code offered becomes the operator; it is -1 when no field is chosen or found.
    operatorCode_ = operators_.empty() ? -1 : operators_.front();
    collectValues();
}

void KingFilterModel::chooseOperator(int code) {
    // A code the field's kind does not offer is ignored, and the previous operator stays.
    for (int c : operators_)
        if (c == code) operatorCode_ = code;
}

void KingFilterModel::collectValues() {
    values_.clear();
    const Field* f = chosenField();
    if (!f || !dataSet_.active()) return;
    QSet<QString> seen;
    auto add = [&](const QString& text) {
        // Only the first occurrence of a text is appended, so the list keeps row order without
        // duplicates.
        if (text.isEmpty() || seen.contains(text)) return;
        seen.insert(text);
        values_ << text;
    };
    const bool boolean = f->kind() == FieldKind::Boolean;
    if (boolean) {
        add(QStringLiteral("True"));
        add(QStringLiteral("False"));
    }
    const bool textual = kingComparesText(f->kind());
    const int column = f->index();

    QElapsedTimer clock;
    clock.start();
    ControlsDisabled off(dataSet_);
    // The record filter is lifted so that rows it hides also give values, and the current row is
    // bookmarked so it can be restored afterwards.
    const bool wasFiltered = dataSet_.filtered();
    const bool hasMark = dataSet_.currentRow() >= 0;
    const ClientDataSet::Bookmark mark = hasMark ? dataSet_.bookmark() : 0;
    try {
        if (wasFiltered) dataSet_.setFiltered(false);
        // The clock is checked before each row, so one slow fetch can run past the budget.
        for (int row = 0; clock.elapsed() < valueListBudgetMs && values_.size() < valueListLimit; ++row) {
            // Past the loaded rows, fetchMore is tried: with 50 rows loaded, row 50 is read only
            // if the fetch brings the count above 50.
            if (row >= dataSet_.visibleRowCount() && !(dataSet_.fetchMore() && row < dataSet_.visibleRowCount())) break;
            // Text kinds give their trimmed display text, and others give kingValueText's form, so
            // a picked entry passes kingConditionError.
            add(textual ? dataSet_.displayTextAt(row, column).trimmed() : kingValueText(dataSet_.valueAt(row, column), *f));
        }
    } catch (const std::exception&) {
        // a failed fetch leaves the list as far as it came
    }
    // The exception is caught above, so the filter and the row are restored even after a failed
    // fetch.
    if (wasFiltered) dataSet_.setFiltered(true);
    if (hasMark && dataSet_.bookmarkValid(mark)) dataSet_.gotoBookmark(mark);
}

void KingFilterModel::select(int row) { selected_ = row >= 0 && row < int(lines_.size()) ? row : -1; }

QString KingFilterModel::lineText(int row) const { return kingLineText(dataSet_, lines_.value(row), row == 0, fields_); }

QString KingFilterModel::definedLine(QString* refusal) const {
    const Field* f = chosenField();
    if (!f) {
        *refusal = QStringLiteral("请选择要过滤的字段！");
        return {};
    }
    if (const auto error = kingConditionError(*f, operatorCode_, value, fieldTitle(fields_, *f))) {
        *refusal = *error;
        return {};
    }
    // Any link other than 或者 is stored as 并且.
    return KingCondition{link == kKingLinkOr ? kKingLinkOr : kKingLinkAnd, f->fieldName(), operatorCode_, value}.line();
}

bool KingFilterModel::addLine() {
    QString refusal;
    const QString line = definedLine(&refusal);
    if (line.isEmpty()) {
        ShowMessageBox({refusal, kCaption, MsgButtons::Ok, MsgIcon::Warning});
        return false;
    }
    lines_ << line;
    selected_ = int(lines_.size()) - 1;
    return true;
}

void KingFilterModel::deleteLine() {
    if (selected_ < 0 || selected_ >= int(lines_.size())) return;
    lines_.removeAt(selected_);
    // The last line is selected next, or -1 once the list is empty.
    selected_ = int(lines_.size()) - 1;
}

void KingFilterModel::clearLines() {
    lines_.clear();
    selected_ = -1;
}

bool KingFilterModel::replaceLine() {
    QString refusal;
    // The check runs before deleting, so a refused value leaves the selected line in place.
    if (definedLine(&refusal).isEmpty()) {
        ShowMessageBox({refusal, kCaption, MsgButtons::Ok, MsgIcon::Warning});
        return false;
    }
    deleteLine();
    return addLine();
}

void KingFilterModel::loadLine(int row) {
    // An unreadable line leaves the editors and the selection untouched.
    const auto c = KingCondition::parse(lines_.value(row));
    if (!c) return;
    selected_ = row;
    link = c->link == kKingLinkOr ? kKingLinkOr : kKingLinkAnd;
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].fieldName.compare(c->fieldName, Qt::CaseInsensitive) == 0) {
            chooseField(int(i));
            break;
        }
    // If the line's field is not among the choices, the field stays as it was and its kind may not
    // offer this code.
    chooseOperator(c->op);
    value = c->value;
}

bool KingFilterModel::confirm() {
    if (!lines_.isEmpty()) return true;
    const MsgAnswer answer = ShowMessageBox({QStringLiteral("是否将定义的条件添加至列表？"), kCaption,
                                             MsgButtons::YesNo, MsgIcon::Question});
    // Any answer but Yes confirms with the empty list; Yes confirms only when the line is
    // accepted.
    return answer != MsgAnswer::Yes || addLine();
}

}  // namespace qz::client
