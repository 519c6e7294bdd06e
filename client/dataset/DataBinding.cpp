/*
 * Keeps one Qt input control and one dataset field in step, in both directions. The constructor
 * connects control signals to userEdited, which sets pending_ and puts the dataset into edit
 * state, and to commit, which writes the control's text or check state into the field. It connects
 * dataset signals to show, which rewrites the control from the field. pending_ stops dataset
 * notifications from overwriting typed text, updating_ stops show's own writes from counting as
 * user edits, and the event filter shows the field on focus-in and commits on focus-out.
 */
#include "client/dataset/DataBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qz::client {

DataBinding::DataBinding(QWidget* control, ClientDataSet* dataSet, QString fieldName)
    : QObject(control), control_(control), dataSet_(dataSet), fieldName_(std::move(fieldName)) {
    // Focus changes reach eventFilter. The binding's QObject parent is the control, so the binding
    // is destroyed with it.
    control->installEventFilter(this);
    // A line edit marks the edit on every keystroke but writes the field only on editingFinished.
    // An editable combo box's inner line edit gets the same wiring.
    auto watchLineEdit = [this](QLineEdit* e) {
        connect(e, &QLineEdit::textEdited, this, [this] { userEdited(); });
        connect(e, &QLineEdit::editingFinished, this, [this] { commit(); });
    };
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        watchLineEdit(e);
    } else if (auto* c = qobject_cast<QCheckBox*>(control)) {
        // A click is a finished change, so the edit is started and written at once.
        connect(c, &QCheckBox::clicked, this, [this] {
            userEdited();
            commit();
        });
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        connect(c, &QComboBox::activated, this, [this] {
            userEdited();
            commit();
        });
        if (c->isEditable() && c->lineEdit()) watchLineEdit(c->lineEdit());
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(control)) {
        // A plain text edit only marks the edit. Its text is written by commit, on focus loss or
        // on the dataset's updateRecord.
        connect(t, &QPlainTextEdit::textChanged, this, [this] { userEdited(); });
    }

    if (dataSet_) {
        // While the control holds unwritten text, no dataset notification refreshes it.
        auto follow = [this] {
            if (!pending_) show(field());
        };
        connect(dataSet_, &ClientDataSet::currentChanged, this, follow);
        connect(dataSet_, &ClientDataSet::layoutChanged, this, follow);
        connect(dataSet_, &ClientDataSet::dataChanged, this, [this, follow](int row) {
            if (dataSet_ && row == dataSet_->currentRow()) follow();
        });
        connect(dataSet_, &ClientDataSet::fieldChanged, this, [this, follow](Field* f) {
            if (f == field()) follow();
        });
        connect(dataSet_, &ClientDataSet::stateChanged, this, [this, follow] {
            const DataSetState s = dataSet_ ? dataSet_->state() : DataSetState::Inactive;
            // pending_ is cleared first because follow would otherwise skip the refresh and leave
            // stale typed text in the control.
            if (s != DataSetState::Edit && s != DataSetState::Insert) pending_ = false;  // posted or cancelled
            follow();
        });
        // Writes pending text into the field just before the dataset writes the record, so the
        // post includes it.
        connect(dataSet_, &ClientDataSet::updateRecord, this, [this] { commit(); });
    }
    show(field());
}

Field* DataBinding::field() const {
    if (!dataSet_ || !dataSet_->active()) return nullptr;
    return dataSet_->findField(fieldName_);
}

DataBinding* DataBinding::of(const QWidget* control) {
    // The constructor makes the binding a direct child of its control, so a direct-children search
    // finds it.
    return control ? control->findChild<DataBinding*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void DataBinding::setShowOnly(bool on) {
    showOnly_ = on;
    refresh();
}

void DataBinding::refresh() {
    pending_ = false;
    show(field());
}

QString DataBinding::controlText() const {
    if (auto* e = qobject_cast<QLineEdit*>(control_)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(control_)) return c->currentText();
    if (auto* t = qobject_cast<QPlainTextEdit*>(control_)) return t->toPlainText();
    return {};
}

void DataBinding::show(Field* f) {
    if (!control_) return;
    // Keeps the setText calls below from being taken as user edits, for example through
    // QPlainTextEdit::textChanged.
    updating_ = true;
    const bool writable = !showOnly_ && f && dataSet_ && dataSet_->canModify() && !f->readOnly;
    QString text;
    try {
        if (f) {
            // With the focus on the control and the dataset editing, the raw edit text is shown so
            // the user edits the stored form.
            const bool editing = control_->hasFocus() &&
                                 (dataSet_->state() == DataSetState::Edit || dataSet_->state() == DataSetState::Insert);
            text = editing ? f->text() : f->displayText();
        }
    } catch (const std::exception&) {
        text.clear();  // a text handler that fails shows nothing
    }
    if (auto* e = qobject_cast<QLineEdit*>(control_)) {
        if (e->text() != text) e->setText(text);
        e->setReadOnly(!writable);
    } else if (auto* c = qobject_cast<QCheckBox*>(control_)) {
        c->setChecked(f && f->asBoolean());
        c->setEnabled(writable);
    } else if (auto* c = qobject_cast<QComboBox*>(control_)) {
        if (c->isEditable()) c->setEditText(text);
        else c->setCurrentIndex(c->findText(text));
        // findText gives -1 when no item matches, which clears the selection. A combo box is
        // disabled only when there is no field, not by writability.
        c->setEnabled(f != nullptr);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(control_)) {
        const QString all = f ? f->asString() : QString();
        if (t->toPlainText() != all) t->setPlainText(all);
        t->setReadOnly(!writable);
    }
    updating_ = false;
}

bool DataBinding::beginEdit() {
    if (!dataSet_) return false;
    const DataSetState s = dataSet_->state();
    if (s == DataSetState::Edit || s == DataSetState::Insert) return true;
    try {
        dataSet_->edit();
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& e) {
        fail(e);
        return false;
    }
    // Checked again because edit() can return without reaching an editing state.
    return dataSet_->state() == DataSetState::Edit || dataSet_->state() == DataSetState::Insert;
}

void DataBinding::userEdited() {
    if (updating_ || !field()) return;
    pending_ = true;  // before edit(): its notifications must not overwrite what was typed
    // When editing is refused, what was typed is discarded by showing the field value again.
    if (!beginEdit()) {
        pending_ = false;
        show(field());
    }
}

bool DataBinding::commit() {
    if (!pending_) return true;
    lastError_.clear();
    // Search-only text never reaches the field. It is dropped and the value is shown again.
    if (searchOnly_) {
        pending_ = false;
        show(field());
        return true;
    }
    Field* f = field();
    if (!f || !beginEdit()) {
        pending_ = false;
        show(f);
        return false;
    }
    try {
        if (auto* c = qobject_cast<QCheckBox*>(control_)) f->setAsBoolean(c->isChecked());
        else f->setText(controlText());
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& e) {
        fail(e);
        return false;
    }
    pending_ = false;
    show(f);
    return true;
}

bool DataBinding::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_) {
        if (event->type() == QEvent::FocusIn && !pending_) show(field());
        if (event->type() == QEvent::FocusOut) {
            // After a successful commit pending_ is false and the control switches back to display
            // text. A refused value keeps the typed text.
            commit();
            if (!pending_) show(field());
        }
    }
    return QObject::eventFilter(watched, event);
}

void DataBinding::fail(const std::exception& e) {
    lastError_ = QString::fromUtf8(e.what());
    emit errorOccurred(lastError_);
}

}  // namespace qz::client
