/*
 * Builds and runs the delete guard's single probe statement for list and picker windows.
 * DetailChecks pairs every listed table with the one condition, SqlKeyLiteral writes the key as
 * SQL, DetailRecordSql fills the key into each condition and joins one probe per table with "
 * union ", and DetailRecordsExist sends that text through a scratch dataset and reports whether
 * any row came back.
 */
#include "client/core/DetailRecordCheck.h"

#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

std::vector<DetailCheck> DetailChecks(const QString& detailTables, const QString& detailWhere) {
    std::vector<DetailCheck> checks;
    // A blank condition gives no checks whatever tables are listed, so DetailRecordsExist then
    // answers false without asking the server.
    if (detailWhere.trimmed().isEmpty()) return checks;
    for (const QString& t : detailTables.split(u';', Qt::SkipEmptyParts)) {
        const QString table = t.trimmed();
        if (!table.isEmpty()) checks.push_back({table, detailWhere});
    }
    return checks;
}

QString SqlKeyLiteral(const Value& key) {
    switch (key.type()) {
        case Value::Type::Integer: return sqlNumber(key.asInteger());
        case Value::Type::Float: return sqlNumber(key.asFloat());
        default: return sqlQuote(QString::fromStdString(key.asText()));
    }
}

QString DetailRecordSql(const std::vector<DetailCheck>& checks, const Value& key) {
    const QString literal = SqlKeyLiteral(key);
    QStringList parts;
    for (const DetailCheck& c : checks) {
        QString where = c.where;
        where.replace(QStringLiteral("[ID]"), literal, Qt::CaseInsensitive);
        parts << QStringLiteral(" select top 1 1 from ") + c.table + QStringLiteral(" where ") + where;
    }
    return parts.join(QStringLiteral(" union "));
}

bool DetailRecordsExist(const ClientDataSet& over, const std::vector<DetailCheck>& checks, const Value& key) {
    if (checks.empty()) return false;
    ClientDataSet tmp(QStringLiteral("DetailCheck"));
    tmp.setConnection(over.connection());
    tmp.providerName = QStringLiteral("pTmp");
    tmp.commandText = DetailRecordSql(checks, key);
    tmp.open();
    return !tmp.isEmpty();
}

}  // namespace qz::client
