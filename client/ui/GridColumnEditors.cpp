/*
 * Implements two delegates for grid cells. The pick list fills a combo box with its fixed entries,
 * selects the cell's current text and writes the combo's text back through the model. The check
 * box delegate never opens an editor: it paints the style's item background without text and a
 * centred check indicator, and turns the value over on a left-button release or the space bar by
 * writing the negated boolean to the model. isChecked supplies the value to both painting and
 * toggling.
 */
#include "client/ui/GridColumnEditors.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"

namespace qz::client {

PickListDelegate::PickListDelegate(QStringList items, QObject* parent)
    : QStyledItemDelegate(parent), items_(std::move(items)) {}

QWidget* PickListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("PickList"));
    combo->addItems(items_);
    return combo;
}

void PickListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // findText answers -1 when the cell's text is not among the items; clamping to 0 selects the
    // first entry, so such a value becomes the first item once the edit is committed.
    combo->setCurrentIndex(std::max(0, int(combo->findText(index.data(Qt::EditRole).toString()))));
}

void PickListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
}

bool CheckBoxDelegate::isChecked(const QModelIndex& index, const QWidget* view) {
    // In a DBGrid with a dataset, a column whose field is known reads the stored value of that
    // row, so the box follows the field rather than its display text.
    if (const auto* grid = qobject_cast<const DBGrid*>(view); grid && grid->dataSet() && index.column() < grid->columnCount()) {
        if (const Field* f = grid->column(index.column()).field())
            return grid->dataSet()->valueAt(index.row(), f->index()).asBoolean();
    }
    // Otherwise "True" in any case or "1" counts as checked; "TRUE" checks, while "yes", "0" and
    // an empty cell do not.
    const QString text = index.data(Qt::EditRole).toString();
    return text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || text == QStringLiteral("1");
}

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // The text is cleared so that selection and focus are painted, but not the value's text under
    // the box.
    background.text.clear();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (isChecked(index, option.widget) ? QStyle::State_On : QStyle::State_Off);
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
    // Centres the indicator in the cell: a 13×13 indicator in a cell centred at (50,10) gets its
    // corner at (44,4).
    box.rect = QRect(option.rect.center() - QPoint(indicator.width() / 2, indicator.height() / 2), indicator.size());
    style->drawControl(QStyle::CE_CheckBox, &box, painter, option.widget);
}

bool CheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    // Read-only cells let every event pass, so nothing toggles them.
    if (!(index.flags() & Qt::ItemIsEditable)) return false;
    const bool click = event->type() == QEvent::MouseButtonRelease
                       && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    const bool space = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    // Other events are not handled; a double click is taken so the view starts no editing.
    if (!click && !space) return event->type() == QEvent::MouseButtonDblClick;  // no text editor on a double click
    // The new value negates what isChecked reads, and setData's answer decides whether the event
    // counts as handled.
    return model->setData(index, QVariant(!isChecked(index, option.widget)), Qt::EditRole);
}

}  // namespace qz::client
