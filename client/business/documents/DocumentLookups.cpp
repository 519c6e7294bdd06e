/*
 * Supplies the program's supplier and employee look-ups and the helpers that write a found
 * supplier into a header. Each supplier and employee look-up builds a query with its value quoted
 * and reads the first row through firstRow on a leased scratch dataset. documentLookups() holds
 * one set, made on first use. ApplySupplierCode and ApplySupplierId call through that set, so
 * replacing its members changes what they find. LedgerStockTotal sums the stock ledger rows of one
 * goods item.
 */
#include "client/business/documents/DocumentLookups.h"

#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/Global.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

namespace {

// The first row of the query as (ID, code, name); nothing when none came back or it failed.
std::optional<PartyRow> firstRow(const QString& sql) {
    // The dataset is closed on both paths, after the values have been copied into the PartyRow.
    ScratchLease ds = LeaseFreeDataSet();
    if (!OpenSQL(*ds, sql) || ds->isEmpty()) {
        ds->close();
        return std::nullopt;
    }
    // Columns are read by position, so every query passed here must select the ID, the code and
    // the name in that order.
    PartyRow row{ds->field(0)->asInteger(), ds->field(1)->asString(), ds->field(2)->asString()};
    ds->close();
    return row;
}

}  // namespace

DocumentLookups ProgramDocumentLookups() {
    DocumentLookups l;
    l.supplierByCode = [](const QString& code) {
        return firstRow(QStringLiteral("select ID, BH, MC from GYS where BH = ") + sqlQuote(code));
    };
    l.supplierById = [](std::int64_t id) {
        return firstRow(QStringLiteral("select ID, BH, MC from GYS where ID = ") + sqlNumber(id));
    };
    l.employeeByCode = [](const QString& code) -> std::optional<EmployeeRow> {
        // The employee query's third column is XM, which becomes the name; only the ID and the
        // name go into EmployeeRow.
        const auto row = firstRow(QStringLiteral("select ID, BH, XM from YG where BH = ") + sqlQuote(code));
        if (!row) return std::nullopt;
        return EmployeeRow{row->id, row->name};
    };
    l.loggedInEmployee = []() -> std::optional<EmployeeRow> {
        if (!Global) return std::nullopt;
        const QString id = Global->Right.EmployeeID.trimmed();
        // An empty employee ID and one of "0" both mean no employee is linked.
        if (id.isEmpty() || id == QLatin1String("0")) return std::nullopt;
        return EmployeeRow{id.toLongLong(), Global->Right.EmployeeName};
    };
    return l;
}

namespace {

void setHeader(ClientDataSet& header, const char* field, const Value& value) {
    Field* f = header.findField(QLatin1String(field));
    if (!f) return;
    // Edit is started only from Browse, so a header already in Insert or Edit keeps that state.
    if (header.state() == DataSetState::Browse) header.edit();
    f->setValue(value);
}

bool applySupplier(ClientDataSet& header, const std::optional<PartyRow>& supplier, bool withCode) {
    if (!supplier) return false;
    setHeader(header, "GYSID", Value(supplier->id));
    // After a look-up by code the code field already holds the typed text, so only a look-up by ID
    // rewrites it.
    if (withCode) setHeader(header, "aGYSBH", Value(supplier->code.toStdString()));
    setHeader(header, "aGYSMC", Value(supplier->name.toStdString()));
    return true;
}

}  // namespace

double LedgerStockTotal(std::int64_t goodsId) {
    ScratchLease ds = LeaseFreeDataSet();
    // A failed query gives 0. A goods item with no ledger rows gives a null sum, which is also
    // read as 0.
    if (!OpenSQL(*ds, QStringLiteral("select sum(Flag*SL) from Inv_ItemList where HPID = ") + sqlNumber(goodsId)) || ds->isEmpty())
        return 0;
    const Field* f = ds->field(0);
    const double total = f->isNull() ? 0 : f->asFloat();
    ds->close();
    return total;
}

bool ApplySupplierCode(ClientDataSet& header) {
    const Field* code = header.findField(QStringLiteral("aGYSBH"));
    const QString text = code ? code->asString().trimmed() : QString();
    const auto& lookup = documentLookups().supplierByCode;
    // An empty code or an unset look-up returns false without a query and leaves the header as it
    // was.
    if (text.isEmpty() || !lookup) return false;
    return applySupplier(header, lookup(text), false);
}

bool ApplySupplierId(ClientDataSet& header, std::int64_t id) {
    const auto& lookup = documentLookups().supplierById;
    // An ID of 0 is taken as no supplier and is not queried.
    if (id == 0 || !lookup) return false;
    return applySupplier(header, lookup(id), true);
}

DocumentLookups& documentLookups() {
    static DocumentLookups l = ProgramDocumentLookups();
    return l;
}

}  // namespace qz::client
