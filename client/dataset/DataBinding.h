// A data-aware control: a QLineEdit, QCheckBox, QComboBox or QPlainTextEdit bound to one field of
// a client dataset. The control shows the current row's value (the edit text while it has the
// focus, the display text otherwise) and follows the cursor; typing puts the dataset into edit
// state, and the text goes into the field when the control is left, when Enter is pressed, or
// when the dataset posts. A refused value leaves the text in the control and reports the error.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "client/dataset/ClientDataSet.h"

namespace qz::client {

class DataBinding : public QObject {
    Q_OBJECT
public:
    // The binding belongs to the control (it goes with it).
    DataBinding(QWidget* control, ClientDataSet* dataSet, QString fieldName);

    QWidget* control() const { return control_; }
    ClientDataSet* dataSet() const { return dataSet_; }
    const QString& fieldName() const { return fieldName_; }
    Field* field() const;  // null while the dataset is closed or lacks the field

    // Shows the current value (drops text typed but not written).
    void refresh();
    // Writes text typed but not written into the field; false when the field refused it.
    bool commit();
    bool pending() const { return pending_; }
    QString lastError() const { return lastError_; }

    // The binding of a control, or null.
    static DataBinding* of(const QWidget* control);
    // A control that only shows its field (a number the server draws) stays read-only whatever the
    // dataset allows.
    void setShowOnly(bool on);
    // An edit whose value only a picker sets (a party or clerk chosen by name): what is typed is
    // the picker's search, never the field's value, and leaving the edit shows the value again.
    void setTypedTextSearchOnly(bool on) { searchOnly_ = on; }

signals:
    void errorOccurred(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userEdited();
    bool beginEdit();
    void show(Field* f);
    QString controlText() const;
    void fail(const std::exception& e);

    QPointer<QWidget> control_;
    QPointer<ClientDataSet> dataSet_;
    QString fieldName_;
    bool pending_ = false;   // the control holds text not yet in the field
    bool showOnly_ = false;
    bool searchOnly_ = false;
    bool updating_ = false;  // the binding itself is changing the control
    QString lastError_;
};

}  // namespace qz::client
