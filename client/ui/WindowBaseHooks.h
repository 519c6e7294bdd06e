// What the window bases call in units built beside them: the find and universal-filter dialogs,
// grid printing, the print settings, the column settings, the data-aware tree of the left panel
// and the reference check of the common helper unit. Each is a function that the unit providing
// it installs at start-up; while one is not installed the base does without it (the action does
// nothing, the tree panel holds a plain tree view, no reference check beyond the window's own).
#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace qz::client {

class ClientDataSet;
class DBGrid;

struct WindowBaseHooks {
    // The find dialog and the universal filter over a grid and its dataset.
    std::function<void(DBGrid& grid, ClientDataSet& dataSet)> showFind, showFilter;
    // Print preview of a grid with the window's caption as page title.
    std::function<void(DBGrid& grid, const QString& caption)> printGrid;
    // The grid print settings dialog.
    std::function<void(QWidget* owner)> printerSetup;
    // The column settings of a grid.
    std::function<void(DBGrid& grid, QWidget* owner)> setColumns;
    // The data-aware tree of a list's left panel, named "stDBTree1" by the base.
    std::function<QWidget*(QWidget* parent)> createTree;
    // The reference check of a kind ("CK", "HP", ...) for a record ID: true when documents or
    // other records still use it (the check has told the user).
    std::function<bool(const QString& kind, const QString& id)> checkDeleteAllowed;
};

// The program's hooks.
WindowBaseHooks& windowBaseHooks();

// Runs a dialog modally and answers its result: exec() unless a test put a runner in its place.
using ModalRunner = std::function<int(QDialog& dialog)>;
int ExecModal(QDialog& dialog);
// Answers the previous runner; an empty runner restores exec().
ModalRunner SetModalRunner(ModalRunner runner);

}  // namespace qz::client
