/*
 * Turns the [Transport] keys into byte and time limits. Each key is read in its ini unit, clamped
 * to a range and scaled to bytes or milliseconds, with the struct's default used as the fallback.
 */
#include "server/TransportLimits.h"

#include <algorithm>

#include "common/IniFile.h"

namespace qz::server {

namespace {

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

}  // namespace

std::size_t TransportLimits::streamPieceBytes() const {
    // A quarter of the frame limit, kept between 4 KiB and 1 MiB: the default 64 MiB frame gives 1
    // MiB, and an 8 KiB frame gives 2 KiB, raised to 4 KiB.
    return std::clamp<std::size_t>(frameBytes / 4, 4 * kKiB, 1 * kMiB);
}

TransportLimits readTransportLimits(const std::filesystem::path& path) {
    TransportLimits l;
    if (!std::filesystem::exists(path)) return l;
    const IniFile ini(path.string());
    const auto number = [&](const char* key, long long fallback, long long least, long long most) {
        // The fallback is capped at 0x7FFFFFFF so it fits readInteger's int argument before the
        // clamp.
        return std::clamp<long long>(ini.readInteger("Transport", key, int(std::min<long long>(fallback, 0x7FFFFFFF))),
                                     least, most);
    };
    using std::chrono::milliseconds;
    l.loginFrameBytes = std::uint32_t(number("LoginFrameKB", l.loginFrameBytes / kKiB, 1, 64 * 1024) * kKiB);
    l.frameBytes = std::uint32_t(number("FrameKB", l.frameBytes / kKiB, 1, 64 * 1024) * kKiB);
    // The frame limit after login is never below the limit before it.
    l.frameBytes = std::max(l.frameBytes, l.loginFrameBytes);
    l.frameBudgetBytes = std::size_t(number("FrameBudgetMB", l.frameBudgetBytes / kMiB, 1, 1 << 20)) * kMiB;
    l.frameBudgetWait = milliseconds(number("FrameBudgetWaitMs", l.frameBudgetWait.count(), 0, 600000));
    l.maxConnections = int(number("MaxConnections", l.maxConnections, 0, 1 << 20));
    l.maxConnectionsPerHost = int(number("MaxConnectionsPerHost", l.maxConnectionsPerHost, 0, 1 << 20));
    l.helloTimeout = milliseconds(number("HelloTimeoutSec", l.helloTimeout.count() / 1000, 0, 86400) * 1000);
    l.loginTimeout = milliseconds(number("LoginTimeoutSec", l.loginTimeout.count() / 1000, 0, 86400) * 1000);
    l.idleTimeout = milliseconds(number("IdleTimeoutMin", l.idleTimeout.count() / 60000, 0, 525600) * 60000);
    // Unlike the other time-outs, the send time-out cannot be 0; it is at least 1 s.
    l.sendTimeout = milliseconds(number("SendTimeoutSec", l.sendTimeout.count() / 1000, 1, 86400) * 1000);
    return l;
}

}  // namespace qz::server
