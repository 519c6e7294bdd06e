// The SQL script dump over a client dataset: the scratch dataset (Data's Tmp) is reopened with
// the dump's select and read row by row, so that the client writes the same script as the server.
#pragma once

#include <vector>

#include "common/SqlScript.h"

namespace qz::client {

class ClientDataSet;

class ClientScriptDataset : public ScriptDataset {
public:
    explicit ClientScriptDataset(ClientDataSet& dataSet) : dataSet_(dataSet) {}

    // Closes the dataset, sets the select as its command text and opens it; errors are raised.
    void reopen(const std::string& sql) override;
    const std::vector<ScriptColumn>& columns() const override { return columns_; }
    // The current record's data fields (memo contents fetched), then moves on.
    bool next(std::vector<Value>& row) override;

private:
    ClientDataSet& dataSet_;
    std::vector<ScriptColumn> columns_;
    std::vector<int> fields_;  // the data fields' indexes, in the order of columns_
};

}  // namespace qz::client
