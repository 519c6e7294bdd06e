// Common: the helpers every window shares. The scratch datasets of the data module and the
// one-line SQL helpers on them, new keys, paths beside the client, rounding, and the digit names.
// The delete guard is in DeleteCheck.h, the date ranges in DatePresets.h, the helpers that need
// windows (attribute columns, editor styling, the window router) in
// client/ui/CommonWindows.h.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "common/Value.h"

class QDialog;
class QObject;
class QWidget;

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class ClientDataSet;
class ScratchLease;

// --- The scratch datasets of Data ---

// The first closed member of Data's pool, or a new one; it counts as taken once it is opened.
ClientDataSet& GetFreeDataSet();
// A member of Data's pool taken until the lease ends; the lease closes it and gives it back.
ScratchLease LeaseFreeDataSet();

// Executes the statement on a scratch dataset. False when the server refused it: the server's
// message is logged and kept for lastSqlError() (ComFun.h).
bool ExecSQL(const QString& sql);
// The first column of the first row; with no row "" for a text column, 0 for a numeric or
// Boolean column, else null. Server errors are raised.
Value GetSQLValue(const QString& sql);
// The query returns a row. Server errors are raised.
bool RecordExists(const QString& sql);
// Copies the first row of the query, column n to the n-th field of the ";"-separated list, into
// the target (put into edit state unless it is inserting or editing). No row: with clearFields the
// listed numeric fields become 0 and text fields "", and the answer is false.
bool AssignFieldsFromSQL(const QString& sql, ClientDataSet& target, const QString& fieldList, bool clearFields);
// The ItemType of the goods category of that name; empty when there is none.
QString GetItemTypeByName(const QString& typeName);

// The key column GetNextID numbers: "ItemType" for the table name "pub_ItemType" exactly, else "ID".
QString NextIDKeyColumn(const QString& tableName);
// Max(key)+1 of the table (1 when it is empty), drawn by the server so that two clients asking at
// the same time never get the same number (a number handed out is not handed out again, even
// before its row is saved). Server errors are raised.
std::int64_t GetNextID(const QString& tableName, wire::RemoteConnection& connection);
std::int64_t GetNextID(const QString& tableName);  // on Data's connection

// A dataset without owner on the connection of `like`, provider "pTmp".
std::unique_ptr<ClientDataSet> CreateTmpDataSet(const ClientDataSet& like);

// --- Files beside the client ---

// The client's folder with its trailing "/" followed by the name ("\" read as "/").
QString ExePath(const QString& name);

// --- Values ---

// The value formatted with "0." and that many zeros ("0" for none) and read back.
double RoundValue(const Value& value, int decimals);
// "1" to "9" give 一 to 九; any other text gives "0".
QString DigitToChinese(const QString& digit);

// --- Forms ---

// The form's descendant of that object name; null when there is none.
QObject* FindComponentByName(QObject* form, const QString& name);
// Like ShowModalForm (ComFun.h), the parameter placed in the new form's "Hint" property before it
// is shown ("office" for the dictionary, "0" for data initialisation and year-end closing).
bool ShowModalFormParam(const std::function<QDialog*(QWidget* parent)>& create, const QString& param);

}  // namespace qz::client
