// What a stranger can make the transport hold: frames before and after the login, the memory of
// frames being received, connections, and time without a login or without a word. Small limits
// show each one; every refusal reaches the client with its reason.
#include "server/TransportServer.h"

#include "common/RemoteConnection.h"
#include "common/Wire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

namespace qz::server {
namespace {

using ::testing::HasSubstr;
using wire::RemoteConnection;
using wire::RemoteRefused;

constexpr auto kHangGuard = std::chrono::seconds(60);

// Logs in with the call "Login"; "Echo" answers the length of its text argument.
class LoginObject : public ServerObject {
public:
    wire::DataPacket getRecords(const wire::GetRecordsRequest&) override { return {}; }
    wire::DataPacket fetchNext(std::uint32_t, std::int32_t) override { return {}; }
    void closeCursor(std::uint32_t) override {}
    std::int64_t execute(const wire::ExecuteRequest&) override { return 0; }
    wire::ApplyResult applyUpdates(const wire::ApplyRequest&) override { return {}; }
    wire::CallResult call(const wire::CallRequest& r) override {
        if (r.method == "Login") loggedIn_ = true;
        if (r.method == "Echo") return {Value(std::int64_t(r.args.at(0).text().size())), {}};
        return {Value(1), {}};
    }
    wire::BatchResult executeBatch(const wire::BatchRequest&) override { return {}; }
    std::vector<Value> fetchBlobs(const wire::FetchBlobsRequest&) override { return {}; }
    bool loggedIn() const override { return loggedIn_; }

private:
    bool loggedIn_ = false;
};

// Waits until `done` holds; false when it never did.
bool eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class TransportLimitsTest : public ::testing::Test {
protected:
    void start(const TransportLimits& limits) {
        server = std::make_unique<TransportServer>(
            [](std::string_view, const PeerInfo&) { return std::make_unique<LoginObject>(); },
            [this](const std::string& line) {
                std::lock_guard lock(logMutex);
                log += line + "\n";
            },
            limits);
        ASSERT_TRUE(server->listen("127.0.0.1", 0));
    }

    std::unique_ptr<RemoteConnection> connect(bool login) {
        auto c = std::make_unique<RemoteConnection>();
        c->setPort(server->port());
        c->open();
        if (login) c->call("Login", {});
        return c;
    }

    int rawConnect() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(server->port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        timeval guard{std::chrono::duration_cast<std::chrono::seconds>(kHangGuard).count(), 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        return fd;
    }
    static bool sendRaw(int fd, std::string_view bytes) {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Reads until the server closes; the message of the server's closing Error, or "" without one.
    static std::string closingMessage(int fd) {
        std::string received;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        wire::FrameReader reader;
        reader.feed(received.data(), received.size());
        std::string message;
        while (auto f = reader.pop())
            if (f->type == wire::MessageType::Error && f->requestId == 0)
                message = wire::decode<wire::ErrorReply>(f->body).message;
        return message;
    }
    static std::string frame(wire::MessageType type, std::uint32_t id, const std::string& body) {
        return wire::encodeFrame(type, id, body);
    }
    static std::string hello() { return frame(wire::MessageType::Hello, 1, wire::encode(wire::HelloRequest{"X"})); }
    static std::string callFrame(const std::string& method, std::vector<Value> args = {}) {
        return frame(wire::MessageType::Call, 2, wire::encode(wire::CallRequest{method, std::move(args)}));
    }
    std::string logText() {
        std::lock_guard lock(logMutex);
        return log;
    }

    std::mutex logMutex;
    std::string log;
    std::unique_ptr<TransportServer> server;
};

// A stranger cannot make the server take a large frame; after the login the same frame passes.
TEST_F(TransportLimitsTest, FrameLimitIsSmallBeforeLoginAndLargeAfter) {
    TransportLimits limits;
    limits.loginFrameBytes = 4 * 1024;
    limits.frameBytes = 64 * 1024;
    start(limits);
    const std::string text(8 * 1024, 'x');

    auto stranger = connect(false);
    try {
        stranger->call("Echo", {Value(text)});
        ADD_FAILURE() << "an 8 KiB frame passed before the login";
    } catch (const RemoteRefused& e) {
        EXPECT_THAT(e.what(), HasSubstr("登录前的请求过大"));
    }
    EXPECT_FALSE(stranger->connected());
    EXPECT_TRUE(eventually([&] { return logText().find("exceeds the limit of 4096") != std::string::npos; }));

    auto user = connect(true);
    EXPECT_EQ(user->call("Echo", {Value(text)}).result, Value(std::int64_t(text.size())));
    try {
        user->call("Echo", {Value(std::string(80 * 1024, 'x'))});
        ADD_FAILURE() << "an 80 KiB frame passed the 64 KiB limit";
    } catch (const RemoteRefused& e) {
        EXPECT_THAT(e.what(), HasSubstr("请求过大"));
    }
}

// A length prefix is a claim, not a reservation: the buffer holds what arrived.
TEST_F(TransportLimitsTest, AnnouncedFrameIsNotReserved) {
    start(TransportLimits{});
    const int fd = rawConnect();
    ASSERT_TRUE(sendRaw(fd, hello() + callFrame("Login")));
    wire::Writer prefix;
    prefix.u32(60 * 1024 * 1024);
    const std::size_t sent = 100 * 1024;
    ASSERT_TRUE(sendRaw(fd, prefix.take() + std::string(sent, 'x')));
    ASSERT_TRUE(eventually([&] { return server->frameBytesInFlight() >= sent; }));
    EXPECT_LT(server->frameBytesInFlight(), 1024u * 1024) << "the server reserved the announced 60 MiB";
    ::close(fd);
    EXPECT_TRUE(eventually([&] { return server->connectionCount() == 0; }));
    EXPECT_EQ(server->frameBytesInFlight(), 0u);
}

// Frames being received share one budget: a connection that would exceed it is refused with the
// reason, and the one that holds the memory finishes its frame.
TEST_F(TransportLimitsTest, FrameBudgetRefusesWhatWouldExceedIt) {
    TransportLimits limits;
    limits.frameBudgetBytes = 2 * 1024 * 1024;
    limits.frameBudgetWait = std::chrono::milliseconds(0);
    start(limits);

    const int holder = rawConnect();
    ASSERT_TRUE(sendRaw(holder, hello() + callFrame("Login")));
    const std::string big = callFrame("Echo", {Value(std::string(1500 * 1024, 'x'))});
    const std::size_t sent = 1200 * 1024;
    ASSERT_TRUE(sendRaw(holder, std::string_view(big).substr(0, sent)));
    ASSERT_TRUE(eventually([&] { return server->frameBytesInFlight() >= sent; }));

    const int second = rawConnect();
    const std::string other = callFrame("Echo", {Value(std::string(1000 * 1024, 'y'))});
    sendRaw(second, hello() + callFrame("Login") + other);  // may stop short: the server closes
    EXPECT_THAT(closingMessage(second), HasSubstr("服务器正在接收的数据过多"));
    ::close(second);

    ASSERT_TRUE(sendRaw(holder, std::string_view(big).substr(sent)));
    wire::FrameReader reader;
    std::optional<wire::Frame> reply;
    char buffer[4096];
    while (!reply) {  // Ok of the Hello, the Login's result, then the Echo's
        const ssize_t n = ::recv(holder, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0);
        reader.feed(buffer, std::size_t(n));
        while (auto f = reader.pop())
            if (f->type == wire::MessageType::CallResult &&
                wire::decode<wire::CallResult>(f->body).result == Value(std::int64_t(1500 * 1024)))
                reply = std::move(f);
    }
    ::close(holder);
    EXPECT_TRUE(eventually([&] { return server->frameBytesInFlight() == 0; }));
}

// Connections beyond the limit are told why; once others close, a client gets in again.
TEST_F(TransportLimitsTest, ConnectionLimitRefusesWithTheReason) {
    struct Case {
        const char* name;
        int all, perHost;
        const char* message;
    };
    for (const Case& k : {Case{"all hosts", 2, 0, "服务器的连接数已达上限（2 个）"},
                          Case{"one host", 0, 2, "本机到服务器的连接数已达上限（2 个）"}}) {
        SCOPED_TRACE(k.name);
        TransportLimits limits;
        limits.maxConnections = k.all;
        limits.maxConnectionsPerHost = k.perHost;
        start(limits);
        auto a = connect(true);
        auto b = connect(false);
        RemoteConnection c;
        c.setPort(server->port());
        try {
            c.open();
            ADD_FAILURE() << "a third connection opened";
        } catch (const RemoteRefused& e) {
            EXPECT_THAT(e.what(), HasSubstr(k.message));
        }
        EXPECT_FALSE(c.connected());
        EXPECT_TRUE(eventually([&] { return logText().find("refused: ") != std::string::npos; }));

        b->close();
        ASSERT_TRUE(eventually([&] { return server->connectionCount() == 1; }));
        c.open();
        EXPECT_EQ(c.call("Login", {}).result, Value(1));
        EXPECT_EQ(a->call("Login", {}).result, Value(1));
        c.close();
        a->close();
        server.reset();
    }
}

// Silent strangers are closed after their short time-outs; a logged-in connection is not.
TEST_F(TransportLimitsTest, ConnectionsWithoutLoginTimeOut) {
    TransportLimits limits;
    limits.helloTimeout = std::chrono::milliseconds(100);
    limits.loginTimeout = std::chrono::milliseconds(300);
    limits.idleTimeout = std::chrono::milliseconds(0);
    start(limits);
    auto user = connect(true);

    struct Case {
        const char* name;
        bool hello;
        const char* logged;
    };
    for (const Case& k : {Case{"silent socket", false, "no Hello within"}, Case{"no login", true, "no login within"}}) {
        SCOPED_TRACE(k.name);
        const int fd = rawConnect();
        if (k.hello) ASSERT_TRUE(sendRaw(fd, hello()));
        EXPECT_THAT(closingMessage(fd), HasSubstr("登录前超时"));
        ::close(fd);
        EXPECT_TRUE(eventually([&] { return logText().find(k.logged) != std::string::npos; }));
    }
    // It has been open longer than both time-outs.
    EXPECT_EQ(user->call("Login", {}).result, Value(1));
}

// Caught: 300 raw connections that never said Hello filled the host's 50 places for 10 seconds and
// a real clerk from that host was refused. Connections wait apart until their Hello, as many as
// the places, the oldest closed for a newer one; the clerk's Hello gives him a place.
TEST_F(TransportLimitsTest, SilentConnectionsCannotKeepAClerkOut) {
    TransportLimits limits;  // the defaults: 50 places a host
    start(limits);
    EXPECT_LE(limits.helloTimeout, std::chrono::seconds(2));
    constexpr int kSilent = 300;
    std::vector<int> silent;
    for (int i = 0; i < kSilent; ++i) silent.push_back(rawConnect());
    // Each one past the places closed an older one: the first 250 are closed once the last is in.
    const auto closedByServer = [](int fd) {
        char buffer[256];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n == 0) return true;
            if (n < 0) return false;  // the hang guard
        }
    };
    EXPECT_TRUE(closedByServer(silent[kSilent - limits.maxConnectionsPerHost - 1]));
    auto clerk = connect(true);
    EXPECT_EQ(clerk->call("Login", {}).result, Value(1));
    EXPECT_TRUE(eventually([&] { return server->connectionCount() <= std::size_t(limits.maxConnectionsPerHost) + 1; }));
    for (int fd : silent) ::close(fd);
}

TEST_F(TransportLimitsTest, IdleConnectionIsClosedAndTheClientToldWhy) {
    TransportLimits limits;
    limits.idleTimeout = std::chrono::milliseconds(100);
    start(limits);
    auto user = connect(true);
    ASSERT_TRUE(eventually([&] { return server->connectionCount() == 0; }));
    try {
        user->call("Login", {});
        ADD_FAILURE() << "the idle connection still served";
    } catch (const RemoteRefused& e) {
        EXPECT_THAT(e.what(), HasSubstr("空闲"));
    } catch (const wire::RemoteError& e) {
        ADD_FAILURE() << "the client lost the server's reason: " << e.what();
    }
}

TEST(TransportLimitsIniTest, LimitsComeFromTheTransportSection) {
    const auto dir = std::filesystem::temp_directory_path() / ("qz-limits-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto ini = dir / "QzServer.ini";
    EXPECT_EQ(readTransportLimits(ini).maxConnections, TransportLimits{}.maxConnections);
    {
        std::ofstream out(ini);
        out << "[Transport]\r\nLoginFrameKB=8\r\nFrameKB=128\r\nMaxConnections=3\r\nLoginTimeoutSec=7\r\n"
               "IdleTimeoutMin=0\r\n";
    }
    const TransportLimits l = readTransportLimits(ini);
    EXPECT_EQ(l.loginFrameBytes, 8u * 1024);
    EXPECT_EQ(l.frameBytes, 128u * 1024);
    EXPECT_EQ(l.maxConnections, 3);
    EXPECT_EQ(l.loginTimeout, std::chrono::seconds(7));
    EXPECT_EQ(l.idleTimeout.count(), 0);
    EXPECT_EQ(l.maxConnectionsPerHost, TransportLimits{}.maxConnectionsPerHost);
    std::filesystem::remove_all(dir);
}

TEST(TransportLimitsIniTest, OpenFileLimitIsRaisedToTheHardMaximum) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(TransportServer::raiseOpenFileLimit(), limit.rlim_max);
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
}

}  // namespace
}  // namespace qz::server

namespace qz::server {
namespace {

// A stranger that sends requests but never reads the answers must still be closed at the login
// time-out: otherwise the server's send waits for ever and the connection keeps its thread and
// its place under the connection limit.
TEST_F(TransportLimitsTest, StrangerWhoNeverReadsIsClosedAtTheLoginTimeOut) {
    TransportLimits limits;
    limits.loginTimeout = std::chrono::milliseconds(300);
    limits.idleTimeout = std::chrono::milliseconds(0);
    start(limits);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int small = 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(server->port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_TRUE(sendRaw(fd, hello()));
    std::string burst;
    for (int i = 0; i < 200; ++i) burst += callFrame("GetServerDate");
    // Sends until the server stops taking requests (it is stuck sending answers nobody reads).
    int refusedInARow = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (refusedInARow < 50 && std::chrono::steady_clock::now() < until) {
        const ssize_t n = ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;  // closed: what should happen
        refusedInARow = n < 0 ? refusedInARow + 1 : 0;
        if (n < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));  // more than six login time-outs
    EXPECT_EQ(server->connectionCount(), 0u) << "a connection that never logged in still holds its thread";
    ::close(fd);
}

}  // namespace
}  // namespace qz::server
