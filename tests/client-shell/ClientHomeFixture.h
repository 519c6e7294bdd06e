// A server in process and a client folder beside it whose SysConfig.ini points at that server.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "server/ServerFixture.h"
#include "support/TestApplication.h"

namespace qz::testing {

class ClientHomeFixture : public server::testing::ServerFixture {
protected:
    void SetUp() override {
        ensureApplication();
        ServerFixture::SetUp();
        home_ = root_ / "client";
        std::filesystem::create_directories(home_);
        writeConfig(app_->port());
    }

    // SYS of a set of his own ("000", not listed) who has the password "pw": sets are created and
    // releases uploaded only by an administrator with a password, while the listed sets' SYS keep none.
    std::unique_ptr<wire::RemoteConnection> administratorWithPassword() {
        addAccountSet("000");
        auto admin = login("XeuS.datas", "000");
        EXPECT_EQ(admin->call("SetPassword", {Value("SYS"), Value(""), Value("pw")}).result.asInteger(), 1);
        return admin;
    }

    // [login] with the server's host and the port, then the lines of `more`.
    void writeConfig(int port, const std::string& more = "") {
        std::ofstream(home_ / "SysConfig.ini", std::ios::binary)
            << "[login]\r\nhostname=127.0.0.1\r\nport=" << port << "\r\n" << more;
    }

    std::filesystem::path home_;
};

}  // namespace qz::testing
