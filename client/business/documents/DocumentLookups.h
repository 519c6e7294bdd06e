// The small header look-ups the purchase and stock documents make beside the engine: a supplier
// by its code or ID, an employee's name by his code, the logged-in user's employee. The program's
// run a parameter-free query on a scratch dataset with the typed text quoted; tests replace them.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace qz::client {

struct PartyRow {
    std::int64_t id = 0;
    QString code, name;
};

struct EmployeeRow {
    std::int64_t id = 0;
    QString name;
};

struct DocumentLookups {
    std::function<std::optional<PartyRow>(const QString& code)> supplierByCode;
    std::function<std::optional<PartyRow>(std::int64_t id)> supplierById;
    // The employee whose code (YG.BH) is the text; nothing for a text that is no code.
    std::function<std::optional<EmployeeRow>(const QString& code)> employeeByCode;
    // The employee linked to the logged-in user; nothing when none is linked.
    std::function<std::optional<EmployeeRow>()> loggedInEmployee;
};

DocumentLookups& documentLookups();

class ClientDataSet;
// The supplier of the code in the header's aGYSBH: GYSID and aGYSMC set, true; false (nothing
// changed) when no supplier has that code or the code is empty.
bool ApplySupplierCode(ClientDataSet& header);
// The supplier of the ID: GYSID, aGYSBH and aGYSMC set; false when there is none.
bool ApplySupplierId(ClientDataSet& header, std::int64_t id);
DocumentLookups ProgramDocumentLookups();
// The goods' stock over all warehouses as the stock ledger holds it (audited documents and
// opening stock), over the data module's connection.
double LedgerStockTotal(std::int64_t goodsId);

}  // namespace qz::client
