// Pieces the document windows and lists build alike: grid columns from a table of
// (field, title, width, read-only, shown), a "…" button inside a header edit, and a header value
// written from a window or hook (the header put into edit first).
#pragma once

#include <QString>

#include <initializer_list>

#include "common/Value.h"

class QLineEdit;
class QToolButton;

namespace qz::client {

class ClientDataSet;
class DBGrid;
class DBLookupComboBox;

struct GridColumnSpec {
    const char* field;
    const char* title;
    int width;
    bool readOnly = false;
    bool visible = true;
};

void AddGridColumns(DBGrid& grid, std::initializer_list<GridColumnSpec> columns);

// A "…" button at the right end of the edit, named `name`.
QToolButton* AddEllipsisButton(QLineEdit* edit, const char* name);

// Sets the header field when the dataset has it, putting the header into edit first.
void SetHeaderValue(ClientDataSet& header, const QString& field, const Value& value);

// Binds a header drop-down to its field, listing one of Data's lists (Ck, Sfkfs, Zh, ...) by ID
// and name; a closed list is opened first.
void BindHeaderLookup(DBLookupComboBox& combo, const char* listName, ClientDataSet& header, const QString& field);

}  // namespace qz::client
