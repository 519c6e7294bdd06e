/*
 * Reads a document's Excel template settings from Pub_PrintModal: ExcelPrintSetupSql builds the
 * query for one caption, and ReadExcelPrintSetup takes the first matching row of its result.
 */
#include "client/business/documents/print/ExcelPrintSetup.h"

#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"

namespace qz::client::docprint {

QString ExcelPrintSetupSql(const QString& caption) {
    return QStringLiteral("select ObjectName, FileName, MasterBegin, DetailRowBegin, IsParam from Pub_PrintModal "
                          "where ObjectName = %1 order by ID")
        .arg(sqlQuote(caption));
}

TExcelPrintSetup ReadExcelPrintSetup(ClientDataSet& rows, const QString& caption) {
    TExcelPrintSetup setup;
    // A data set that is not active yields the empty settings, which ChoosePrintRoute treats as no
    // template.
    if (!rows.active()) return setup;
    for (rows.first(); !rows.eof(); rows.next()) {
        // Rows are matched again by exact caption; the first match, which is the lowest ID under
        // the query's order, is taken and the loop stops.
        if (rows.fieldByName(QStringLiteral("ObjectName")).asString() != caption) continue;
        setup.ObjectName = caption;
        setup.FileName = rows.fieldByName(QStringLiteral("FileName")).asString().trimmed();
        setup.MasterBegin = int(rows.fieldByName(QStringLiteral("MasterBegin")).asInteger());
        setup.DetailRowBegin = int(rows.fieldByName(QStringLiteral("DetailRowBegin")).asInteger());
        setup.IsParam = rows.fieldByName(QStringLiteral("IsParam")).asBoolean();
        break;
    }
    return setup;
}

}  // namespace qz::client::docprint
