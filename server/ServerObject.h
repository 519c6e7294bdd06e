// What the transport serves: one object per client connection, created by ProgID. Its calls
// arrive one at a time on the connection's own thread. A call that fails throws; the transport
// answers with the exception's message.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Protocol.h"

namespace qz::server {

class ServerObject {
public:
    virtual ~ServerObject() = default;
    virtual wire::DataPacket getRecords(const wire::GetRecordsRequest& request) = 0;
    virtual wire::DataPacket fetchNext(std::uint32_t cursorId, std::int32_t count) = 0;
    virtual void closeCursor(std::uint32_t cursorId) = 0;
    virtual std::int64_t execute(const wire::ExecuteRequest& request) = 0;
    virtual wire::ApplyResult applyUpdates(const wire::ApplyRequest& request) = 0;
    virtual wire::CallResult call(const wire::CallRequest& request) = 0;
    virtual wire::BatchResult executeBatch(const wire::BatchRequest& request) = 0;
    virtual std::vector<Value> fetchBlobs(const wire::FetchBlobsRequest& request) = 0;
    // The next piece of an all-rows stream: rows of about `maxBytes` of values (at least one),
    // eof on the last. The default reads by count.
    virtual wire::DataPacket fetchPiece(std::uint32_t cursorId, std::size_t maxBytes) {
        return fetchNext(cursorId, std::int32_t(std::max<std::size_t>(1, maxBytes / 256)));
    }
    // Whether the connection has logged in: before that its frames are held to a small limit and
    // it closes after the login time-out. No default, so that no wrapper forgets to pass it on.
    virtual bool loggedIn() const = 0;
    // Called when a reply has gone out and no request is waiting: a chance to prepare the next
    // packet while the client reads this one. Must not throw.
    virtual void idle() {}
    // Called from another thread while a call (or idle()) runs, when the client has closed the
    // connection: the statements the call runs are to stop. Thread-safe, quick, never throws.
    virtual void interrupt() {}
};

struct PeerInfo {
    std::string address;  // "host:port" of the client
    std::uint64_t connectionId = 0;
};

// Creates the object a connection names; null when no class bears that ProgID.
using ObjectFactory =
    std::function<std::unique_ptr<ServerObject>(std::string_view progId, const PeerInfo& peer)>;

// Where the transport reports what it does not serve (refused frames, closed connections).
using TransportLog = std::function<void(const std::string& line)>;

}  // namespace qz::server
