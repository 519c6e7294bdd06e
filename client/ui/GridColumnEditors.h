// Cell editors for grid columns: a pick list (a drop-down of fixed entries, nothing else can be
// typed) and a check box for boolean fields. Set them on a DBGrid's column with
// setItemDelegateForColumn; edits reach the field through the grid's model.
#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

namespace qz::client {

class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PickListDelegate(QStringList items, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList items_;
};

// Paints the cell's boolean as a check box; a click or the space
// bar turns it over.
class CheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The cell's boolean: the field's value in a DBGrid, else the edit text "True".
    static bool isChecked(const QModelIndex& index, const QWidget* view);
};

}  // namespace qz::client
