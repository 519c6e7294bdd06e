// A server in process on a free port with a temporary data folder holding account set "001".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/ReleaseSignature.h"
#include "common/RemoteConnection.h"
#include "server/ServerApp.h"

namespace qz::server::testing {

// The release key of the tests' servers: the private half of the key built into the programs is
// nobody's here.
inline const ReleaseKeyPair& testReleaseKey() {
    static const ReleaseKeyPair key = GenerateReleaseKey();
    return key;
}

// A client release signed with the tests' key, packed as the upload sends it.
inline Blob signedRelease(const std::string& product, const std::string& version, const std::string& program) {
    return Blob{PackRelease(program, SignRelease(testReleaseKey().privatePem, product, version, program))};
}

// The message of what `fn` throws; empty when it throws nothing.
inline std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("qzserver-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        if (const std::string ini = serverIni_.empty() ? serverIni() : serverIni_; !ini.empty())
            std::ofstream(root_ / "QzServer.ini") << ini;
        app_ = std::make_unique<ServerApp>(options());
        app_->prepareDataDir();
        addAccountSet("001");
        ASSERT_TRUE(app_->start());
    }

    ServerOptions options() {
        ServerOptions o;
        o.serverDir = root_;
        o.dataDir = root_ / "data";
        o.listen = "127.0.0.1";
        o.port = 0;
        o.loginFailureDelayMs = 0;
        o.releasePublicKey = testReleaseKey().publicRaw;
        configure(o);
        return o;
    }

    // Options of a fixture that needs other settings.
    virtual void configure(ServerOptions&) {}

    // A folder with a copy of the template, as a set's number names it.
    std::filesystem::path addAccountSet(const std::string& accountNo) {
        const auto folder = root_ / "data" / accountNo;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(root_ / "data" / "QzData.mdb", folder / "QzData.mdb");
        return folder / "QzData.mdb";
    }

    // Ends the server, lets `between` change its files, and starts a new one on the same folder.
    template <class Fn>
    void restart(Fn&& between) {
        app_.reset();
        between();
        app_ = std::make_unique<ServerApp>(options());
        app_->prepareDataDir();
        ASSERT_TRUE(app_->start());
    }

    // The text of QzServer.ini beside the server, unless serverIni_ is set; none by default.
    virtual std::string serverIni() const { return {}; }

    void TearDown() override {
        app_.reset();
        std::filesystem::remove_all(root_);
    }

    std::unique_ptr<wire::RemoteConnection> connect(const std::string& progId = "XeuS.datas") {
        auto c = std::make_unique<wire::RemoteConnection>();
        c->setHost("127.0.0.1");
        c->setPort(app_->port());
        c->setServerName(progId);
        c->open();
        return c;
    }

    // Connected to an account set ("001" unless named) and logged in as SYS.
    std::unique_ptr<wire::RemoteConnection> login(const std::string& progId = "XeuS.datas",
                                                  const std::string& accountNo = "001") {
        auto c = connect(progId);
        EXPECT_EQ(c->call("ConnectAct", {Value(0), Value(""), Value(accountNo), Value(""), Value("")}).result.asInteger(), 0);
        EXPECT_GT(c->call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        return c;
    }

    static wire::DataPacket open(wire::RemoteConnection& c, const std::string& provider, const std::string& sql = "",
                                 int packet = -1) {
        wire::GetRecordsRequest r;
        r.provider = provider;
        r.commandText = sql;
        r.packetRecords = packet;
        return c.getRecords(r);
    }

    static std::int64_t exec(wire::RemoteConnection& c, const std::string& sql, const std::string& provider = "pTmp") {
        wire::ExecuteRequest r;
        r.provider = provider;
        r.commandText = sql;
        return c.execute(r);
    }

    std::string serverIni_;  // QzServer.ini beside the server, when set before SetUp
    std::filesystem::path root_;
    std::unique_ptr<ServerApp> app_;
};

// The index of a column of a packet, ignoring case; -1 when absent.
inline int columnIndex(const wire::DataPacket& p, const std::string& name) {
    for (std::size_t i = 0; i < p.columns.size(); ++i) {
        const auto& n = p.columns[i].name;
        if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return int(i);
    }
    return -1;
}

}  // namespace qz::server::testing
