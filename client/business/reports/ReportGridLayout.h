// The saved column layout of a report grid in System/GridLayout.ini: one section per window
// (deleted and written whole), one key per column "DBGrid1." + field name with nine numbers
// (index, width, sort marker 0 none 1 down 2 up, visible, sort index, drop-down rows, drop-down
// width, line and line count) and "(Default)" with the row height and row lines. Restoring takes
// back only the order and the widths, for the columns the grid still has.
#pragma once

#include <QString>

namespace qz::client {

class DBGrid;

// Raises std::runtime_error when the file cannot be written.
void SaveGridLayout(DBGrid& grid, const QString& iniFile, const QString& section);
// Nothing happens without the file or section.
void RestoreGridLayout(DBGrid& grid, const QString& iniFile, const QString& section);

}  // namespace qz::client
