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

    // [login] with the server's host and the port, then the lines of `more`.
    void writeConfig(int port, const std::string& more = "") {
        std::ofstream(home_ / "SysConfig.ini", std::ios::binary)
            << "[login]\r\nhostname=127.0.0.1\r\nport=" << port << "\r\n" << more;
    }

    std::filesystem::path home_;
};

}  // namespace qz::testing
