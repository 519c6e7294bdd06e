// Writes what data-aware controls hold into their fields before a save. A text that is no value of
// its field (letters in an amount, a date that is none) is named to the user, its control takes the
// focus, and the answer is false: the save stops instead of storing the value the field had.
#pragma once

#include <QWidget>

#include <vector>

namespace qz::client {

bool CommitBoundControls(const std::vector<QWidget*>& controls, QWidget* messageParent);

}  // namespace qz::client
