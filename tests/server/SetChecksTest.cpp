// An account set's upgrade checks run once per server and set: connections opening the set at
// once wait for one run of them; a check that failed runs again; a set whose schema changed, or
// whose file was held exclusively (compacted, deleted, made anew), is checked again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/ServerContext.h"
#include "server/SetChecks.h"
#include "support/TempDir.h"

namespace qz::server {
namespace {

TEST(SetChecks, ConnectionsOpeningASetAtOnceRunItsChecksOnce) {
    SetChecks checks;
    std::atomic<int> runs{0}, passed{0};
    std::vector<std::thread> connections;
    for (int i = 0; i < 8; ++i)
        connections.emplace_back([&] {
            checks.once("001", [&] {
                ++runs;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the others arrive meanwhile
            });
            ++passed;
        });
    for (auto& c : connections) c.join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(passed, 8) << "every connection goes on once the checks passed";
    checks.once("002", [&] { ++runs; });
    EXPECT_EQ(runs, 2) << "another set is checked on its own";
}

TEST(SetChecks, AFailedCheckRunsAgainAndAForgottenSetIsCheckedAgain) {
    SetChecks checks;
    int runs = 0;
    EXPECT_THROW(checks.once("001|5", [&] {
        ++runs;
        throw std::runtime_error("locked");
    }),
                 std::runtime_error);
    checks.once("001|5", [&] { ++runs; });
    checks.once("001|5", [&] { ++runs; });
    EXPECT_EQ(runs, 2);
    checks.forget("0");
    checks.once("001|5", [&] { ++runs; });
    EXPECT_EQ(runs, 2) << "another set's name that starts the same forgets nothing";
    checks.forget("001");
    checks.once("001|5", [&] { ++runs; });
    EXPECT_EQ(runs, 3);
}

TEST(SetChecks, AChangedSchemaOrAnExclusiveRunChecksTheSetAgain) {
    qz::testing::TempDir dir("qzsetchecks");
    const auto file = dir.path() / "QzData.mdb";
    std::ofstream(file) << "set";
    ServerContext context{ServerSettings{}};
    int runs = 0;
    auto check = [&] { ++runs; };
    context.checkSetOnce(file, 7, check);
    context.checkSetOnce(file, 7, check);
    EXPECT_EQ(runs, 1);
    context.checkSetOnce(file, 8, check);
    EXPECT_EQ(runs, 2) << "the schema changed";
    ASSERT_TRUE(context.exclusively(file, 0, [] {}));
    context.checkSetOnce(file, 8, check);
    EXPECT_EQ(runs, 3) << "compacted or made anew";
}

}  // namespace
}  // namespace qz::server
