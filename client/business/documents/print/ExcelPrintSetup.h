// TExcelPrintSetup: a document's Excel template settings, from the Pub_PrintModal row whose
// ObjectName is the document window's caption; empty, 0 and false when there is none.
#pragma once

#include <QString>

namespace qz::client {
class ClientDataSet;
}

namespace qz::client::docprint {

struct TExcelPrintSetup {
    QString ObjectName;
    QString FileName;  // the template workbook; empty: the generic layout
    int MasterBegin = 0;
    int DetailRowBegin = 0;
    bool IsParam = false;
};

// The query of the caption's rows (the caption quoted).
QString ExcelPrintSetupSql(const QString& caption);
// The settings of the first row of rows (Pub_PrintModal's columns) whose ObjectName is caption.
TExcelPrintSetup ReadExcelPrintSetup(ClientDataSet& rows, const QString& caption);

}  // namespace qz::client::docprint
