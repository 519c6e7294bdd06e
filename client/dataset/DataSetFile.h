// The local file of a client dataset: its columns, its rows and its change log, in our own
// versioned binary format ("QZDS", version, then the wire encoding of columns and values).
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "common/Protocol.h"
#include "common/Value.h"

namespace qz::client {

struct DataSetFileContent {
    std::vector<wire::ColumnMeta> columns;  // the provider's columns, then internal calculated ones
    std::uint32_t providerColumns = 0;
    struct Row {
        std::uint8_t status = 0;  // UpdateStatus
        bool blobsPending = false;
        std::uint64_t changeOrder = 0;
        std::vector<Value> values;
        std::optional<std::vector<Value>> original;  // values as read, of a changed or deleted row
    };
    std::vector<Row> rows;  // in their natural order
};

// Both raise DataSetError naming the file.
void writeDataSetFile(const QString& path, const DataSetFileContent& content);
DataSetFileContent readDataSetFile(const QString& path);

}  // namespace qz::client
