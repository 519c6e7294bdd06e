/*
 * Keeps a growing pool of client datasets named "TMP" plus their index, all sharing one connection
 * and provider name. A member counts as free when it is neither leased nor open. GetFreeDataSet
 * hands one out without marking it, while lease marks it and returns a lease that closes and
 * resets it on destruction. Members are never removed and are owned through unique_ptr, so indices
 * and dataset references stay valid as the pool grows. The pool must outlive its leases.
 */
#include "client/core/ScratchDataSetPool.h"

#include <QLoggingCategory>

#include "client/dataset/ClientDataSet.h"

Q_LOGGING_CATEGORY(lcScratchPool, "qz.client.scratch")

namespace qz::client {

ScratchLease::ScratchLease(ScratchLease&& other) noexcept
    : pool_(other.pool_), index_(other.index_), dataSet_(other.dataSet_) {
    // The moved-from lease loses its pool, so only the new owner gives the member back.
    other.pool_ = nullptr;
}

ScratchLease::~ScratchLease() {
    if (pool_) pool_->giveBack(index_);
}

ScratchDataSetPool::ScratchDataSetPool(wire::RemoteConnection* connection, QString providerName)
    : connection_(connection), providerName_(std::move(providerName)) {}

ScratchDataSetPool::~ScratchDataSetPool() = default;

int ScratchDataSetPool::freeIndex() {
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (!members_[i].leased && !members_[i].dataSet->active()) return int(i);
    // Named after the current size, so the third member created is "TMP2".
    auto ds = std::make_unique<ClientDataSet>(QStringLiteral("TMP") + QString::number(members_.size()));
    ds->setConnection(connection_);
    ds->providerName = providerName_;
    members_.push_back(Member{std::move(ds), false});
    return int(members_.size()) - 1;
}

ClientDataSet& ScratchDataSetPool::GetFreeDataSet() { return member(freeIndex()); }

ScratchLease ScratchDataSetPool::lease() {
    const int index = freeIndex();
    // The flag keeps a leased member from being handed out again, even while it is closed.
    members_[std::size_t(index)].leased = true;
    return ScratchLease(this, index, members_[std::size_t(index)].dataSet.get());
}

// It runs from the lease's destructor, so a failure to close is logged, not thrown.
void ScratchDataSetPool::giveBack(int index) noexcept {
    Member& m = members_[std::size_t(index)];
    try {
        m.dataSet->close();
    } catch (const std::exception& e) {
        qCWarning(lcScratchPool).noquote() << m.dataSet->name() << "did not close:" << e.what();
    }
    // Clearing the command and parameters lets the next user start from a blank dataset.
    m.dataSet->commandText.clear();
    m.dataSet->params.clear();
    m.leased = false;
}

}  // namespace qz::client
