// The server side of the transport: listens on a TCP port and gives each connection its own thread
// and its own server object, created from the ProgID of the connection's Hello. Requests of one
// connection are served one at a time, in order; connections run in parallel. A frame that is
// malformed, oversized or cut short closes its own connection, with the reason in the log. A
// client that closes its connection while a call runs does not leave the call running: the
// object's statements are interrupted (ServerObject::interrupt). The
// limits (frames before and after the login, memory for frames being received, connections,
// time-outs) are those of TransportLimits; what the server refuses it tells the client first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "server/ServerObject.h"
#include "server/TransportLimits.h"

namespace qz::server {

class TransportServer {
public:
    // The factory is called on the connection threads, so it must be thread-safe; the log is
    // called by one thread at a time.
    TransportServer(ObjectFactory factory, TransportLog log, TransportLimits limits = {});
    ~TransportServer();  // stop()
    TransportServer(const TransportServer&) = delete;
    TransportServer& operator=(const TransportServer&) = delete;

    // Binds and starts accepting. An empty address listens on every interface; port 0 takes any
    // free port (see port()). False, with the reason logged, when the address cannot be bound or
    // the server is already listening.
    bool listen(const std::string& address, std::uint16_t port);
    std::uint16_t port() const;  // the bound port; 0 when not listening

    // Closes the listener and every connection, waits for a running call to finish and for the
    // connection threads to end; their objects are destroyed. The server can listen again after.
    void stop();

    // Called on the connection's thread when the last open connection has closed (not while
    // stopping); set before listen().
    void setOnLastConnectionClosed(std::function<void()> closed);
    // Connections whose thread has not finished yet.
    std::size_t connectionCount() const;
    // Bytes the connections' frame buffers hold now (charged to the frame memory budget).
    std::size_t frameBytesInFlight() const;

    // Raises the process's limit of open files to its hard maximum; answers the limit now.
    static std::uint64_t raiseOpenFileLimit();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qz::server
