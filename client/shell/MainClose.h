// The close query of the main window, apart from the window. A user who may back up the data
// (the right "mnuBackup") answers the exit dialog, which may back up through the server and says
// whether to leave; any other user answers the question "确实要退出系统吗？". Going ahead closes
// the client's connections and ends the program; that part is the main window's.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace qz::client {

inline constexpr char kExitQuestion[] = "确实要退出系统吗？";
inline constexpr char kExitCaption[] = "退出系统";

// The exit dialog's answer: its FExitFlag after it closed (1 leave, 0 stay), or none when no exit
// dialog is built into the program.
using ExitDialogRunner = std::function<std::optional<int>()>;

// Whether the client may end. mayBackUp: the user holds "mnuBackup". Without an exit dialog the
// user who may back up is asked the question like everyone else.
bool MainCloseQuery(bool mayBackUp, const ExitDialogRunner& exitDialog);

}  // namespace qz::client
