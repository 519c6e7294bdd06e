/*
 * Keeps a non-editable combo box in step with one key field. Its items are the list dataset's
 * rows, with their display text and their key as item data. The shown item follows the bound
 * record, and a choice by the user writes the chosen key into the field. updating_ marks rebuilds
 * and programmatic selections so that they are not taken for user edits.
 */
#include "client/ui/DBLookupComboBox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QItemSelectionModel>

#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetModel.h"

#include <exception>

namespace qz::client {

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // activated fires only for a choice made by the user, not for the setCurrentIndex in
    // showValue.
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::chosen);
}

void DBLookupComboBox::setListSource(ClientDataSet* list, const QString& keyField, const QString& listField) {
    list_ = list;
    keyField_ = keyField;
    listField_ = listField;
    reloadList();
}

void DBLookupComboBox::bind(ClientDataSet* dataSet, const QString& dataField) {
    // Connections to the previous dataset are dropped first, so only the new one drives the
    // display.
    for (auto& c : connections_) disconnect(c);
    connections_.clear();
    dataSet_ = dataSet;
    dataField_ = dataField;
    if (dataSet) {
        auto follow = [this] { showValue(); };
        connections_ = {
            connect(dataSet, &ClientDataSet::currentChanged, this, follow),
            connect(dataSet, &ClientDataSet::stateChanged, this, follow),
            connect(dataSet, &ClientDataSet::layoutChanged, this, follow),
            connect(dataSet, &ClientDataSet::fieldChanged, this,
                    [this](Field* f) {
                        // Only changes to the bound field, matched without case, redraw the box.
                        if (f && f->fieldName().compare(dataField_, Qt::CaseInsensitive) == 0) showValue();
                    }),
        };
    }
    showValue();
}

void DBLookupComboBox::reloadList() {
    updating_ = true;
    clear();
    if (list_ && list_->active()) {
        const Field* key = list_->findField(keyField_);
        const Field* text = list_->findField(listField_);
        if (key && text) {
            // All rows are fetched first, so the list offers more than the rows read so far.
            list_->fetchAll();
            for (int row = 0; row < list_->visibleRowCount(); ++row)
                addItem(list_->displayTextAt(row, text->index()), toVariant(list_->valueAt(row, key->index())));
        }
    }
    updating_ = false;
    showValue();
}

void DBLookupComboBox::refreshList() {
    // Rows another window or client has added since the list was read are offered too.
    if (list_ && list_->active() && list_->connection() && !list_->providerName.isEmpty() && list_->changeCount() == 0 &&
        list_->state() == DataSetState::Browse) {
        // The server is asked again only when the list has no pending changes and is browsing, so
        // no unsaved edit of it is thrown away.
        try {
            list_->refresh();
        } catch (const std::exception&) {
            // The rows read before stay offered.
        }
    }
    reloadList();
}

void DBLookupComboBox::focusInEvent(QFocusEvent* e) {
    refreshList();
    QComboBox::focusInEvent(e);
}

void DBLookupComboBox::showPopup() {
    refreshList();
    QComboBox::showPopup();
    // Without a value the list opens on its first row, highlighted: Down goes to the second and
    // Enter takes the first, as the clerk sees them.
    if (currentIndex() >= 0 || count() == 0 || !view()) return;
    const QModelIndex first = model()->index(0, modelColumn(), rootModelIndex());
    view()->setCurrentIndex(first);
    view()->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
}

void DBLookupComboBox::showValue() {
    if (updating_) return;
    updating_ = true;
    const Field* f = dataSet_ && dataSet_->active() ? dataSet_->findField(dataField_) : nullptr;
    int index = -1;
    if (f && !f->isNull()) {
        const QVariant key = toVariant(f->value());
        for (int i = 0; i < count() && index < 0; ++i)
            if (itemData(i).toString() == key.toString()) index = i;
    }
    // No field, a null value or a key absent from the list leaves the box blank at index -1.
    setCurrentIndex(index);
    setEnabled(f != nullptr && !f->readOnly);
    updating_ = false;
}

void DBLookupComboBox::chosen(int index) {
    if (updating_ || !dataSet_ || index < 0) return;
    Field* f = dataSet_->findField(dataField_);
    if (!f) return;
    try {
        // The record is put into edit only when it is not already being edited or inserted.
        if (dataSet_->state() != DataSetState::Edit && dataSet_->state() != DataSetState::Insert) dataSet_->edit();
        const QVariant key = itemData(index);
        f->setAsString(key.toString());
    } catch (const Abort&) {
    } catch (const std::exception& e) {
        showMessage(QString::fromUtf8(e.what()));
    }
    // The box is redrawn from the field afterwards, so a rejected or altered value shows as the
    // field now holds it.
    showValue();
}

}  // namespace qz::client
