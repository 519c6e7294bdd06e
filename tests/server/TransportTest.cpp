/*
 * Tests TransportServer end to end, using RemoteConnection clients and, for bytes a client would
 * never send, plain sockets. The server's factory records every ProgID it is asked for and creates
 * a FakeObject only for two accepted names; for any other name it returns nullptr. Each FakeObject
 * copies the request it receives into Shared, guarded by Shared's mutex, and answers with the
 * fixed samples from WireSamples. Its call method can also throw, report which object answered, or
 * wait for a call from another connection. Tests read what the objects saw through seen(), and
 * read the server's log lines through logText() and lastLogLine().
 */
#include "server/TransportServer.h"

#include "common/RemoteConnection.h"
#include "common/Wire.h"
#include "tests/common/WireSamples.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qz::server {
namespace {

using ::testing::HasSubstr;
using wire::RemoteConnection;
using wire::RemoteError;

// The row count execute returns, which the client must receive unchanged.
constexpr std::int64_t kRowsAffected = 12345;
// Bound on how long a test waits for something that must happen, so that a fault fails the
// test instead of hanging it.
constexpr auto kHangGuard = std::chrono::seconds(60);

// A 5 MiB blob followed by a null value. It is the fetchBlobs reply and also an extra execute
// parameter, so a large payload crosses the wire in both directions.
std::vector<Value> bigBlobValues() { return {Value(Blob{test::binaryBytes(5 * 1024 * 1024)}), Value()}; }

// What the fake objects of all connections saw.
struct Shared {
    // Guards every field below; the server runs each connection's object on its own thread.
    std::mutex mutex;
    std::condition_variable changed;
    // `created` counts every object ever made and gives each its serial, while `alive` drops in
    // the destructor. A test that checks both can tell an object that was never made from one that
    // was made and then freed.
    int created = 0;
    int alive = 0;
    // Never reset, because a fresh fixture, and so a fresh Shared, is built for each test.
    int atRendezvous = 0;
    std::vector<std::string> progIds;
    wire::GetRecordsRequest getRecords;
    wire::FetchNextRequest fetchNext;
    std::uint32_t closedCursor = 0;
    wire::ExecuteRequest execute;
    wire::ApplyRequest apply;
    wire::CallRequest call;
    wire::BatchRequest batch;
    wire::FetchBlobsRequest fetchBlobs;
};

class FakeObject : public ServerObject {
public:
    // The serial is the value of `created` after the increment: the first object gets 1, the
    // second 2. "Serial" thus identifies which object answered.
    explicit FakeObject(Shared& shared) : s_(shared) {
        std::lock_guard lock(s_.mutex);
        serial_ = ++s_.created;
        ++s_.alive;
    }
    bool loggedIn() const override { return true; }  // frames of any size, no login time-out
    ~FakeObject() override {
        std::lock_guard lock(s_.mutex);
        --s_.alive;
    }

    wire::DataPacket getRecords(const wire::GetRecordsRequest& r) override {
        record(&Shared::getRecords, r);
        wire::DataPacket p = test::samplePacket();
        // The failure test asks for this provider to check that an encoding failure on the server
        // becomes a RemoteError and leaves the connection open.
        if (r.provider == "RaggedPacket") p.rows[0].pop_back();  // cannot be encoded
        return p;
    }
    wire::DataPacket fetchNext(std::uint32_t cursorId, std::int32_t count) override {
        record(&Shared::fetchNext, wire::FetchNextRequest{cursorId, count});
        return wire::DataPacket{test::everyColumnKind(), {}, 0, true, false};
    }
    void closeCursor(std::uint32_t cursorId) override { record(&Shared::closedCursor, cursorId); }
    std::int64_t execute(const wire::ExecuteRequest& r) override {
        record(&Shared::execute, r);
        return kRowsAffected;
    }
    wire::ApplyResult applyUpdates(const wire::ApplyRequest& r) override {
        record(&Shared::apply, r);
        return test::sampleApplyResult();
    }
    wire::CallResult call(const wire::CallRequest& r) override {
        record(&Shared::call, r);
        // "Fail" throws std::runtime_error carrying its first argument, which the client must see
        // word for word; "FailOddly" throws an int, which does not derive from std::exception.
        if (r.method == "Fail") throw std::runtime_error(r.args.at(0).asText());
        if (r.method == "FailOddly") throw 42;
        if (r.method == "Serial") return {Value(serial_), {}};
        if (r.method == "Rendezvous") return {Value(rendezvous()), {}};
        return test::sampleCallResult();
    }
    wire::BatchResult executeBatch(const wire::BatchRequest& r) override {
        record(&Shared::batch, r);
        return test::sampleBatchResult();
    }
    std::vector<Value> fetchBlobs(const wire::FetchBlobsRequest& r) override {
        record(&Shared::fetchBlobs, r);
        return bigBlobValues();
    }

private:
    // Overwrites the named Shared field with a copy of the request, so only the last request of
    // each kind is kept.
    template <class T>
    void record(T Shared::*field, const T& value) {
        std::lock_guard lock(s_.mutex);
        s_.*field = value;
    }

