// A free TCP port of 127.0.0.1: one the system picks, or, when QZ_BENCH_PORTS names a range
// ("first-last"), the first of the range that can be bound now (0 when none can).
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qz::testing {

// The port bound on 127.0.0.1 (0: the system's pick), or 0 when it cannot be bound.
inline int bindablePort(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    int found = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        found = ntohs(a.sin_port);
    }
    ::close(fd);
    return found;
}

// QZ_BENCH_PORTS as a range; false when it is not set or not a range.
inline bool benchPortRange(int& first, int& last) {
    const char* range = std::getenv("QZ_BENCH_PORTS");
    return range && std::sscanf(range, "%d-%d", &first, &last) == 2 && first > 0 && first <= last && last < 65536;
}

inline int freePort() {
    int first = 0, last = 0;
    if (!benchPortRange(first, last)) return bindablePort(0);
    for (int port = first; port <= last; ++port)
        if (bindablePort(port) == port) return port;
    return 0;
}

// The port a server in process is told to listen on: 0 (the system picks when it listens) unless
// QZ_BENCH_PORTS names a range.
inline int listenPort() {
    int first = 0, last = 0;
    return benchPortRange(first, last) ? freePort() : 0;
}

}  // namespace qz::testing
