/*
 * Shared client helpers: running SQL on a ClientDataSet, building Access or other-database SQL
 * fragments, bill numbers, stock and price lookups over Inv_ItemList and hp, dictionary lists for
 * combo boxes, number and text conversions, and a few window and machine helpers. OpenSQL and
 * ExecSQLOnDataSet catch errors and keep the message as a per-thread last-error text. The lookup
 * helpers open through openRaising and let errors reach the caller.
 */
#include "client/core/ComFun.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLoggingCategory>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetValue.h"
#include "client/dataset/DisplayText.h"
#include "client/core/MessageSink.h"
#include "client/core/SqlQuote.h"
#include "common/NumberFormat.h"
#include "common/NumberText.h"
#include "common/RemoteConnection.h"

Q_LOGGING_CATEGORY(lcComFunSql, "qz.client.sql")

namespace qz::client {

namespace {

// Per thread, so callers on other threads never see each other's errors. Every successful OpenSQL
// or ExecSQLOnDataSet clears it.
thread_local QString tLastSqlError;

void recordSqlError(const char* routine, const QString& sql, const char* what) {
    tLastSqlError = QString::fromUtf8(what);
    qCWarning(lcComFunSql).noquote() << routine << "failed:" << tLastSqlError << "SQL:" << sql;
}

// Opens the SQL on the dataset; errors go to the caller.
void openRaising(ClientDataSet& ds, const QString& sql) {
    ds.close();
    ds.commandText = sql;
    ds.open();
}

// 0 for an empty result or one without fields; otherwise the first field of the current record.
double firstFloat(ClientDataSet& ds) {
    if (ds.isEmpty() || ds.fieldCount() == 0) return 0;
    return ds.field(0)->asFloat();
}

// Rebuilds a number from roundedDecimal's integer and fraction texts, reading an empty integer
// part as 0 and an unparsable text as 0, then puts v's sign back.
double roundTo2(double v) {
    auto [ip, fp] = roundedDecimal(v, 2);
    double r = textToFloat((ip.empty() ? "0" : ip) + "." + fp).value_or(0);
    return v < 0 ? -r : r;
}

QString dateLiteral(int dbType, double serial) {
    // The time of day is dropped. Access takes #...#, other databases a quoted text.
    const QString d = dateText(std::floor(serial));
    return dbType == kAccessDb ? u'#' + d + u'#' : u'\'' + d + u'\'';
}

[[noreturn]] void notAFloat(const QString& text) {
    throw ConvertError(conversionError(text.toStdString(), FieldKind::Float));
}

struct DictKind {
    const char* code;
    const char* caption;
};

constexpr DictKind kDictKinds[] = {
    {"DW", "计量单位"},   {"MZ", "民族"},       {"XL", "学历"},       {"ZW", "职务"},
    {"JSZC", "技术职称"}, {"PYXS", "聘用形式"}, {"LYLY", "录用来源"}, {"ZY", "专业"},
    {"XLLB", "学历类别"}, {"KHFL", "客户分类"}, {"KHDJ", "客户等级"}, {"KHLY", "客户来源"},
    {"KHZT", "客户状态"}, {"XYDJ", "信用等级"}, {"HFJE", "回访结果"}, {"KHJD", "客户阶段"},
    {"JHJD", "机会阶段"}, {"YQJL", "预期机率"}, {"JCXM", "奖惩项目"}, {"JCLX", "奖惩类型"},
    {"HTLX", "合同类型"}, {"HTZT", "合同状态"}, {"PXXM", "培训项目"}, {"HDZS", "获得证书"},
    {"KPLX", "考评类型"}, {"KPDJ", "考评等级"}, {"ZZMM", "政治面貌"},
};

}  // namespace

void showMessage(const QString& text) {
    MessageBoxRequest r;
    r.text = text;
    r.caption = QGuiApplication::applicationDisplayName();
    ShowMessageBox(r);
}

// --- Running SQL ---

bool OpenSQL(ClientDataSet& dataSet, const QString& sql, bool open) {
    // On failure the message is kept for lastSqlError and false is returned. With open false, the
    // text is run through execute instead.
    try {
        dataSet.close();
        dataSet.commandText = sql;
        if (open) dataSet.open();
        else dataSet.execute();
    } catch (const std::exception& e) {
        recordSqlError("OpenSQL", sql, e.what());
        return false;
    }
    tLastSqlError.clear();
    return true;
}

bool ExecSQLOnDataSet(const QString& sql, ClientDataSet& dataSet) {
    bool ok = true;
    try {
        dataSet.close();
        dataSet.commandText = sql;
        dataSet.execute();
    } catch (const std::exception& e) {
        recordSqlError("ExecSQLOnDataSet", sql, e.what());
        ok = false;
    }
    // The dataset is closed even after a failure. A close error is recorded only when execute
    // succeeded, so the first error stays in lastSqlError.
    try {
        dataSet.close();
    } catch (const std::exception& e) {
        if (ok) recordSqlError("ExecSQLOnDataSet", sql, e.what());
        ok = false;
    }
    if (ok) tLastSqlError.clear();
    return ok;
}

QString lastSqlError() { return tLastSqlError; }

bool LoadStringsFromSQL(QStringList& list, const QString& sql, ClientDataSet& dataSet) {
    // The list is emptied even when the SQL fails. A result without fields gives an empty list and
    // true.
    list.clear();
    if (!OpenSQL(dataSet, sql, true)) return false;
    if (dataSet.fieldCount() == 0) return true;
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) list << dataSet.field(0)->asString();
    return true;
}

// --- The dialect ---

QString SqlDate(int dbType, const QDate& date) { return dateLiteral(dbType, toSerial(date)); }
QString SqlDate(int dbType, double serial) { return dateLiteral(dbType, serial); }

QString SqlDateRange(int dbType, bool withLower, const QDate& upper, const QDate& lower) {
    QString s;
    // Gives " and M.RQ >=lower and M.RQ <=upper", the lower bound only when withLower. Note that
    // upper comes before lower in the arguments.
    if (withLower) s = QStringLiteral(" and M.RQ >=") + SqlDate(dbType, lower);
    return s + QStringLiteral(" and M.RQ <=") + SqlDate(dbType, upper);
}

QString SqlIsNull(int dbType, const QString& x) {
    if (dbType == kAccessDb) return "iif(isnull(" + x + "),0," + x + ")";
    return "isnull(" + x + ",0)";
}

QString SqlIif(int dbType, const QString& x, const QString& a, const QString& b) {
    if (dbType == kAccessDb) {
        // Only a is tested for a numeric literal, and b follows its choice of quoting. Outside
        // Access the test must equal 1 and both texts are always quoted.
        const bool numeric = a == u"1" || a == u"-1" || a == u"0";
        return "iif(" + x + "," + (numeric ? a : sqlQuote(a)) + "," + (numeric ? b : sqlQuote(b)) + ") ";
    }
    return "case " + x + " when 1 then " + sqlQuote(a) + " else " + sqlQuote(b) + " end ";
}

QString SqlCaseWhen(int dbType, const QString& condition, const QString& a, const QString& b) {
    if (dbType == kAccessDb) return "iif(" + condition + "," + a + "," + b + ") ";
    QString s = "case when " + condition + " then " + a + " else " + b + " end ";
    // Every # in the assembled text, condition included, becomes a single quote, so #...# date
    // literals turn into quoted texts.
    s.replace(u'#', u'\'');
    return s;
}

QString EndOfDayText(const QString& dateText) {
    auto serial = dateSerialOfText(dateText);
    if (!serial) throw ConvertError(conversionError(dateText.toStdString(), FieldKind::Date));
    // Adds 86399/86400 of a day, about 0.99998843, to the date's serial; serial 45000.5 gives
    // about 45000.99998843. An RQ <= comparison thus takes in the whole day. An unreadable date
    // throws ConvertError.
    const double endOfDay = std::floor(*serial) + (23 * 3600 + 59 * 60 + 59) / 86400.0;
    return QString::fromStdString(floatToText(endOfDay));
}

// --- Bill numbers ---

QString GetMaxBillNo(const QString& prefix, const QString& dateText, const QString& counterName,
                     ClientDataSet& dataSet) {
    // Throws when the dataset has no server connection. The dataset is closed before the remote
    // call, and the reply's result is returned as text.
    wire::RemoteConnection* connection = dataSet.connection();
    if (!connection) throw DataSetError("取单号失败：数据集没有连接服务器。");
    dataSet.close();
    // The server reads and advances the counter in one transaction.
    auto reply = connection->call("GetMaxBillNo", {Value(prefix.toStdString()), Value(dateText.toStdString()),
                                                   Value(counterName.toStdString())});
    return QString::fromStdString(reply.result.asText());
}

// Each run of digits is left-padded with zeros to width, or cut to its last width digits. Example
// with width 3: "A12-3456" gives "A012-456".
QString PadDigitRuns(const QString& text, int width) {
    QString out, run;
    auto flush = [&] {
        if (run.isEmpty()) return;
        if (run.size() > width) run = run.right(width);
        out += QString(width - run.size(), u'0') + run;
        run.clear();
    };
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            run += c;
        } else {
            flush();
            out += c;
        }
    }
    flush();
    return out;
}