    // Returns only when a call of another connection is waiting here too.
    bool rendezvous() {
        // Each caller increments the count and wakes the others. wait_for returns true once two
        // calls have arrived, or false after kHangGuard; if connections were served one at a time,
        // the first caller would time out and return false.
        std::unique_lock lock(s_.mutex);
        ++s_.atRendezvous;
        s_.changed.notify_all();
        return s_.changed.wait_for(lock, kHangGuard, [&] { return s_.atRendezvous >= 2; });
    }

    Shared& s_;
    int serial_ = 0;
};

class TransportTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which server.port() then reports.
    void SetUp() override { ASSERT_TRUE(server.listen("127.0.0.1", 0)) << logText(); }

    std::unique_ptr<RemoteConnection> connect(const std::string& progId = "XeuS.datas") {
        auto c = std::make_unique<RemoteConnection>();
        c->setPort(server.port());
        c->setServerName(progId);
        c->open();
        return c;
    }

    // Returns a copy taken under the mutex, because server threads may write the field at the same
    // time.
    template <class T>
    T seen(T Shared::*field) {
        std::lock_guard lock(shared.mutex);
        return shared.*field;
    }

    std::string logText() {
        std::lock_guard lock(logMutex);
        std::string all;
        for (const std::string& l : log) all += l + "\n";
        return all;
    }
    std::string lastLogLine() {
        std::lock_guard lock(logMutex);
        return log.empty() ? std::string() : log.back();
    }

    // A plain socket to the server, for bytes RemoteConnection would never send.
    int rawConnect() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(server.port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // Sets a receive time-out of kHangGuard, so recv in closedByServer fails instead of
        // blocking forever when the server keeps the socket open.
        timeval guard{std::chrono::duration_cast<std::chrono::seconds>(kHangGuard).count(), 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        return fd;
    }
    static void sendRaw(int fd, const std::string& bytes) {
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Reads until the server closes the socket; false when it stays open.
    static bool closedByServer(int fd, std::string* received = nullptr) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET)) return true;
            if (n < 0) return false;
            if (received) received->append(buffer, static_cast<std::size_t>(n));
        }
    }

    static std::string helloFrame(const std::string& progId) {
        return wire::encodeFrame(wire::MessageType::Hello, 1, wire::encode(wire::HelloRequest{progId}));
    }

    // These members are declared before `server`, so the server is destroyed first, while the
    // callbacks it holds can still reach them.
    Shared shared;
    std::mutex logMutex;
    std::vector<std::string> log;
    TransportServer server{[this](std::string_view progId, const PeerInfo&) -> std::unique_ptr<ServerObject> {
                               {
                                   std::lock_guard lock(shared.mutex);
                                   shared.progIds.emplace_back(progId);
                               }
                               // The ProgID is recorded before this check, so a refused name is
                               // still logged in `progIds`. Returning nullptr is how the factory
                               // refuses a name.
                               if (progId != "XeuS.datas" && progId != "XeuS.DatasBb") return nullptr;
                               return std::make_unique<FakeObject>(shared);
                           },
                           [this](const std::string& line) {
                               std::lock_guard lock(logMutex);
                               log.push_back(line);
                           }};
};

