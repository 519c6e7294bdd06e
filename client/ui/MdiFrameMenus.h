// The system menus of an MDI area's child frames: their letters ("大小(&S)", "置顶(&T)") are taken
// off, so that Alt with a letter is the main menu bar's whichever child is open.
#pragma once

class QMdiArea;
class QMdiSubWindow;

namespace qz::client {

// From now on every child frame of the area, and those it has.
void KeepMenuBarLettersFree(QMdiArea* area);
// One frame's system menu.
void TakeLettersOffSystemMenu(QMdiSubWindow& frame);

}  // namespace qz::client
