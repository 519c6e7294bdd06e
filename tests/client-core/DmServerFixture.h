// TData over a server in process, logged in as SYS on account set "001"; the client's folder is
// a temporary one whose SysConfig.ini names the server's port.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "client/core/Dm.h"
#include "server/ServerFixture.h"

namespace qz::client::testing {

class DmServer : public server::testing::ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        home_ = root_ / "client";
        std::filesystem::create_directories(home_);
        std::ofstream(home_ / "SysConfig.ini") << "[login]\r\nport=" << app_->port() << "\r\n";
        data_ = std::make_unique<TData>(home_);
        logIn(data_->cn, databaseType_);
    }

    void TearDown() override {
        data_.reset();
        ServerFixture::TearDown();
    }

    // databaseType: 0 the set's SQLite file, 1 the PostgreSQL database QzServer.ini names.
    static void logIn(wire::RemoteConnection& c, int databaseType = 0) {
        c.open();
        ASSERT_EQ(c.call("ConnectAct", {Value(databaseType), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
        ASSERT_GT(c.call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
    }

    ClientDataSet& ds(const char* name) { return data_->dataSet(QString::fromUtf8(name)); }

    std::filesystem::path home_;
    std::unique_ptr<TData> data_;
    int databaseType_ = 0;  // set before SetUp: the engine the client works on
};

}  // namespace qz::client::testing
