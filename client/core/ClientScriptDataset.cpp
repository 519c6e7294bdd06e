/*
 * On each reopen the column list is rebuilt, keeping only data fields and their dataset indexes,
 * so that next reads values in the same order. Reading starts at the first record.
 */
#include "client/core/ClientScriptDataset.h"

#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"

namespace qz::client {

void ClientScriptDataset::reopen(const std::string& sql) {
    dataSet_.close();
    dataSet_.commandText = QString::fromStdString(sql);
    dataSet_.open();
    columns_.clear();
    fields_.clear();
    for (int i = 0; i < dataSet_.fieldCount(); ++i) {
        const Field& f = *dataSet_.field(i);
        if (f.fieldClass() != FieldClass::Data) continue;
        columns_.push_back({f.fieldName().toStdString(), f.kind()});
        fields_.push_back(i);
    }
    dataSet_.first();
}

bool ClientScriptDataset::next(std::vector<Value>& row) {
    // Returns false once the dataset is closed or exhausted; the row is read before the cursor
    // moves on.
    if (!dataSet_.active() || dataSet_.eof()) return false;
    row.clear();
    row.reserve(fields_.size());
    for (int i : fields_) row.push_back(dataSet_.field(i)->value());
    dataSet_.next();
    return true;
}

}  // namespace qz::client
