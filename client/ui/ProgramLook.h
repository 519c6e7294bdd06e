// How the program looks wherever a window comes from: the fonts the windows name, mapped to the
// Chinese fonts the system installs, and the program's style.
#pragma once

namespace qz::client::ui {

// After the application is made and before any window is; later calls do nothing.
void InstallProgramLook();

}  // namespace qz::client::ui
