// The client datasets of the two data modules and what the modules bind to their fields, held
// as data: one row per dataset (name, provider, stored command text, stored packet size) and one
// row per field rule. TData and TDataBb build themselves from these tables.
#pragma once

#include <span>
#include <string_view>

#include "client/dataset/Field.h"
#include "common/FieldKind.h"

namespace qz::client {

struct DataSetDef {
    std::string_view name;
    std::string_view provider;
    std::string_view commandText;  // empty: the provider's own SQL
    int storedPacketRecords;       // as stored (-1: all at once); TData replaces it at creation
};

// Every dataset of TData fetches this many records per packet, whatever it was stored with.
inline constexpr int kDataPacketRecords = 2000;

std::span<const DataSetDef> dataDataSets();    // the 165 datasets of TData, in creation order
std::span<const DataSetDef> dataBbDataSets();  // the 53 datasets of TDataBb
// Lookup ignoring case; null when there is no such dataset.
const DataSetDef* findDataSetDef(std::span<const DataSetDef> defs, std::string_view name);

// Lists in the rules below are names separated by ",".

// Texts that replace a field's value (TData's get-text handlers).
enum class GetTextRule {
    AuditState,    // uFlag: 0 "草稿", 1 "审核", else ""
    BankOrCash,    // YHL: "银行存款类" / "现金类"
    IncomeOrCost,  // SRL: "收入类" / "支出类"
    InOrOut,       // RKL: "入库类" / "出库类"
    NeededOrNot,   // THBZ: "需要" / "不需要"
    PayMethod,     // JSFF: 1 "月薪", 2 "计件", else ""
    StockKind,     // LB, HPSXID: 1..5 the stock kinds, else ""
    Percent,       // NSL: the value's text + "%"
    MenuIndent,    // mCaption: four blanks per mLevel, cut to 50 characters
};

struct GetTextDef {
    std::string_view dataSets;
    std::string_view field;
    GetTextRule rule;
};
std::span<const GetTextDef> dataGetTexts();

enum class FieldProperty { DisplayValues, EditMask, Currency };

struct FieldPropertyDef {
    std::string_view dataSets;
    std::string_view fields;
    FieldProperty property;
    std::string_view value;  // the display values or the mask; unused for Currency
};
std::span<const FieldPropertyDef> dataFieldProperties();

// Columns the client adds to a dataset: calculated ones, or internal calculated ones that are
// kept in the dataset and set by the windows.
struct ComputedFieldDef {
    std::string_view dataSets;
    std::string_view field;
    FieldKind kind;
    int size;
    FieldClass fieldClass;
};
std::span<const ComputedFieldDef> dataComputedFields();

// target = product of `factors` (+ `addend` when given), computed by the module.
struct CalcDef {
    std::string_view dataSets;
    std::string_view target;
    std::string_view factors;
    std::string_view addend;
};
std::span<const CalcDef> dataCalcs();

// Before a dataset of `dataSets` opens: each of `opens` that is closed is opened; with a command
// text, `opens` gets it first.
struct BeforeOpenDef {
    std::string_view dataSets;
    std::string_view opens;
    std::string_view commandText;
};
std::span<const BeforeOpenDef> dataBeforeOpens();

enum class NewRecordValue {
    ServerDate,      // "YYYY-MM-DD" of GetServerDate
    ServerDate0900,  // that date at 9:00
    ServerDate1730,  // that date at 17:30
    ServerYear,      // its first four characters
    ServerMonth,     // its characters 6 and 7
    RepairBillNo,    // the next bill number for "BX" on the counter "Wy_ZHBXzb" at that date
    One,             // 1
};

struct NewRecordDef {
    std::string_view dataSets;
    std::string_view fields;
    NewRecordValue value;
};
std::span<const NewRecordDef> dataNewRecords();

// TDataBb: calculated copies of a column (cMC from MC, ...) per dataset.
struct CopyFieldDef {
    std::string_view dataSets;
    std::string_view target;
    std::string_view source;
};
std::span<const CopyFieldDef> dataBbCopies();

// True when `name` is one of the names of the list (ignoring case).
bool listContains(std::string_view list, std::string_view name);

}  // namespace qz::client
