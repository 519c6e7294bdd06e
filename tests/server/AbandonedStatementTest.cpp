// What one client's long statement may cost the others. A statement ended with its connection: 60
// clients that each left after a second kept the server at 665 % CPU for two minutes. And on
// SQLite a long read kept every commit of the writers beside it in the write-ahead log (768 MB in
// 120 s under 8 writers), which no checkpoint could empty until it ended.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "ServerFixture.h"
#include "common/Wire.h"
#include "server/db/Database.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

constexpr auto kHangGuard = std::chrono::seconds(60);
// A count over four copies of 400 customers: 25.6 billion rows, far beyond any limit of the test.
constexpr const char* kEndless = "select count(*) as n from KH A, KH B, KH C, KH D";

// Waits until `done` holds; false when it never did.
bool eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kHangGuard;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class AbandonedStatementTest : public ServerFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        // A statement may run for an hour: only the client's leaving or the log can stop it.
        const std::string limits = "[Limits]\r\nStatementSeconds=3600\r\nReadLogHoldMB=0.25\r\n";
        if (GetParam() == 1) {
            QZ_REQUIRE_POSTGRES();
            serverIni_ = qz::testing::pgServerIni(qz::testing::newPgAccountSetForTest("qz_gone_")) + limits;
        } else {
            serverIni_ = limits;
        }
        ServerFixture::SetUp();
    }

    std::unique_ptr<wire::RemoteConnection> loginOnEngine() {
        auto c = connect();
        EXPECT_EQ(c->call("ConnectAct", {Value(GetParam()), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
        EXPECT_GT(c->call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        return c;
    }

    // 400 customers.
    void fillCustomers(wire::RemoteConnection& c) {
        exec(c, "delete from KH");
        for (int i = 1; i <= 25; ++i) exec(c, "insert into KH(ID,BH,MC) values (" + std::to_string(i) + ",'K','客户')");
        for (int n = 25; n < 400; n *= 2) exec(c, "insert into KH(ID,BH,MC) select ID + " + std::to_string(n) + ", BH, MC from KH");
    }

    // A client that logs in by hand and leaves in the middle of its request.
    int rawLogin() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(app_->port());
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        timeval guard{std::chrono::duration_cast<std::chrono::seconds>(kHangGuard).count(), 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        send(fd, wire::encodeFrame(wire::MessageType::Hello, 1, wire::encode(wire::HelloRequest{"XeuS.datas"})));
        send(fd, callFrame(2, "ConnectAct", {Value(GetParam()), Value(""), Value("001"), Value(""), Value("")}));
        send(fd, callFrame(3, "Login", {Value("sys"), Value("")}));
        wire::FrameReader reader;
        for (std::uint32_t answered = 0; answered < 3;) {
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ADD_FAILURE() << "the server closed the login";
                break;
            }
            reader.feed(buffer, std::size_t(n));
            while (auto f = reader.pop()) answered = std::max(answered, f->requestId);
        }
        return fd;
    }
    static void send(int fd, const std::string& bytes) {
        EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    static std::string callFrame(std::uint32_t id, const std::string& method, std::vector<Value> args) {
        return wire::encodeFrame(wire::MessageType::Call, id, wire::encode(wire::CallRequest{method, std::move(args)}));
    }
};

std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

// A client that leaves while its statement runs takes the statement with it: the connection ends
// and the other clients are served.
TEST_P(AbandonedStatementTest, AStatementEndsWithItsConnection) {
    auto clerk = loginOnEngine();
    fillCustomers(*clerk);
    const int fd = rawLogin();
    send(fd, wire::encodeFrame(wire::MessageType::GetRecords, 4, wire::encode(wire::GetRecordsRequest{"pTmp", kEndless, {}, 1})));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the statement under way, or not: either way it ends
    ::close(fd);
    EXPECT_TRUE(eventually([&] { return app_->connectionCount() == 1; })) << app_->context().log().text();
    EXPECT_EQ(open(*clerk, "pTmp", "select count(*) as n from KH").rows.at(0).at(0).asInteger(), 400);
}

// A read that would keep more than ReadLogHoldMB of the writers' commits in the log is stopped
// with a message that says why; the writers go on, and the log can be emptied again.
TEST_P(AbandonedStatementTest, AReadHoldingTheLogUnderWritersIsStopped) {
    if (GetParam() != 0) GTEST_SKIP() << "PostgreSQL keeps no write-ahead log for its readers";
    auto reader = loginOnEngine();
    auto writer = loginOnEngine();
    fillCustomers(*writer);
    std::atomic<bool> done{false};
    std::string failure;
    std::thread read([&] {
        failure = errorOf([&] { open(*reader, "pTmp", kEndless); });
        done = true;
    });
    int commits = 0;
    for (; !done; ++commits)
        exec(*writer, "update KH set BZ='" + std::to_string(commits) + "' where ID Mod 20 = " + std::to_string(commits % 20));
    read.join();
    EXPECT_EQ(failure, db::kReadHeldLog);
    EXPECT_GT(commits, 0);
    exec(*writer, "update KH set BZ='after' where ID=1");
    EXPECT_EQ(open(*reader, "pTmp", "select BZ from KH where ID=1").rows.at(0).at(0).asText(), "after");
}

INSTANTIATE_TEST_SUITE_P(Engines, AbandonedStatementTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing
