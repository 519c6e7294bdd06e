// Limits of the transport, from QzServer.ini [Transport]: what a stranger can make the server hold
// (frames, connections, time) before and after a login.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace qz::server {

struct TransportLimits {
    // Largest frame before the login (Hello, ConnectAct, the account list, Login) and after it.
    std::uint32_t loginFrameBytes = 64 * 1024;          // LoginFrameKB = 64
    std::uint32_t frameBytes = 64 * 1024 * 1024;        // FrameKB = 65536
    // Memory for frames being received, all connections together, and how long a connection
    // waits for room before it is refused.
    std::size_t frameBudgetBytes = 256 * 1024 * 1024;  // FrameBudgetMB = 256
    std::chrono::milliseconds frameBudgetWait{5000};     // FrameBudgetWaitMs = 5000
    // Open connections, all hosts together and from one client host; 0: no limit.
    int maxConnections = 200;                            // MaxConnections = 200
    int maxConnectionsPerHost = 50;                      // MaxConnectionsPerHost = 50
    // A connection closes when its Hello has not come, when it has not logged in, or when it has
    // been silent, this long; zero: never.
    std::chrono::milliseconds helloTimeout{2000};       // HelloTimeoutSec = 2
    std::chrono::milliseconds loginTimeout{300000};     // LoginTimeoutSec = 300
    std::chrono::milliseconds idleTimeout{86400000};    // IdleTimeoutMin = 1440
    // A reply the client does not read for this long closes the connection (before a login, the
    // login time-out's end comes first).
    std::chrono::milliseconds sendTimeout{60000};       // SendTimeoutSec = 60

    // The bytes of one piece of an all-rows stream: well under the frame limit.
    std::size_t streamPieceBytes() const;
};

// Reads [Transport] of an ini file over the defaults; a missing file or key keeps the default.
TransportLimits readTransportLimits(const std::filesystem::path& ini);

}  // namespace qz::server
