// A tool button that opens a menu (其他(M)) is shown only while its menu holds a command to choose:
// an empty menu is not offered.
#pragma once

class QToolButton;

namespace qz::client {

// The button follows its menu from now on: hidden while no visible command is in it.
void ShowWhileMenuHoldsCommands(QToolButton& button);

}  // namespace qz::client
