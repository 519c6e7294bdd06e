/*
 * Implements the shared helpers on top of the data module Data. Each SQL helper leases a scratch
 * dataset from Data's pool for one call, runs its query through openOn and reads the first row;
 * the lease ends at the function's closing brace, which gives the member back. dataModule() stands
 * before every use of the pool or the connection, so these helpers raise DataSetError until Data
 * exists. ExePath alone reads Data directly and falls back when it is absent.
 */
#include "client/core/Common.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLoggingCategory>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetError.h"
#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/RemoteConnection.h"

namespace qz::client {

namespace {

// Every helper that needs the pool or the connection comes through here, so a call made before the
// data module exists raises DataSetError rather than dereferencing a null pointer.
TData& dataModule() {
    if (!Data) throw DataSetError("数据模块尚未创建。");
    return *Data;
}

// Opens the query on the leased member; errors go to the caller.
void openOn(ClientDataSet& ds, const QString& sql) {
    // Closing first lets a member still open from an earlier query take the new command text.
    // open() raises on a server error, which is why GetSQLValue, RecordExists and the other query
    // helpers raise instead of answering false.
    ds.close();
    ds.commandText = sql;
    ds.open();
}

}  // namespace

// --- The scratch datasets ---

ClientDataSet& GetFreeDataSet() { return dataModule().scratchPool().GetFreeDataSet(); }

ScratchLease LeaseFreeDataSet() { return dataModule().scratchPool().lease(); }

// ExecSQLOnDataSet keeps a server error for lastSqlError and answers false instead of raising, so
// ExecSQL is the one helper here that reports failure by its result.
bool ExecSQL(const QString& sql) {
    ScratchLease ds = LeaseFreeDataSet();
    return ExecSQLOnDataSet(sql, *ds);
}

// With no column the answer is null; with a row it is the first field's stored value. With no row,
// the empty answer follows the first column's kind, so a query on a numeric column that finds
// nothing answers 0 rather than null.
Value GetSQLValue(const QString& sql) {
    ScratchLease ds = LeaseFreeDataSet();
    openOn(*ds, sql);
    if (ds->fieldCount() == 0) return {};
    const Field* first = ds->field(0);
    if (!ds->isEmpty()) return first->value();
    if (isTextKind(first->kind())) return Value(std::string());
    if (isNumericKind(first->kind()) || first->kind() == FieldKind::Boolean) return Value(0);
    return {};
}

bool RecordExists(const QString& sql) {
    ScratchLease ds = LeaseFreeDataSet();
    openOn(*ds, sql);
    return !ds->isEmpty();
}

// Columns are matched by position, not by name: the third name of "A;B;C" takes column 2 of the
// query, whatever that column is called. Empty parts are skipped, so "A;;B" sends B to column 1.
// editTarget runs before each field, so an empty list leaves the target's state untouched.
bool AssignFieldsFromSQL(const QString& sql, ClientDataSet& target, const QString& fieldList, bool clearFields) {
    ScratchLease ds = LeaseFreeDataSet();
    openOn(*ds, sql);
    const QStringList names = fieldList.split(u';', Qt::SkipEmptyParts);
    auto editTarget = [&] {
        if (target.state() != DataSetState::Insert && target.state() != DataSetState::Edit) target.edit();
    };
    // With no row and clearFields false, the target is left exactly as it was. Fields of other
    // kinds, such as dates or Booleans, keep their values even when clearFields is set.
    if (ds->isEmpty()) {
        if (!clearFields) return false;
        for (const QString& name : names) {
            editTarget();
            Field& f = target.fieldByName(name.trimmed());
            if (isNumericKind(f.kind())) f.setValue(Value(0));
            else if (isTextKind(f.kind())) f.setValue(Value(std::string()));
        }
        return false;
    }
    int column = 0;
    for (const QString& name : names) {
        editTarget();
        const Field* source = ds->field(column);
        // When there are more names than query columns, this raises after the earlier fields have
        // already been written into the target's edit buffer.
        if (!source) throw DataSetError(QStringLiteral("查询的列少于字段 %1。").arg(name).toStdString());
        target.fieldByName(name.trimmed()).setValue(source->value());
        ++column;
    }
    return true;
}

QString GetItemTypeByName(const QString& typeName) {
    ScratchLease ds = LeaseFreeDataSet();
    // The name is quoted by sqlQuote before it is concatenated. When several rows match, the first
    // row returned is taken.
    openOn(*ds, QStringLiteral(" select  ItemType from Pub_ItemType where TypeName = ") + sqlQuote(typeName));
    if (ds->isEmpty() || ds->fieldCount() == 0) return {};
    return ds->field(0)->asString();
}

// The comparison is case-sensitive, so "pub_itemtype" or "Pub_ItemType" gives "ID".
QString NextIDKeyColumn(const QString& tableName) {
    return tableName == u"pub_ItemType" ? QStringLiteral("ItemType") : QStringLiteral("ID");
}

std::int64_t GetNextID(const QString& tableName, wire::RemoteConnection& connection) {
    // The server is sent both the table name and the key column and computes the number itself. A
    // null reply is read as 1.
    auto reply = connection.call("GetNextID", {Value(tableName.toStdString()), Value(NextIDKeyColumn(tableName).toStdString())});
    return reply.result.isNull() ? 1 : reply.result.asInteger();
}

std::int64_t GetNextID(const QString& tableName) { return GetNextID(tableName, dataModule().cn); }

// Only the connection and the provider name are set; nothing else of `like` carries over.
std::unique_ptr<ClientDataSet> CreateTmpDataSet(const ClientDataSet& like) {
    auto ds = std::make_unique<ClientDataSet>();
    ds->setConnection(like.connection());
    ds->providerName = QStringLiteral("pTmp");
    return ds;
}

// --- Files ---

QString ExePath(const QString& name) {
    // Uses Data's home folder when the data module exists, the executable's folder otherwise, and
    // the current folder if that is empty. For example, the folder "/opt/qz" and the name
    // "rpt\a.txt" give "/opt/qz/rpt/a.txt".
    QString dir = Data ? QString::fromStdString(Data->homeDir().string()) : QCoreApplication::applicationDirPath();
    if (dir.isEmpty()) dir = QDir::currentPath();
    if (!dir.endsWith(u'/')) dir += u'/';
    QString rel = name;
    rel.replace(u'\\', u'/');
    return dir + rel;
}

// --- Values ---

double RoundValue(const Value& value, int decimals) {
    // Rounds by formatting the value with the pattern from MakeDecimalFormat and parsing the text
    // back. A null or empty value rounds as 0.
    const std::string text = formatFloat(VarToFloatZero(value), MakeDecimalFormat(decimals).toStdString());
    return TextToFloat(QString::fromStdString(text));
}

QString DigitToChinese(const QString& digit) {
    static const char16_t kNames[] = u"一二三四五六七八九";
    // The index is the digit minus '1', so "3" picks kNames[2]. Both "0" and any text longer than
    // one character, such as "10", fall through to "0".
    if (digit.size() == 1 && digit[0] >= u'1' && digit[0] <= u'9') return QString(QChar(kNames[digit[0].unicode() - u'1']));
    return QStringLiteral("0");
}

// --- Forms ---

QObject* FindComponentByName(QObject* form, const QString& name) {
    if (!form || name.isEmpty()) return nullptr;
    return form->findChild<QObject*>(name);
}

bool ShowModalFormParam(const std::function<QDialog*(QWidget* parent)>& create, const QString& param) {
    // The property is set after the factory has built the form, so the form's constructor cannot
    // read it yet. A null form is passed through unchanged.
    return ShowModalForm([&](QWidget* parent) -> QDialog* {
        QDialog* form = create(parent);
        if (form) form->setProperty("Hint", param);
        return form;
    });
}

}  // namespace qz::client
