// The print of a list window's grid (its print action): the window's caption centred in the page
// header in "宋体" 12 pt bold, "第&[Page]页，共&[Pages]页" centred in the page footer in "宋体"
// 10 pt, the cells in "宋体", fitted to the page width with rows stretched, margins in
// millimetres; the client's grid print settings are loaded when the print or preview starts.
#pragma once

#include <QString>

class QWidget;

namespace qz::client {

class DBGrid;
class TPrintDBGridEh;

// Gives the grid printer the list windows' page header, footer and fonts.
void SetupListGridPrinter(TPrintDBGridEh& printer, const QString& title);

// The print action of a list window: the preview over parent, or (preview false) the printer
// dialog and the print. Errors are shown to the user.
void PrintGrid(DBGrid& grid, const QString& title, QWidget* parent = nullptr, bool preview = true);

// The same pages into a PDF file (".pdf" appended unless typed); answers the path written.
// Raises std::runtime_error when the file cannot be written.
QString PrintGridToPdf(DBGrid& grid, const QString& title, const QString& path);

}  // namespace qz::client
