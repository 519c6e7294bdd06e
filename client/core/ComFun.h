// ComFun: the routines with which windows compose and run SQL over a client dataset, the parts of
// a statement that differ between the two database types (0 Access, any other SQL Server), bill
// numbers, stock and price look-ups, dictionary lists, and the small value, text and date helpers.
// The grid routines of the unit are in GridUtils.h, the spreadsheet export in ExcelExport.h.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>

#include "common/Value.h"

class QComboBox;
class QDialog;
class QWidget;

namespace qz::client {

class ClientDataSet;

// The values of DataBaseType.
inline constexpr int kAccessDb = 0;
inline constexpr int kSqlServerDb = 1;

// A text that does not convert to the number asked for, with the platform's message.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A plain message to the user (the platform's ShowMessage), through the message-box sink of
// MessageSink.h, which tests replace.
void showMessage(const QString& text);

// --- Running SQL (each replaces the dataset's command text) ---

// Closes the dataset, sets the command text, then opens it (open) or executes it. False on any
// error; the error is logged and kept for lastSqlError().
bool OpenSQL(ClientDataSet& dataSet, const QString& sql, bool open = true);
// Closes, sets the command text, executes, closes. False on error, as OpenSQL.
bool ExecSQLOnDataSet(const QString& sql, ClientDataSet& dataSet);
// The message of the last failure of OpenSQL or ExecSQLOnDataSet on this thread; cleared by a
// success.
QString lastSqlError();
// Clears the list and fills it with the first column of every row of the SQL. False on error.
bool LoadStringsFromSQL(QStringList& list, const QString& sql, ClientDataSet& dataSet);

// --- The dialect ---

QString SqlDate(int dbType, const QDate& date);  // #2024-01-31# or '2024-01-31'
QString SqlDate(int dbType, double serial);
// " and M.RQ >=" lower (only with withLower) " and M.RQ <=" upper.
QString SqlDateRange(int dbType, bool withLower, const QDate& upper, const QDate& lower);
QString SqlIsNull(int dbType, const QString& x);
// x ? a : b over a 0/1 column; a and b are quoted texts (doubling quotes), except that for
// Access a of "1", "-1" or "0" writes both as they are.
QString SqlIif(int dbType, const QString& x, const QString& a, const QString& b);
QString SqlCaseWhen(int dbType, const QString& condition, const QString& a, const QString& b);
// The day serial of the date at 23:59:59 as the platform's float text. Raises ConvertError when
// the text is not a date.
QString EndOfDayText(const QString& dateText);

// --- Bill numbers ---

// The next bill number for the prefix and the month of the date ("CS" + "202401" + "0001"),
// drawn atomically on the server from the counter named counterName + YYYYMM. Past 9,999 the
// counter keeps all its digits. Errors are raised.
QString GetMaxBillNo(const QString& prefix, const QString& dateText, const QString& counterName,
                     ClientDataSet& dataSet);
// Every run of digits left-padded with zeros to the width; a longer run keeps its last digits.
QString PadDigitRuns(const QString& text, int width);
// The integer from the first digit of the bill number on. An empty number shows "单号格式错误！"
// and answers 0; a number whose digits do not convert raises ConvertError.
std::int64_t BillNoToID(const QString& billNo);

// --- Stock and prices, from the stock ledger Inv_ItemList (ids are number texts) ---

double GetStockQty(const QString& goodsId, const QString& dateText, const QString& warehouseId, ClientDataSet& dataSet);
// The price of the latest purchase-receipt row; ties on the date go to the later row (its ID).
double GetLastPurchasePrice(const QString& goodsId, ClientDataSet& dataSet);
// The weighted average price of the receipts up to the date, else the goods' purchase price JJ.
double GetAveragePrice(const QString& goodsId, const QString& dateText, const QString& warehouseId,
                       ClientDataSet& dataSet);
// "YDJQPJ" the average price, "LASTCGJJ" the last purchase price, any other mode 0.
double GetPriceByMode(const QString& mode, const QString& goodsId, const QString& dateText,
                      const QString& warehouseId, ClientDataSet& dataSet);

// --- Dictionary lists of Pub_Project ---

// The kind caption of a combo's component name ("DW" gives "计量单位"); empty for other names.
QString DictKindCaption(const QString& componentName);
// Adds the entries of the kind to the list.
void LoadDictItems(QStringList& list, const QString& kindCaption, ClientDataSet& dataSet);
// Loads the combo's items with the kind's entries, unless it already holds more than one item
// (except for "计量单位", which is always reloaded).
void RefillDictCombo(QComboBox& combo, const QString& kindCaption, ClientDataSet& dataSet);
// RefillDictCombo with the kind of the combo's object name.
void FillDictCombo(QComboBox& combo, ClientDataSet& dataSet);

// --- Numbers, texts and values ---

QString MakeDecimalFormat(int decimals);  // "0.00" for 2; "0" for 0 or less
QString ZeroPad(int width, std::int64_t value);
QString RepeatString(const QString& text, int count);
QString StripCR(const QString& text);
// The parts between separators (a trailing empty part left out); none for an empty text or
// separator.
std::optional<QStringList> SplitToStringList(const QString& text, const QString& separator);
// Backspace, "-", "." and digits pass; any other key is cleared (set to 0) with a beep.
void CheckNumericKey(QChar& key);
// With "," removed: true for an empty text or a value of 0. Raises ConvertError for a text that
// is not a number.
bool IsZeroOrEmpty(const QString& text);
double TextToFloat(const QString& text);  // with "," removed; 0 for ""; raises as above

template <class T>
T VarIIf(bool condition, const T& a, const T& b) {
    return condition ? a : b;
}
double VarToFloatZero(const Value& value);       // 0 for null or ""
std::int64_t VarToIntZero(const Value& value);    // 0 for null or ""; halves to the even neighbour
QString VarToStrZero(const Value& value);         // "0" for null or ""; else as a float's text

// --- Dates ---

int MonthDays(int year, int month);
QDate FirstDayOfYear(const QDate& date);
QDate FirstDayOfMonth(const QDate& date);
QDate LastDayOfMonth(const QDate& date);

// --- Windows and the machine ---

// With the hourglass cursor creates the dialog (no parent: owned by the application), shows it modally and
// deletes it; true when it closed with Accepted.
bool ShowModalForm(const std::function<QDialog*(QWidget* parent)>& create);
template <class Form>
bool ShowModalForm() {
    return ShowModalForm([](QWidget* parent) -> QDialog* { return new Form(parent); });
}
// The computer's name; raises std::runtime_error with the system's message on failure.
QString GetLocalComputerName();

}  // namespace qz::client
