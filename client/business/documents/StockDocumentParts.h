// What the stock documents (transfer, count, other stock change, product receipt) share: the
// warehouse look-up combo and warehouse names, the handler edit with its employee picker, and the
// kind codes of documents that serve several kinds.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QLineEdit;
class QToolButton;

namespace qz::client {

class ClientDataSet;
class DBLookupComboBox;
class TfrmComDj;

// The name (MC) of a warehouse by its ID, for the header's display columns.
using WarehouseNames = std::function<QString(std::int64_t id)>;
// The data module's warehouse dataset Ck.
WarehouseNames DataModuleWarehouseNames();

// Kind codes compare without regard to letter case.
bool SameKind(const QString& a, const QString& b);

// Writes a text into the header field when the dataset has it.
void SetFieldText(ClientDataSet& dataSet, const QString& field, const QString& text);

// Opens a look-up list of the data module when closed, or reads it again when `reopen` (types and
// warehouses added since); a list made on the client, without a provider, keeps its rows.
void OpenLookupList(ClientDataSet& list, bool reopen);

// A labelled look-up combo in the header grid at (row, column pair), registered for the field.
DBLookupComboBox* AddHeaderLookup(TfrmComDj& form, const char* name, const QString& label, const QString& field,
                                  int row, int column);
// Lists the data module's warehouses (Ck, opened when closed, or read again when `reopen`) in the
// combo and binds it to the header field.
void BindWarehouseCombo(DBLookupComboBox& combo, ClientDataSet& header, const QString& field, bool reopen = false);
// A labelled edit that only shows a header field (a display column, the number the server draws):
// read-only whatever the field's state; ShowHeaderField makes it follow the header.
QLineEdit* AddHeaderDisplay(TfrmComDj& form, const char* name, const QString& label, const QString& field, int row,
                            int column);
void ShowHeaderField(QLineEdit& edit, ClientDataSet& header, const QString& field);

// A read-only header edit with a "…" button at its right; the button picks.
QLineEdit* AddPickerEdit(TfrmComDj& form, const char* name, const char* button, const QString& label,
                         const QString& field, int row, int column, QToolButton*& btn);

}  // namespace qz::client
