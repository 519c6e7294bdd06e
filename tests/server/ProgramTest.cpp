// The built qzserver, started as a process. Each test runs its own copy of the executable from a
// folder of its own, so that "one copy per executable" ends only the copies the test started.
#include "common/IniFile.h"
#include "common/RemoteConnection.h"
#include "server/Registration.h"
#include "server/SingleInstance.h"
#include "server/db/PgLink.h"
#include "support/PostgresAccountSet.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qz::server {
namespace {

namespace fs = std::filesystem;

// Bound on waiting for something that must happen, so that a fault fails instead of hanging.
constexpr auto kHangGuard = std::chrono::seconds(60);

// Binds a loopback socket to port 0 (a{} leaves sin_port zero), so the kernel picks a free port,
// which getsockname reads back. The socket is closed before returning, so the port is only likely
// to be free when the server binds it; it is not held.
std::uint16_t freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Reads the whole file as bytes. When the file is missing, nothing is inserted and the result is
// an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets a fresh temporary folder holding its own copy of the server executable and a data
// path inside it. Every forked process is recorded in started, so TearDown can end and reap
// whatever is left.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so after this call pattern holds the name
        // of the folder it made; a null return means no folder was made and the test stops.
        std::string pattern = (fs::path(::testing::TempDir()) / "qzserver-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        exe = dir / "qzserver";
        // The executable is copied in, so each test's process runs from a path no other test uses.
        fs::copy_file(QZ_SERVER_EXE, exe);
        // Only a path here: the folder and its databases are created by the server, as the first
        // test checks.
        data = dir / "data";
    }
    void TearDown() override {
        // waitpid with WNOHANG returns 0 only for a child that is still running; only those are
        // killed and then reaped. A child that has already ended is reaped by the WNOHANG call
        // itself, and one already reaped gives -1 and is skipped.
        for (pid_t pid : started) {
            if (::waitpid(pid, nullptr, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Starts the copy with the arguments; its standard error goes to err<N>.txt.
    pid_t start(std::vector<std::string> args) {
        // The file's number is the count of earlier starts, so errorOutput(0) is the first start's
        // output, and in the switches test errorOutput(3) is the fourth's (first, /REGSERVER,
        // -unregserver, second).
        const fs::path err = dir / ("err" + std::to_string(started.size()) + ".txt");
        // argv[0] is the copy's path. The other entries point into args, which stays alive until
        // execv because it is this function's own parameter.
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // In the child, standard output and standard error both go to the err file before
            // exec. Exit code 127 marks an execv that failed.
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execv(exe.c_str(), argv.data());
            ::_exit(127);
        }
        // Recorded only in the parent, so the pid's position matches its err file number.
        started.push_back(pid);
        return pid;
    }

    pid_t startHeadless(std::uint16_t port) {
        return start({"--headless", "--port", std::to_string(port), "--data", data.string()});
    }

    std::string errorOutput(std::size_t index) { return readFile(dir / ("err" + std::to_string(index) + ".txt")); }

    // The exit code, or -1 for a process that ended by a signal or did not end in time.
    static int exitCode(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // A normal exit returns its status; a death by signal returns -1, so a SIGKILLed server
        // can never pass an EXPECT_EQ against 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // True while the child has not ended. When it has ended, this call reaps it.
    static bool running(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

    // Connects and asks for the server's date; false when the process ended first.
    static bool serving(pid_t pid, std::uint16_t port) {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (std::chrono::steady_clock::now() < deadline && running(pid)) {
            try {
                wire::RemoteConnection c;
                c.setPort(port);
                c.open();
                return !c.call("GetServerDate", {}).result.isNull();
            } catch (const wire::RemoteError&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return false;
    }

    fs::path dir, exe, data;
    // Pids in start order; TearDown walks this list.
    std::vector<pid_t> started;
};

TEST_F(ProgramTest, HeadlessServerPreparesDataServesAndStopsOnSigterm) {
    const std::uint16_t port = freePort();
    const pid_t server = startHeadless(port);
    // Waits until the server answers before looking at the data folder, because the databases are
    // made before it serves.
    ASSERT_TRUE(serving(server, port)) << errorOutput(0);

    EXPECT_TRUE(fs::exists(data / "QzSys.mdb"));
    EXPECT_TRUE(fs::exists(data / "QzData.mdb"));
    wire::RemoteConnection c;
    c.setPort(port);
    c.open();
    // On a new account list the query returns the table's columns but no rows.
    const wire::DataPacket accounts = c.getRecords({"dspAccounts", "", {}, -1});
    EXPECT_FALSE(accounts.columns.empty());
    EXPECT_TRUE(accounts.rows.empty());

    // SIGTERM while c is still connected: the server must exit with 0 and close c, so the next
    // call on c throws.
    ASSERT_EQ(::kill(server, SIGTERM), 0);
    EXPECT_EQ(exitCode(server), 0) << "ends cleanly with a connection open";
    EXPECT_THROW(c.call("GetServerDate", {}), wire::RemoteError) << "the connection was closed";

    const std::string err = errorOutput(0);
    EXPECT_NE(err.find("created " + (data / "QzSys.mdb").string()), std::string::npos) << err;
    EXPECT_NE(err.find("Act_QZSys"), std::string::npos) << "the log goes to standard error:\n" << err;
    // The headless start also registers: registrationFile for the test folder must hold the class
    // id.
    IniFile reg(registrationFile(dir));
    EXPECT_EQ(reg.readString("XeuS.datas", "ClassID", ""), "{7EC66AE4-5977-11D4-927E-0000210072AB}");
}

// Started for clients (/AUTOMATION), the server ends when its last client has gone: while one of
// two clients is left it serves on. It used to run on with no client at all.
TEST_F(ProgramTest, AServerStartedForClientsEndsWithItsLastClient) {
    const std::uint16_t port = freePort();
    // /AUTOMATION is passed after the usual headless flags.
    const pid_t server = start({"--headless", "--port", std::to_string(port), "--data", data.string(), "/AUTOMATION"});
    // Like serving, but keeps the connection it opened, so the test controls when each client
    // leaves by resetting its pointer; null when the server ended or kHangGuard passed.
    auto connect = [&]() -> std::unique_ptr<wire::RemoteConnection> {
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (std::chrono::steady_clock::now() < deadline && running(server)) {
            try {
                auto c = std::make_unique<wire::RemoteConnection>();
                c->setPort(port);
                c->open();
                c->call("GetServerDate", {});
                return c;
            } catch (const wire::RemoteError&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return nullptr;
    };
    auto first = connect();
    ASSERT_TRUE(first) << errorOutput(0);
    auto second = connect();
    ASSERT_TRUE(second);
    first.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server takes the first one's leaving
    // The remaining client still gets answers after the other one left.
    EXPECT_FALSE(second->call("GetServerDate", {}).result.isNull()) << "one client left: the server serves on";
    EXPECT_TRUE(running(server));
    // Dropping the last connection should make the server exit with 0 within kHangGuard and log
    // that the last client has gone.
    second.reset();
    EXPECT_EQ(exitCode(server), 0) << "the last client gone, the server ends\n" << errorOutput(0);
    EXPECT_NE(errorOutput(0).find("the last client has gone"), std::string::npos) << errorOutput(0);
}

// 新建帐套 on the database server, the server killed (kill -9) while it fills the new set: the
// database it left refused that number for good ("数据库服务器上已有数据库"). The next attempt, by
// the server started again, makes the set.
TEST_F(ProgramTest, AServerKilledWhileMakingASetLeavesNothingThatBlocksItsNumber) {
    QZ_REQUIRE_POSTGRES();
    // The process id makes the link, and so the database names, distinct between concurrent test
    // runs.
    const std::string link = "qzkilled" + std::to_string(::getpid());
    // Points the server at the database server, through an ini file in the test folder.
    std::ofstream(dir / "QzServer.ini") << qz::testing::pgServerIni(qz::testing::pgParts(link));
    // The set numbered 101 is expected to get the database link_101.
    const std::string database = link + "_101";
    // Connects to set 001 and logs in as SYS. ConnectAct must return 0 and Login a positive value,
    // checked as non-fatal expectations inside the lambda.
    const auto admin = [&](std::uint16_t port, const std::string& password) {
        auto c = std::make_unique<wire::RemoteConnection>();
        c->setPort(port);
        c->open();
        EXPECT_EQ(c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
        EXPECT_GT(c->call("Login", {Value("SYS"), Value(password)}).result.asInteger(), 0);
        return c;
    };

    const std::uint16_t port = freePort();
    const pid_t server = startHeadless(port);
    ASSERT_TRUE(serving(server, port)) << errorOutput(0);
    // Lays out set 001 as a folder holding a copy of the new QzData.mdb, which admin connects to.
    fs::create_directories(data / "001");
    fs::copy_file(data / "QzData.mdb", data / "001" / "QzData.mdb");
    auto sys = admin(port, "");
    // The password becomes pw, so the restarted server's login with pw also shows that the change
    // outlived the kill.
    ASSERT_EQ(sys->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
    // CreateAccountSet blocks until the server answers or dies, so it runs on its own thread while
    // this one watches the database server.
    std::thread making([&] {
        try {
            sys->call("CreateAccountSet", {Value("101"), Value("远程帐套"), Value(""), Value(1)});
        } catch (const wire::RemoteError&) {
            // the server is killed under the call
        }
    });
    // Killed once the set's database is there on the database server, being filled.
    bool seen = false;
    // Polls every 5 ms. rfind(database, 0) == 0 is a prefix test, so a name such as database +
    // "_making" also counts as seen.
    for (const auto deadline = std::chrono::steady_clock::now() + kHangGuard; !seen && std::chrono::steady_clock::now() < deadline;) {
        const auto names = db::ListPgDatabases(qz::testing::pgParts("postgres"), 10);
        seen = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(database, 0) == 0; });
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // SIGKILL gives the server no chance to clean up. After reaping it, the thread's call fails
    // with RemoteError and join returns.
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    ::waitpid(server, nullptr, 0);
    making.join();
    ASSERT_TRUE(seen) << "the set's database was made";

    const std::uint16_t again = freePort();
    // A second start on a fresh port; its output is errorOutput(1).
    const pid_t restarted = startHeadless(again);
    ASSERT_TRUE(serving(restarted, again)) << errorOutput(1);
    auto sys2 = admin(again, "pw");
    std::string error;
    try {
        // Either the call returns 1, or it throws; a throw passes only if its message lacks the
        // "已有数据库" text.
        EXPECT_EQ(sys2->call("CreateAccountSet", {Value("101"), Value("远程帐套"), Value(""), Value(1)}).result.asInteger(), 1);
    } catch (const wire::RemoteError& e) {
        error = e.what();
    }
    EXPECT_EQ(error.find("已有数据库"), std::string::npos) << error;
    // Made now, or made whole by the first attempt before the kill: the set opens and takes rows.
    wire::RemoteConnection clerk;
    clerk.setPort(again);
    clerk.open();
    // A plain client opening set 101 and logging in as sys with an empty password shows that the
    // set exists, whichever attempt made it.
    ASSERT_EQ(clerk.call("ConnectAct", {Value(0), Value(""), Value("101"), Value(""), Value("")}).result.asInteger(), 0);
    ASSERT_GT(clerk.call("Login", {Value("sys"), Value("")}).result.asInteger(), 0) << errorOutput(1);
    clerk.execute({"pTmp", "insert into GYS(ID,BH,MC) values (1,'G','甲')", {}});
    const auto names = db::ListPgDatabases(qz::testing::pgParts("postgres"), 10);
    // No database named database + "_making" may be left on the database server.
    EXPECT_EQ(std::count(names.begin(), names.end(), database + "_making"), 0);
}

TEST_F(ProgramTest, SwitchesRegisterAndASecondStartEndsTheFirstCopy) {
    const std::uint16_t firstPort = freePort();
    const pid_t first = startHeadless(firstPort);
    ASSERT_TRUE(serving(first, firstPort)) << errorOutput(0);

    const fs::path regFile = registrationFile(dir);
    // Removed first, so the /REGSERVER start alone must write every mark below.
    fs::remove(regFile);
    EXPECT_EQ(exitCode(start({"/REGSERVER"})), 0);
    IniFile reg(regFile);
    struct Mark {
        const char* progId;
        const char* key;
        const char* value;
    };
    // Each of the two prog ids needs its class id plus Sockets and Web set to "1".
    const Mark marks[] = {
        {"XeuS.datas", "ClassID", "{7EC66AE4-5977-11D4-927E-0000210072AB}"},
        {"XeuS.DatasBb", "ClassID", "{129E7A02-80EC-11D4-927E-0000210072AB}"},
        {"XeuS.datas", "Sockets", "1"},
        {"XeuS.datas", "Web", "1"},
        {"XeuS.DatasBb", "Sockets", "1"},
        {"XeuS.DatasBb", "Web", "1"},
    };
    for (const Mark& m : marks) EXPECT_EQ(reg.readString(m.progId, m.key, ""), m.value) << m.progId << " " << m.key;
    // -unregserver must remove the whole file, and neither switch start may end the running
    // headless copy.
    EXPECT_EQ(exitCode(start({"-unregserver"})), 0);
    EXPECT_FALSE(fs::exists(regFile));
    EXPECT_TRUE(running(first)) << "the switches end no copy";

    const std::uint16_t secondPort = freePort();
    // A second headless start from the same executable copy must make the first exit with 0 and
    // log the first's pid.
    const pid_t second = startHeadless(secondPort);
    EXPECT_EQ(exitCode(first), 0) << "the first copy was asked to stop";
    ASSERT_TRUE(serving(second, secondPort)) << errorOutput(3);
    EXPECT_NE(errorOutput(3).find("ended the copy with process id " + std::to_string(first)), std::string::npos);

    ASSERT_EQ(::kill(second, SIGTERM), 0);
    EXPECT_EQ(exitCode(second), 0);
}

// Only executables directly in /usr/bin or /usr/local/bin count as being in a system folder;
// subfolders and lookalike paths under other roots do not.
TEST(SystemFolder, CopiesThereEndNoOtherCopy) {
    struct Case {
        const char* executable;
        bool system;
    };
    const Case cases[] = {
        {"/usr/bin/qzserver", true},
        {"/usr/local/bin/qzserver", true},
        {"/usr/bin/qz/qzserver", false},
        {"/opt/qz/bin/qzserver", false},
        {"/home/u/usr/bin/qzserver", false},
    };
    for (const Case& c : cases) EXPECT_EQ(runsFromSystemFolder(c.executable), c.system) << c.executable;
    // For a path in a system folder, endOtherCopies returns an empty result.
    EXPECT_TRUE(endOtherCopies("/usr/bin/qzserver").empty());
}

}  // namespace
}  // namespace qz::server