std::int64_t BillNoToID(const QString& billNo) {
    if (billNo.isEmpty()) {
        showMessage(QStringLiteral("单号格式错误！"));
        return 0;
    }
    // Leading non-digits are skipped and the rest must be digits only. "CG00123" gives 123;
    // "CG12A3", or a number too large for 64 bits, throws ConvertError.
    int first = 0;
    while (first < billNo.size() && !(billNo[first] >= u'0' && billNo[first] <= u'9')) ++first;
    const QString digits = billNo.mid(first);
    bool ok = !digits.isEmpty();
    for (QChar c : digits) ok = ok && c >= u'0' && c <= u'9';
    const qlonglong id = ok ? digits.toLongLong(&ok) : 0;
    if (!ok) throw ConvertError(conversionError(digits.toStdString(), FieldKind::Integer));
    return id;
}

// --- Stock and prices ---

double GetStockQty(const QString& goodsId, const QString& dateText, const QString& warehouseId, ClientDataSet& dataSet) {
    // Each row's quantity is weighted by its flag and summed through the end of the date's day in
    // that warehouse.
    openRaising(dataSet, " select sum(flag*sl) as qty From Inv_ItemList  where 1=1  and hpid =" + sqlNumberText(goodsId) +
                             " and RQ <= " + EndOfDayText(dateText) + " and CKID = " + sqlNumberText(warehouseId));
    return firstFloat(dataSet);
}

double GetLastPurchasePrice(const QString& goodsId, ClientDataSet& dataSet) {
    // The kind as an expression: the goods' rows are few, where the index by kind and date would be
    // walked back through every purchase of the set for a goods never bought.
    openRaising(dataSet, " select top 1 dj From Inv_ItemList  where BillType & ''='CS'  and hpid =" + sqlNumberText(goodsId) +
                             " order by rq desc, id desc");
    return roundTo2(firstFloat(dataSet));
}

double GetAveragePrice(const QString& goodsId, const QString& dateText, const QString& warehouseId,
                       ClientDataSet& dataSet) {
    if (dateText.isEmpty()) return 0;
    const QString id = sqlNumberText(goodsId);
    // At the ledger's cost: a purchase's net of its discount, a sales return's at its cost, not its price.
    openRaising(dataSet, " select sum(sl*cbdj)/sum(sl) From Inv_ItemList  where flag=1  and hpid =" + id +
                             " and RQ <= " + EndOfDayText(dateText) + " and CKID = " + sqlNumberText(warehouseId));
    // Example: rows of 10 at 3 and 30 at 5 give (30 + 150) / 40 = 4.5. A result of 0 falls back to
    // the goods' JJ in hp. Either way the price is rounded to 2 decimals.
    double price = firstFloat(dataSet);
    if (price == 0) {
        openRaising(dataSet, " select JJ from hp where id=" + id);
        price = firstFloat(dataSet);
    }
    return roundTo2(price);
}

double GetPriceByMode(const QString& mode, const QString& goodsId, const QString& dateText,
                      const QString& warehouseId, ClientDataSet& dataSet) {
    // The mode is matched case-insensitively; any other mode gives 0.
    const QString m = mode.toUpper();
    if (m == u"YDJQPJ") return GetAveragePrice(goodsId, dateText, warehouseId, dataSet);
    if (m == u"LASTCGJJ") return GetLastPurchasePrice(goodsId, dataSet);
    return 0;
}

// --- Dictionary lists ---

QString DictKindCaption(const QString& componentName) {
    // Matches the component name exactly against the codes of kDictKinds; an unknown name gives an
    // empty caption.
    for (const DictKind& k : kDictKinds)
        if (componentName == QLatin1String(k.code)) return QString::fromUtf8(k.caption);
    return {};
}

void LoadDictItems(QStringList& list, const QString& kindCaption, ClientDataSet& dataSet) {
    // Lists the TypeName of each Pub_Project row whose ParentCode is the ItemType of the row named
    // by the caption. Items are appended; the list is not cleared.
    openRaising(dataSet, " select TypeName from Pub_Project  where ParentCode = (select ItemType from Pub_Project where TypeName=" +
                             sqlQuote(kindCaption) + ")");
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) list << dataSet.fieldByName(QStringLiteral("TypeName")).asString();
}

