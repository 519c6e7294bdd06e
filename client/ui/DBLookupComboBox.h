// A data-aware look-up combo box: it edits a key field of one dataset (BMID of a warehouse) by
// offering the rows of a list dataset (the departments), showing their display field (MC) and
// writing their key field (ID). It follows the edited dataset's current record.
#pragma once

#include <QComboBox>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <vector>

namespace qz::client {

class ClientDataSet;

class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    // The rows offered: keyField and listField of the list dataset (read when the list drops down
    // and whenever the control shows a value).
    void setListSource(ClientDataSet* list, const QString& keyField, const QString& listField);
    // The field edited.
    void bind(ClientDataSet* dataSet, const QString& dataField);
    ClientDataSet* dataSet() const { return dataSet_; }
    const QString& dataField() const { return dataField_; }

    // Reads the list's rows again and shows the current value.
    void reloadList();
    // Reads the list's rows again from the server (when nothing of it is being edited), then
    // reloads: on entering the control and before its list drops down.
    void refreshList();
    void showPopup() override;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    void showValue();
    void chosen(int index);

    QPointer<ClientDataSet> list_, dataSet_;
    QString keyField_, listField_, dataField_;
    std::vector<QMetaObject::Connection> connections_;
    bool updating_ = false;
};

}  // namespace qz::client
