/*
 * Finds a grid column by field name, ignoring case; the first match wins, and the result is -1
 * when none matches.
 */
#include "client/business/documents/print/DocumentPrintData.h"

namespace qz::client::docprint {

int DocumentPrintData::columnOf(const QString& field) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

}  // namespace qz::client::docprint
