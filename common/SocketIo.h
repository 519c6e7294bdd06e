// Small POSIX socket helpers shared by the client connection and the transport server.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qz::wire::socketio {

inline std::string errnoText(int error) { return std::strerror(error); }

// Sends every byte; false when the socket fails. Never raises SIGPIPE.
inline bool sendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Receives up to `size` bytes: > 0 bytes read, 0 at the peer's close, < 0 on failure (errno set).
inline ssize_t receiveSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, size, 0);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
}

// "host:port", with brackets around an IPv6 host.
inline std::string formatAddress(const sockaddr* address, socklen_t length) {
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (::getnameinfo(address, length, host, sizeof host, service, sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return "?";
    const bool v6 = address->sa_family == AF_INET6;
    return (v6 ? "[" : "") + std::string(host) + (v6 ? "]:" : ":") + service;
}

}  // namespace qz::wire::socketio