void RefillDictCombo(QComboBox& combo, const QString& kindCaption, ClientDataSet& dataSet) {
    // A combo that already holds more than one item is left alone, except the unit list, which is
    // always reloaded.
    if (combo.count() > 1 && kindCaption != QStringLiteral("计量单位")) return;
    combo.clear();
    QStringList items;
    LoadDictItems(items, kindCaption, dataSet);
    combo.addItems(items);
}

void FillDictCombo(QComboBox& combo, ClientDataSet& dataSet) {
    RefillDictCombo(combo, DictKindCaption(combo.objectName()), dataSet);
}

// --- Numbers, texts and values ---

QString MakeDecimalFormat(int decimals) {
    // Example: 2 gives "0.00"; 0 or less gives "0".
    if (decimals <= 0) return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, u'0');
}

QString ZeroPad(int width, std::int64_t value) {
    QString s = QString::number(value);
    if (s.size() < width) s.prepend(QString(width - s.size(), u'0'));
    return s;
}

QString RepeatString(const QString& text, int count) { return count > 0 ? text.repeated(count) : QString(); }

QString StripCR(const QString& text) {
    QString s = text;
    s.remove(u'\r');
    return s;
}

std::optional<QStringList> SplitToStringList(const QString& text, const QString& separator) {
    if (text.isEmpty() || separator.isEmpty()) return std::nullopt;
    QStringList parts = text.split(separator);
    // Only one trailing empty part is dropped: "a;b;" with ";" gives a and b. Empty text or an
    // empty separator gives no list.
    if (parts.back().isEmpty()) parts.removeLast();
    return parts;
}

void CheckNumericKey(QChar& key) {
    const char16_t k = key.unicode();
    // Backspace (8), minus, point and digits pass. Any other key is replaced by 0, with a beep
    // only in a widget application.
    if (k == 8 || k == u'-' || k == u'.' || (k >= u'0' && k <= u'9')) return;
    key = QChar(0);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

double TextToFloat(const QString& text) {
    QString t = text;
    // Commas are removed first, so "1,234.5" gives 1234.5. Blank text gives 0; anything unparsable
    // throws with the text as given.
    t.remove(u',');
    if (t.trimmed().isEmpty()) return 0;
    auto v = parseNumberText(t);
    if (!v) notAFloat(text);
    return *v;
}

bool IsZeroOrEmpty(const QString& text) { return TextToFloat(text) == 0; }

namespace {

// The Var*Zero helpers treat null and empty text as zero. Other text is parsed as a number and
// throws when it is not one; other types convert directly.
bool nullOrEmpty(const Value& v) { return v.isNull() || (v.type() == Value::Type::Text && v.text().empty()); }

double variantFloat(const Value& v) {
    if (v.type() != Value::Type::Text) return v.asFloat();
    const QString t = QString::fromStdString(v.text());
    auto f = parseNumberText(t);
    if (!f) notAFloat(t);
    return *f;
}

}  // namespace

double VarToFloatZero(const Value& value) { return nullOrEmpty(value) ? 0 : variantFloat(value); }

std::int64_t VarToIntZero(const Value& value) {
    if (nullOrEmpty(value)) return 0;
    // Integers come back exactly; other values go through a float.
    if (value.type() == Value::Type::Integer) return value.asInteger();
    return Value(variantFloat(value)).asInteger();  // halves to the even neighbour
}

QString VarToStrZero(const Value& value) {
    if (nullOrEmpty(value)) return QStringLiteral("0");
    return QString::fromStdString(floatToText(variantFloat(value)));
}

// --- Dates ---

int MonthDays(int year, int month) { return QDate(year, month, 1).daysInMonth(); }
QDate FirstDayOfYear(const QDate& date) { return QDate(date.year(), 1, 1); }
QDate FirstDayOfMonth(const QDate& date) { return QDate(date.year(), date.month(), 1); }
QDate LastDayOfMonth(const QDate& date) { return QDate(date.year(), date.month(), date.daysInMonth()); }

// --- Windows and the machine ---

bool ShowModalForm(const std::function<QDialog*(QWidget* parent)>& create) {
    // The wait cursor covers only the form's creation and is restored even when create throws. A
    // null form gives false; the dialog is deleted after exec, and true means it was accepted.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDialog* form = nullptr;
    try {
        form = create(nullptr);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (!form) return false;
    const int result = form->exec();
    delete form;
    return result == QDialog::Accepted;
}

QString GetLocalComputerName() {
    char name[256] = {};
    // One byte is held back so the zero-filled buffer always ends in a terminator. A failure
    // throws with the errno text.
    if (::gethostname(name, sizeof name - 1) != 0) throw std::runtime_error(std::strerror(errno));
    return QString::fromLocal8Bit(name);
}

}  // namespace qz::client
