/*
 * Probes the tables that refer to a record. DeleteCheckSql builds one "select top 1 1" per
 * referencing table of a kind, joins them with union, and anyRow runs that text on a leased
 * scratch dataset. CheckDeleteAllowed and HasDetailRecords answer from that probe, and the first
 * also shows the kind's message. The table-list overload builds the same kind of probe from tables
 * and a where text passed in by the caller.
 */
#include "client/core/DeleteCheck.h"

#include "client/core/Common.h"
#include "client/core/MessageSink.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetError.h"

namespace qz::client {

namespace {

QString condition(const QString& column, RefMatch match, const QString& id) {
    switch (match) {
    case RefMatch::Number: return column + QStringLiteral(" = ") + sqlNumberText(id);
    case RefMatch::Text: return column + QStringLiteral(" = ") + sqlQuote(id);
    // Matches id as the whole value, or as the first, last or an inner item of a comma-separated
    // list. For id 7 the patterns use "7,", ",7" and ",7,", so a value such as 17,3 does not
    // match.
    case RefMatch::InTextList:
        return QStringLiteral("(%1 = %2 or %1 like %3 or %1 like %4 or %1 like %5)")
            .arg(column, sqlQuote(id), sqlLike(id + u',', LikeMatch::StartsWith),
                 sqlLike(u',' + id, LikeMatch::EndsWith), sqlLike(u',' + id + u',', LikeMatch::Contains));
    }
    return {};
}

QString selectPart(const QString& table, const QString& where) {
    return QStringLiteral(" select top 1 1 from ") + table + QStringLiteral(" where ") + where;
}

bool anyRow(const QString& sql) {
    // An unknown kind gives empty text, which returns false without running a query.
    if (sql.isEmpty()) return false;
    ScratchLease ds = LeaseFreeDataSet();
    // The leased dataset may still be open with an earlier query, so it is closed before its
    // command text changes.
    ds->close();
    ds->commandText = sql;
    ds->open();
    for (ds->first(); !ds->eof(); ds->next())
        if (ds->fieldCount() > 0 && ds->field(0)->asFloat() > 0) return true;
    return false;
}

bool plainName(const QString& name) {
    // Only ASCII letters, digits and underscores, not starting with a digit, pass here before a
    // table name is spliced into the SQL.
    if (name.isEmpty() || name[0].isDigit()) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') return false;
    return true;
}

}  // namespace

std::span<const DeleteReference> DeleteReferences() { return deleteReferences(); }
std::span<const DeleteKindMessage> DeleteKindMessages() { return deleteKindMessages(); }

QStringList DeleteKinds() {
    QStringList kinds;
    for (const DeleteReference& r : deleteReferences())
        if (!kinds.contains(QLatin1String(r.kind))) kinds << QLatin1String(r.kind);
    return kinds;
}

QString DeleteKindOf(const QString& name) {
    const QByteArray latin = name.toLatin1();
    const std::string_view kind = deleteKindOf(std::string_view(latin.constData(), std::size_t(latin.size())));
    // A view that points into latin's own buffer means the input is its own kind, so name is
    // returned as given. Any other view is made into a new string.
    return kind.data() == latin.constData() ? name : QString::fromLatin1(kind.data(), qsizetype(kind.size()));
}

QString DeleteCheckSql(const QString& name, const QString& id) {
    const QString kind = DeleteKindOf(name);
    QStringList parts;
    for (const DeleteReference& r : deleteReferences()) {
        if (kind.compare(QLatin1String(r.kind), Qt::CaseInsensitive) != 0) continue;
        QString where = condition(QLatin1String(r.column), r.match, id);
        if (r.also) where += QStringLiteral(" and ") + QLatin1String(r.also);
        // The tables of one reference are separated by spaces, and each gets its own probe with
        // the same where text.
        for (const QString& table : QString::fromLatin1(r.tables).split(u' ', Qt::SkipEmptyParts))
            parts << selectPart(table, where);
    }
    return parts.join(QStringLiteral(" union "));
}

QString DeleteMessage(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    const std::string_view message = deleteMessage(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    return QString::fromUtf8(message.data(), qsizetype(message.size()));
}

bool CheckDeleteAllowed(const QString& kind, const QString& id) {
    if (id.isEmpty()) {
        MessageBoxRequest r;
        r.text = QStringLiteral("请选择网格内一条记录！");
        r.caption = QStringLiteral("资料删除");
        r.icon = MsgIcon::Error;
        ShowMessageBox(r);
        // After the error box, Abort ends the calling action, and no query runs.
        throw Abort();
    }
    if (!anyRow(DeleteCheckSql(kind, id))) return false;
    MessageBoxRequest r;
    r.text = DeleteMessage(kind);
    r.caption = QStringLiteral("资料删除失败");
    r.icon = MsgIcon::Warning;
    ShowMessageBox(r);
    // True means a reference was found and the warning was shown. False means nothing refers to
    // id.
    return true;
}

bool HasDetailRecords(const QString& kind, const QString& id) {
    if (id.isEmpty()) return false;
    return anyRow(DeleteCheckSql(kind, id));
}

bool HasDetailRecords(const QString& detailTables, const QString& detailWhere, const QString& id) {
    bool numeric = true;
    QString idText;
    try {
        // A numeric id goes in bare. Text that sqlNumberText rejects is quoted instead, and that
        // value replaces every [ID].
        idText = sqlNumberText(id);
    } catch (const SqlValueError&) {
        numeric = false;
    }
    if (!numeric) idText = sqlQuote(id);
    QString where = detailWhere;
    where.replace(QStringLiteral("[ID]"), idText);
    QStringList parts;
    for (const QString& part : detailTables.split(u';', Qt::SkipEmptyParts)) {
        const QString table = part.trimmed();
        if (table.isEmpty()) continue;
        // An invalid name ends the call before any query runs.
        if (!plainName(table)) throw SqlValueError(("表名无效: " + table).toStdString());
        parts << selectPart(table, where);
    }
    return anyRow(parts.join(QStringLiteral(" union ")));
}

}  // namespace qz::client
