// TDataBb: the 53 report datasets on the report object's connection `CnBb` of TData. No window
// opens them; their handlers copy a name into a calculated column, show an empty salesman as
// "其他", add "%" to rates and show zero amounts as empty text.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "client/dataset/ClientDataSet.h"

namespace qz::client {

class TData;

class TDataBb {
public:
    // The datasets use `data.CnBb`: free this module before `data`.
    explicit TDataBb(TData& data);
    ~TDataBb();
    TDataBb(const TDataBb&) = delete;
    TDataBb& operator=(const TDataBb&) = delete;

    // The dataset of that name, ignoring case; an unknown name raises DataSetError.
    ClientDataSet& dataSet(const QString& name) const;
    ClientDataSet* findDataSet(const QString& name) const;  // null when unknown
    int dataSetCount() const { return int(dataSets_.size()); }
    ClientDataSet& dataSet(int index) const { return *dataSets_.at(std::size_t(index)); }

    // The handlers the module gives a dataset's fields once they exist (fields without one); runs
    // whenever a dataset opens.
    static void prepareFields(ClientDataSet& dataSet);

private:
    std::vector<std::unique_ptr<ClientDataSet>> dataSets_;
};

// The program's report module, created by start-up after Data.
extern TDataBb* DataBb;

}  // namespace qz::client
