// How the program looks wherever a window comes from: the fonts the windows name, mapped to the
// Chinese fonts the system installs, and the program's style.
#pragma once

class QFont;

namespace qz::client::ui {

// How high a row of item text in this font must be: a Chinese character with room above and
// below. The font's own height is that of its Latin face, which the Chinese glyphs of the fallback
// face overrun.
int ChineseRowHeight(const QFont& font);

// After the application is made and before any window is; later calls do nothing. The rows of
// every list view (list widgets, pickers' and choosers' lists) are then at least ChineseRowHeight.
void InstallProgramLook();

}  // namespace qz::client::ui
