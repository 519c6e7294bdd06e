// The icons of the main window's items, by the meaning of the command (Icons.h): the rows of the
// command table that a bar shows with a picture.
#pragma once

#include <QString>

#include <span>

namespace qz::client {

struct CommandIcon {
    const char* command;  // the row's name in the command table
    const char* meaning;  // a meaning of ui::icon
};

std::span<const CommandIcon> CommandIconTable();
// The meaning of the row's icon; empty when the row has none.
QString CommandIconMeaning(const QString& commandName);

}  // namespace qz::client
