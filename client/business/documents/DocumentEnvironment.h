// Where a document window finds what lies outside it: the shared datasets by name, the user's
// rights and company settings for its function, the column layout, the services of the model,
// and the pickers it opens by form key. The defaults are the running program's (the data module
// Data and the global rights object); tests replace them.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/business/documents/DocumentModel.h"
#include "client/business/documents/DocumentServices.h"
#include "client/ui/ButtonEditPicker.h"
#include "client/ui/TableColumnsModel.h"

namespace qz::client {

class ClientDataSet;
class Field;

struct DocumentEnvironment {
    // A dataset of the data module by name; null when there is none.
    std::function<ClientDataSet*(const QString& name)> dataSet;
    // The rights of the function (objectName) and the company settings, for the user logged in.
    std::function<DocumentContext(const QString& objectName)> context;
    // The rows of TableColumns for the layout name.
    std::function<std::vector<TableColumnSetting>(const QString& layoutName)> tableColumns;
    std::function<std::unique_ptr<DocumentServices>()> services;
    // Opens the picker registered under the form key; the choice, or nothing when cancelled or
    // when no picker is registered (the user has been told).
    std::function<std::optional<PickResult>(const QString& formKey, const PickRequest& request)> pick;
};

DocumentEnvironment& documentEnvironment();

// The program's defaults, as documentEnvironment() starts with.
DocumentEnvironment ProgramDocumentEnvironment();

// When the field is the header's warehouse (CKID): its name, from the shared warehouse list, into
// aCKMC, the column the document's list shows; false for another field.
bool ShowWarehouseName(ClientDataSet& header, const Field& field);

// The form keys of the pickers a document opens.
inline constexpr char kGoodsPickerKey[] = "TfrmSelectItem";
inline constexpr char kSupplierPickerKey[] = "TfrmVendCust";
inline constexpr char kCustomerPickerKey[] = "TfrmCust";
inline constexpr char kEmployeePickerKey[] = "TfrmEemployee";

}  // namespace qz::client
