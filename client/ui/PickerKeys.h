// The keys that open an edit's picker (the "…" button at its right end): F4, Alt+Down, Enter while
// the edit is empty or holds a text typed since it was last filled, and a double click. After a picker opened by Enter filled the edit, the focus
// moves on to the next control, so a header is filled by Enter, choice, Enter.
#pragma once

#include <QString>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace qz::client {

// The edit's picker button opens on the keys above; the button itself leaves the Tab order. An
// optional filter (a report's) opens on F4, Alt+Down and a double click only: Enter moves on.
void SetPickerButton(QLineEdit* edit, QAbstractButton* button, bool enterOpens = true);
// A picker that looks for what is typed in the edit (PickerSearchText): the edit's text is never
// its value, only the picker's search (the edit's binding takes the typing so, see below).
void SetSearchPickerButton(QLineEdit* edit, QAbstractButton* button);
// A code edit whose document looks a typed code up itself (and opens the picker when the code names
// nothing): Enter opens the picker only while the edit is empty, a typed code is left to the look-up.
void SetCodePickerButton(QLineEdit* edit, QAbstractButton* button);
// Every edit inside the container that carries a "…" button (a child of the edit, or the one
// button beside it in its row) opens its picker on the keys.
void InstallPickerKeys(QWidget* container);
// The picker button of the edit, or null.
QAbstractButton* PickerButtonOf(const QWidget* edit);
// A read-only edit whose picker looks for the typed text (SetSearchPickerButton, or a document
// header's "…" button inside the edit): what is typed there is the picker's search, never the
// edit's value, so its binding takes the typing as a search (DataBinding::setTypedTextSearchOnly)
// instead of refusing it.
bool TypedTextIsPickerSearch(const QLineEdit& edit);

// While a key opens an edit's picker: the text typed in the edit since it was last filled (what
// the picker is to look for); otherwise empty.
QString PickerSearchText();

// Run by the root forms' key preview before the form's own keys: true when the key opened the
// focused edit's picker.
bool OpenPickerOnKey(QWidget* focus, const QKeyEvent& key);

}  // namespace qz::client
