// The statements of the customer and supplier windows and pickers, composed from typed text
// through the quoting helpers: the lists with their quick search and region filter, the pickers,
// the region name, the balance read back after a save, the customer card, the receipt picker's
// list, preview and take, and the value lists of drop-downs.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qz::client {

// What differs between customers and suppliers.
struct PartyKind {
    const char* table;          // "KH"
    const char* alias;          // "K": the table's alias in the list query
    const char* regionAlias;    // "D": the alias of DQ in the list query
    const char* dataSet;        // "Kh": the shared dataset of Data
    const char* deleteKind;     // the delete check's kind
    const char* menuName;       // the function whose item rights the list takes
    const char* duplicateLabel; // the label of the short-name duplicate test; null: none
};
extern const PartyKind kCustomers;
extern const PartyKind kSuppliers;

// The list: every party (in use or not) with its region name and actual debt, matching the
// search text by code, name or mnemonic (starts with, taken literally) and lying in one of the
// regions (none: all regions).
QString PartyListSql(const PartyKind& kind, const QString& searchText, const QStringList& regionIDs);

// The picker: the parties in use (customers only with a region) meeting the picker's filter
// (" and column like ..." from the filter edits).
QString PartyPickerSql(const PartyKind& kind, const QString& filter);

// The name of a region.
QString RegionNameSql(std::int64_t regionID);
// The balances the database holds: QMJE and QMJE-YXJE as aSJJE.
QString PartyBalanceSql(const PartyKind& kind, std::int64_t id);
// The whole customer row for the customer card.
QString CustomerCardSql(std::int64_t id);

// The receipt picker.
// " and ..." for the receipts of the supplier of that name (exactly), of a number starting with
// the text, dated from `from` up to and including `to` (null dates: no limit).
QString ReceiptFilter(const QString& supplierName, const QString& number, const QDate& from, const QDate& to);
// The receipts with their supplier's code and name, by number.
QString ReceiptListSql(const QString& filter);
// The lines of a receipt with the goods' code, name, unit and size (规格) and the amount.
QString ReceiptLinesSql(std::int64_t receiptID);

}  // namespace qz::client
