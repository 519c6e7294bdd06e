// Icons of the tool bars, chosen by meaning ("new", "open", "delete", "find", "filter", "print",
// "preview", "export", "import", "close", "save", "refresh", "edit", "settings", "help", "exit").
// The pictures are the Oxygen theme's (LGPL-3, see client/ui/icons/COPYRIGHT), compiled into the
// program as resources, so they show on any desktop whatever its own icon theme.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace qz::client::ui {

// The icon of the meaning, in 16, 22 and 32 pixels; a null icon for a meaning not in the table.
QIcon icon(const QString& meaning);
// Every meaning the table knows.
QStringList iconMeanings();

// The program's own icon (the main window, every child window and dialog), drawn in 16 to 64 pixels.
QIcon programIcon();

}  // namespace qz::client::ui