// For each kind of request, the client must get back exactly what the fake returned, and the fake
// must have seen exactly what the client sent.
TEST_F(TransportTest, EveryRequestRoundTrips) {
    auto c = connect();

    EXPECT_EQ(c->getRecords(test::sampleGetRecords()), test::samplePacket());
    EXPECT_EQ(seen(&Shared::getRecords), test::sampleGetRecords());

    const wire::DataPacket next = c->fetchNext(77, 10);
    EXPECT_TRUE(next.rows.empty());
    EXPECT_EQ(next.columns, test::everyColumnKind());
    EXPECT_EQ(seen(&Shared::fetchNext), (wire::FetchNextRequest{77, 10}));

    c->closeCursor(78);
    EXPECT_EQ(seen(&Shared::closedCursor), 78u);

    wire::ExecuteRequest execute = test::sampleExecute();
    // Adds the 5 MiB blob so that a large parameter also has to arrive intact.
    execute.params.push_back(bigBlobValues()[0]);
    EXPECT_EQ(c->execute(execute), kRowsAffected);
    EXPECT_EQ(seen(&Shared::execute), execute);

    const wire::ApplyResult applied = c->applyUpdates(test::sampleApply());
    EXPECT_EQ(applied, test::sampleApplyResult());
    EXPECT_EQ(seen(&Shared::apply), test::sampleApply());

    const wire::CallRequest call = test::sampleCall();
    EXPECT_EQ(c->call(call.method, call.args), test::sampleCallResult());
    EXPECT_EQ(seen(&Shared::call), call);

    EXPECT_EQ(c->executeBatch(test::sampleBatch()), test::sampleBatchResult());
    EXPECT_EQ(seen(&Shared::batch), test::sampleBatch());

    EXPECT_EQ(c->fetchBlobs(test::sampleFetchBlobs()), bigBlobValues());
    EXPECT_EQ(seen(&Shared::fetchBlobs), test::sampleFetchBlobs());

    // One connection sent one Hello and got one object.
    EXPECT_EQ(seen(&Shared::progIds), std::vector<std::string>{"XeuS.datas"});
    EXPECT_EQ(seen(&Shared::created), 1);
}

// After each failure the client must still be connected, and "Serial" must return the first value,
// showing it is the same object. `created` staying at 1 confirms no new object was made.
TEST_F(TransportTest, FailureInTheObjectReachesTheClientAndTheConnectionStaysUsable) {
    auto c = connect();
    const Value serial = c->call("Serial", {}).result;

    struct Case {
        const char* name;
        std::function<void()> request;
        const char* message;  // exact text, or null when any message will do
    };
    const Case cases[] = {
        {"exception", [&] { c->call("Fail", {Value("记录已被他人修改")}); }, "记录已被他人修改"},
        {"non-standard exception", [&] { c->call("FailOddly", {}); }, nullptr},
        {"reply that cannot be encoded", [&] { c->getRecords({"RaggedPacket", "", {}, -1}); }, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        try {
            k.request();
            ADD_FAILURE() << "no RemoteError";
        } catch (const RemoteError& e) {
            if (k.message) {
                EXPECT_STREQ(e.what(), k.message);
            }
        }
        EXPECT_TRUE(c->connected());
        EXPECT_EQ(c->call("Serial", {}).result, serial);  // same connection, same object
    }
    EXPECT_EQ(seen(&Shared::created), 1);
}

// A RemoteConnection refused for an unknown ProgID gets an error naming both "ProgID" and that
// name. A raw socket then shows what is actually on the wire: one Error frame, then the server
// closing the socket.
TEST_F(TransportTest, UnknownProgIdIsRefused) {
    RemoteConnection c;
    c.setPort(server.port());
    c.setServerName("No.Such");
    try {
        c.open();
        ADD_FAILURE() << "open succeeded";
    } catch (const RemoteError& e) {
        EXPECT_THAT(e.what(), HasSubstr("ProgID"));
        EXPECT_THAT(e.what(), HasSubstr("No.Such"));
    }
    EXPECT_FALSE(c.connected());

    // The server answers with an Error and closes the connection.
    const int fd = rawConnect();
    sendRaw(fd, helloFrame("Other.Thing"));
    std::string received;
    EXPECT_TRUE(closedByServer(fd, &received));
    ::close(fd);
    wire::FrameReader reader;
    reader.feed(received.data(), received.size());
    const auto reply = reader.pop();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->type, wire::MessageType::Error);
    EXPECT_THAT(wire::decode<wire::ErrorReply>(reply->body).message, HasSubstr("Other.Thing"));
    EXPECT_THAT(lastLogLine(), HasSubstr("Other.Thing"));
    // The factory refused both names, so no object was ever made.
    EXPECT_EQ(seen(&Shared::created), 0);

    auto good = connect("XeuS.DatasBb");
    EXPECT_TRUE(good->connected());
}

