// The pool of scratch client datasets on which ad-hoc SQL runs: members "TMP0", "TMP1", ... on one
// connection and the provider "pTmp", which carries any command text. A member is free while it
// is closed and not leased; the pool never shrinks.
//
// Take a member with lease(): it is yours until the lease ends, whatever you do with it, and the
// lease closes it and gives it back when it goes out of scope, also when an exception passes.
// GetFreeDataSet() gives a member without a lease: it counts as taken only once it is opened, and
// closing it gives it back.
#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class ClientDataSet;
class ScratchDataSetPool;

class ScratchLease {
public:
    ScratchLease(ScratchLease&& other) noexcept;
    ScratchLease& operator=(ScratchLease&&) = delete;
    ScratchLease(const ScratchLease&) = delete;
    ~ScratchLease();

    ClientDataSet& operator*() const { return *dataSet_; }
    ClientDataSet* operator->() const { return dataSet_; }
    ClientDataSet& dataSet() const { return *dataSet_; }

private:
    friend class ScratchDataSetPool;
    ScratchLease(ScratchDataSetPool* pool, int index, ClientDataSet* dataSet)
        : pool_(pool), index_(index), dataSet_(dataSet) {}

    ScratchDataSetPool* pool_;
    int index_;
    ClientDataSet* dataSet_;
};

class ScratchDataSetPool {
public:
    explicit ScratchDataSetPool(wire::RemoteConnection* connection, QString providerName = QStringLiteral("pTmp"));
    ~ScratchDataSetPool();
    ScratchDataSetPool(const ScratchDataSetPool&) = delete;
    ScratchDataSetPool& operator=(const ScratchDataSetPool&) = delete;

    // The first member neither open nor leased, or a new one appended to the pool.
    ClientDataSet& GetFreeDataSet();
    // A free member, taken until the lease ends.
    ScratchLease lease();

    int size() const { return int(members_.size()); }
    ClientDataSet& member(int index) const { return *members_.at(std::size_t(index)).dataSet; }
    bool leased(int index) const { return members_.at(std::size_t(index)).leased; }

private:
    friend class ScratchLease;
    struct Member {
        std::unique_ptr<ClientDataSet> dataSet;
        bool leased = false;
    };
    int freeIndex();
    void giveBack(int index) noexcept;

    wire::RemoteConnection* connection_;
    QString providerName_;
    std::vector<Member> members_;
};

}  // namespace qz::client
