// TData: the client's data module. The connection `cn` to the server object "XeuS.datas", the
// 165 client datasets of the catalogue on it, and the handlers that give their fields texts,
// formats, new-record defaults and computed values; every failed update goes to the reconcile
// dialog. `CnBb` names the report object for TDataBb; nothing opens it.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "client/dataset/ClientDataSet.h"
#include "common/RemoteConnection.h"

namespace qz::client {

class ScratchDataSetPool;

class TData {
public:
    // `homeDir` is the client's folder; the port comes from its SysConfig.ini [login] port (211).
    explicit TData(const std::filesystem::path& homeDir);
    ~TData();
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;

    wire::RemoteConnection cn;    // host "127.0.0.1" until the server-address step sets it
    wire::RemoteConnection CnBb;  // the report object; never opened

    // The dataset of that name, ignoring case; an unknown name raises DataSetError.
    ClientDataSet& dataSet(const QString& name) const;
    ClientDataSet* findDataSet(const QString& name) const;  // null when unknown
    int dataSetCount() const { return int(dataSets_.size()); }
    ClientDataSet& dataSet(int index) const { return *dataSets_.at(std::size_t(index)); }

    // The scratch datasets on cn and "pTmp" (Common.h), made on first use and freed with the module.
    ScratchDataSetPool& scratchPool();

    // The client's folder the module was made for.
    const std::filesystem::path& homeDir() const { return homeDir_; }

    // "YYYY-MM-DD" from the server (GetServerDate); raises the server's error.
    QString serverDate();

    // What the module gives a dataset's fields once they exist (number formats, display values,
    // masks, currency, tags), where still unset. Runs whenever a dataset of the module opens.
    void prepareFields(ClientDataSet& dataSet) const;

    // The dialog that answers each failed row of an apply: the reconcile-error dialog, which the
    // window layer installs (installReconcileErrorDialog). Without one the apply raises the
    // server's message.
    using ReconcileDialog = std::function<ReconcileAction(ClientDataSet&, const ReconcileError&)>;
    static ReconcileDialog& reconcileDialog();

private:
    void bindEvents(ClientDataSet& dataSet);
    void newRecord(ClientDataSet& dataSet);

    std::filesystem::path homeDir_;
    std::vector<std::unique_ptr<ClientDataSet>> dataSets_;
    std::unique_ptr<ScratchDataSetPool> scratchPool_;
};

// The program's module, created by start-up (which may free it and create it again).
extern TData* Data;

}  // namespace qz::client
