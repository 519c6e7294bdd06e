// The login delay's arithmetic on a clock of the test's own: counted per host and user code,
// waited in turn by every connection of a host, cleared only by that host and code's success.
#include <gtest/gtest.h>

#include "server/ServerContext.h"

namespace qz::server::testing {
namespace {

using Clock = LoginThrottle::Clock;
using std::chrono::milliseconds;

constexpr milliseconds kStep{100};

// How long after `now` an attempt may be checked; -1 when it is not checked at all.
long long waitOf(LoginThrottle& t, const std::string& host, const std::string& code, Clock::time_point now) {
    auto turn = t.attempt(host, code, now);
    return turn ? std::chrono::duration_cast<milliseconds>(*turn - now).count() : -1;
}

TEST(LoginThrottle, RepeatedFailuresOfOneCodeWaitLongerUpToEightSteps) {
    LoginThrottle t(kStep);
    Clock::time_point now{};
    std::vector<long long> waits;
    for (int i = 0; i < 12; ++i) {
        now += std::chrono::seconds(10);  // one at a time: no queue
        waits.push_back(waitOf(t, "10.0.0.1", "SYS", now));
    }
    EXPECT_EQ(waits, (std::vector<long long>{0, 0, 100, 200, 300, 400, 500, 600, 700, 800, 800, 800}));
}

// The faults: parallel connections each waited on their own, and any success of the host
// cleared the count, so that interleaving a good login of another user reset the delay.
TEST(LoginThrottle, ParallelAttemptsOfOneHostWaitInTurnAndOnlyTheirOwnSuccessClears) {
    LoginThrottle t(kStep);
    const Clock::time_point now{};
    std::vector<long long> waits;
    for (int i = 0; i < 6; ++i) waits.push_back(waitOf(t, "10.0.0.1", "sys", now));
    EXPECT_EQ(waits, (std::vector<long long>{0, 0, 100, 300, 600, 1000}));

    // Another user of the host logs in: SYS's count stays, the queue too.
    EXPECT_EQ(waitOf(t, "10.0.0.1", "u1", now), 0);
    t.succeeded("10.0.0.1", "u1");
    EXPECT_EQ(waitOf(t, "10.0.0.1", "SYS", now), 1000 + 500);

    // Another host is not slowed; SYS's own success clears his count on this host.
    EXPECT_EQ(waitOf(t, "10.0.0.2", "SYS", now), 0);
    t.succeeded("10.0.0.1", "Sys");
    EXPECT_EQ(waitOf(t, "10.0.0.1", "SYS", now + std::chrono::seconds(10)), 0);
}

TEST(LoginThrottle, GuessingManyCodesFromOneHostIsSlowedToo) {
    LoginThrottle t(kStep);
    Clock::time_point now{};
    for (int i = 0; i < LoginThrottle::kFreeHostFailures; ++i)
        EXPECT_EQ(waitOf(t, "10.0.0.1", "user" + std::to_string(i), now += std::chrono::seconds(1)), 0);
    EXPECT_EQ(waitOf(t, "10.0.0.1", "another", now += std::chrono::seconds(1)), 100);
    // The host's count leaks one failure a minute.
    EXPECT_EQ(waitOf(t, "10.0.0.1", "yet another", now += std::chrono::minutes(10)), 0);
}

TEST(LoginThrottle, AnAttemptTooFarBehindIsNotCheckedAndNoStepMeansNoWait) {
    LoginThrottle t(kStep);
    const Clock::time_point now{};
    long long last = 0;
    for (int i = 0; i < 8 && last >= 0; ++i) last = waitOf(t, "10.0.0.1", "SYS", now);
    EXPECT_EQ(last, -1) << "the queue of one host is bounded";

    LoginThrottle none(milliseconds(0));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(waitOf(none, "10.0.0.1", "SYS", now), 0);
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

// A host that has been slowed stays slowed however many other hosts try: ten thousand source
// addresses (any local process has all of 127.0.0.0/8) must not wipe the counts of every host.
TEST(LoginThrottle, ManyOtherHostsDoNotClearAHostsCount) {
    LoginThrottle t(kStep);
    Clock::time_point now{};
    for (int i = 0; i < 20; ++i) t.attempt("10.0.0.1", "SYS", now += std::chrono::seconds(1));
    for (int i = 0; i < 10000; ++i)
        t.attempt("127.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), "x", now);
    EXPECT_GT(waitOf(t, "10.0.0.1", "SYS", now += std::chrono::seconds(10)), 0);
}

}  // namespace
}  // namespace qz::server::testing

namespace qz::server::testing {
namespace {

// Retrying clients kept a host slowed: attempts refused for the queue's length counted as failed
// guesses. And simultaneous right logins of one user waited for each other's pending attempts.
TEST(LoginThrottle, RefusedAttemptsDoNotCountAndRightPasswordsWaitAtMostOneStep) {
    LoginThrottle t(kStep);
    const Clock::time_point now{};
    std::vector<long long> waits;
    for (int i = 0; i < 8; ++i) waits.push_back(waitOf(t, "10.0.0.1", "SYS", now));
    EXPECT_EQ(waits, (std::vector<long long>{0, 0, 100, 300, 600, 1000, 1500, -1}));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(waitOf(t, "10.0.0.1", "SYS", now), -1);
    // Seven counted, the refused ones not: the eighth failure waits six steps, not eight.
    EXPECT_EQ(waitOf(t, "10.0.0.1", "SYS", now + std::chrono::seconds(10)), 600);

    // Pending attempts alone (parallel right logins) never delay a right password...
    LoginThrottle fresh(kStep);
    for (int i = 0; i < 16; ++i) fresh.attempt("10.0.0.2", "u1", now);
    EXPECT_EQ(fresh.rightPasswordTurn("10.0.0.2", "u1", now), now);
    // ...failures that happened delay it one step, however many there were.
    for (int i = 0; i < 16; ++i) fresh.failed("10.0.0.2", "u1");
    EXPECT_EQ(fresh.rightPasswordTurn("10.0.0.2", "u1", now), now + kStep);
}

}  // namespace
}  // namespace qz::server::testing
