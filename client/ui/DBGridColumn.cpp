#include "client/ui/DBGridColumn.h"

#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DisplayText.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

int DBGridColumn::index() const {
    for (int i = 0; i < grid_->columnCount(); ++i)
        if (&grid_->column(i) == this) return i;
    return -1;
}

// Resolving a name ignoring case on every cell would cost a search per paint; the index is kept
// while the dataset still holds the same field object under the same name at that position.
int DBGridColumn::fieldIndex() const {
    ClientDataSet* ds = grid_->dataSet();
    if (!ds) return -1;
    if (cachedIndex_ >= 0 && cachedIndex_ < ds->fieldCount() && ds->field(cachedIndex_) == cachedField_ &&
        cachedField_->fieldName() == fieldName_)
        return cachedIndex_;
    cachedField_ = ds->findField(fieldName_);
    cachedIndex_ = cachedField_ ? cachedField_->index() : -1;
    return cachedIndex_;
}

Field* DBGridColumn::field() const {
    const int i = fieldIndex();
    return i >= 0 ? grid_->dataSet()->field(i) : nullptr;
}

void DBGridColumn::setTitle(const QString& title) {
    title_ = title;
    grid_->columnChanged(*this);
}

QString DBGridColumn::caption() const {
    if (!title_.isEmpty()) return title_;
    if (Field* f = field()) return f->caption();
    return fieldName_;
}

void DBGridColumn::setTitleAlignment(Qt::Alignment alignment) {
    titleAlignment_ = alignment;
    grid_->columnChanged(*this);
}

void DBGridColumn::setWidth(int pixels) {
    width_ = pixels;
    grid_->columnChanged(*this);
}

void DBGridColumn::setVisible(bool visible) {
    visible_ = visible;
    grid_->columnChanged(*this);
}

void DBGridColumn::setDisplayFormat(const QString& format) {
    displayFormat_ = format;
    grid_->columnChanged(*this);
}

Qt::Alignment DBGridColumn::alignment() const {
    if (alignment_) return *alignment_;
    Field* f = field();
    return Qt::AlignVCenter | (f && isNumericKind(f->kind()) ? Qt::AlignRight : Qt::AlignLeft);
}

void DBGridColumn::setAlignment(std::optional<Qt::Alignment> alignment) {
    alignment_ = alignment;
    grid_->columnChanged(*this);
}

void DBGridColumn::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    grid_->columnChanged(*this);
}

void DBGridColumn::setSortMarker(SortMarker marker) {
    for (int i = 0; i < grid_->columnCount(); ++i) {
        grid_->column(i).sortMarker_ = SortMarker::None;
        grid_->column(i).sortIndex_ = 0;
    }
    sortMarker_ = marker;
    sortIndex_ = marker == SortMarker::None ? 0 : 1;
    grid_->sortMarkersChanged();
}

void DBGridColumn::setFilterText(const QString& text) {
    if (text == filterText_) return;
    filterText_ = text;
    grid_->titleFilterChanged();
}

ColumnFooter DBGridColumn::footer(int row) const {
    return row >= 0 && row < int(footers_.size()) ? footers_[std::size_t(row)] : ColumnFooter{};
}

void DBGridColumn::setFooter(int row, const ColumnFooter& footer) {
    if (row < 0) return;
    if (row >= int(footers_.size())) footers_.resize(std::size_t(row) + 1);
    footers_[std::size_t(row)] = footer;
    grid_->footersChanged();
}

QString DBGridColumn::displayText(int row) const {
    ClientDataSet* ds = grid_->dataSet();
    const int i = fieldIndex();
    if (i < 0 || row < 0 || row >= ds->visibleRowCount()) return {};
    // A format of the column's own formats the raw value; otherwise the field's text, which
    // honours its get-text handler. A number format given to a column of dates (a title rule
    // that also matched a date column) would print its digits in place of the date.
    if (!displayFormat_.isEmpty()) {
        const Field& f = *ds->field(i);
        if (isNumericKind(f.kind()) || (isDateKind(f.kind()) && !isNumberFormat(displayFormat_))) {
            FieldFormat format = fieldFormatOf(f);
            format.displayFormat = displayFormat_;
            return client::displayText(ds->valueAt(row, i), format);
        }
    }
    return ds->displayTextAt(row, i);
}

}  // namespace qz::client