// Different serials show each connection has its own object. The rendezvous can only succeed for
// both calls if the two objects are serving at the same moment.
TEST_F(TransportTest, TwoConnectionsHaveTwoObjectsThatRunInParallel) {
    auto a = connect();
    auto b = connect();
    const Value serialA = a->call("Serial", {}).result;
    const Value serialB = b->call("Serial", {}).result;
    EXPECT_NE(serialA, serialB);
    EXPECT_EQ(a->call("Serial", {}).result, serialA);

    // Each call waits at the rendezvous until the other one is there too: they can only both
    // succeed when the two objects serve at the same time.
    Value metA, metB;
    // Each thread writes its result into a local captured by reference, and reads happen only
    // after both threads are joined.
    std::thread ta([&] { metA = a->call("Rendezvous", {}).result; });
    std::thread tb([&] { metB = b->call("Rendezvous", {}).result; });
    ta.join();
    tb.join();
    EXPECT_EQ(metA, Value(true));
    EXPECT_EQ(metB, Value(true));
}

// Each malformed input must close only its own socket and leave a log line containing the expected
// text. The keeper connection must go on being served by the same object throughout.
TEST_F(TransportTest, BrokenFrameClosesOnlyItsConnection) {
    auto keeper = connect();
    const Value keeperSerial = keeper->call("Serial", {}).result;

    auto prefix = [](std::uint32_t n) {
        wire::Writer w;
        w.u32(n);
        return w.take();
    };
    const std::string call = wire::encodeFrame(wire::MessageType::Call, 2, wire::encode(test::sampleCall()));
    std::string wrongVersion = call;
    // The byte right after the length prefix holds the protocol version; changing it to the next
    // value makes the frame fail on its version.
    wrongVersion[wire::kLengthPrefixBytes] = static_cast<char>(wire::kProtocolVersion + 1);

    struct Case {
        const char* name;
        bool hello;        // say Hello first
        std::string bytes;
        bool halfClose;    // end the sending side after the bytes
        const char* logged;
    };
    const Case cases[] = {
        {"oversized length prefix", true, prefix(wire::kMaxFrameBytes + 1) + "abcd", false, "exceeds"},
        {"text instead of frames", false, "GET / HTTP/1.0\r\n\r\n", false, "refused frame"},
        {"wrong protocol version", true, wrongVersion, false, "version"},
        {"unknown message type", true, prefix(6) + std::string{wire::kProtocolVersion, 99, 0, 0, 0, 3}, false,
         "message type"},
        {"garbage body", true,
         wire::encodeFrame(wire::MessageType::Execute, 2, std::string("\xff\xff\xff\xff\x01", 5)), false,
         "malformed request"},
        {"truncated frame", true, call.substr(0, call.size() / 2), true, "truncated"},
        {"request before Hello", false, call, false, "before Hello"},
        {"second Hello", true, helloFrame("XeuS.datas"), false, "unexpected message"},
        {"reply sent as a request", true, wire::encodeFrame(wire::MessageType::Ok, 2, {}), false,
         "unexpected message"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int fd = rawConnect();
        sendRaw(fd, (k.hello ? helloFrame("XeuS.datas") : std::string()) + k.bytes);
        // Half-closing the socket makes the server reach end of stream in the middle of the frame,
        // instead of waiting for the rest of it.
        if (k.halfClose) ::shutdown(fd, SHUT_WR);
        EXPECT_TRUE(closedByServer(fd));
        ::close(fd);

        EXPECT_THAT(lastLogLine(), HasSubstr(k.logged));
        EXPECT_EQ(seen(&Shared::alive), 1);  // the broken connection's object is gone
        // Only the keeper's connection remains once the broken one is closed.
        EXPECT_EQ(server.connectionCount(), 1u);
        EXPECT_EQ(keeper->call("Serial", {}).result, keeperSerial);
    }
}

// stop() must close every open connection, destroy its object and stop listening. Afterwards a
// client's call fails, and reopening on the old port fails because nothing listens there.
TEST_F(TransportTest, StopClosesOpenConnectionsAndDestroysTheirObjects) {
    auto a = connect();
    auto b = connect();
    a->call("Serial", {});
    b->call("Serial", {});
    EXPECT_EQ(seen(&Shared::alive), 2);
    EXPECT_EQ(server.connectionCount(), 2u);
    const std::uint16_t port = server.port();

    server.stop();
    EXPECT_EQ(seen(&Shared::alive), 0);
    EXPECT_EQ(server.connectionCount(), 0u);
    // The server reports port 0 once it is no longer listening.
    EXPECT_EQ(server.port(), 0);

    EXPECT_THROW(a->call("Serial", {}), RemoteError);
    EXPECT_FALSE(a->connected());
    a->setPort(port);
    EXPECT_THROW(a->open(), RemoteError);  // nothing listens any more
    EXPECT_FALSE(a->connected());
}

}  // namespace
}  // namespace qz::server
