// Where the program's open and save dialogs start: the folder a file was last chosen in during this
// session, else the user's documents folder; never the process's working folder. The two dialogs
// below start there and remember what is chosen; a dialog built by hand uses the folder functions.
#pragma once

#include <QString>

class QWidget;

namespace qz::client {

// The folder the next dialog starts in.
QString FileDialogFolder();
// A proposed file name in that folder; a name that holds a folder of its own stays as it is.
QString FileDialogStart(const QString& proposedName = QString());
// Remembers the folder of the chosen file (an empty choice changes nothing).
void RememberFileDialogChoice(const QString& chosenPath);

// QFileDialog's open and save dialogs, started and remembered as above; empty when cancelled.
QString ChooseOpenFile(QWidget* owner, const QString& caption, const QString& filter, const QString& proposedName = QString());
QString ChooseSaveFile(QWidget* owner, const QString& caption, const QString& proposedName, const QString& filter);

}  // namespace qz::client
