// Deeply nested or very long SQL from a client fails with an error and the server goes on
// serving; before the translator's limits it overflowed the stack of the connection's thread
// and the whole server went down.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ServerFixture.h"

namespace qz::server::testing {
namespace {

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

class DeepStatementTest : public ServerFixture {};

TEST_F(DeepStatementTest, DeepStatementsFailAndTheServerGoesOnServing) {
    const std::string deepParens =
        "select " + repeated("(", 6000) + "1" + repeated(")", 6000) + " as X from Act_QZSys";
    const std::string longChain = "select 1" + repeated("+1", 9499) + " as X from Act_QZSys";

    // before a login, on the account list
    auto stranger = connect();
    EXPECT_FALSE(errorOf([&] { open(*stranger, "dspAccounts", deepParens); }).empty());
    EXPECT_FALSE(errorOf([&] { open(*stranger, "dspAccounts", longChain); }).empty());
    EXPECT_EQ(open(*stranger, "dspAccounts").rows.size(), 0u);

    // after it, on the account set: the error names the limit
    auto user = login();
    EXPECT_NE(errorOf([&] { open(*user, "pTmp", deepParens); }).find("层"), std::string::npos);
    EXPECT_NE(errorOf([&] { open(*user, "pTmp", longChain); }).find("层"), std::string::npos);
    EXPECT_NE(errorOf([&] { exec(*user, "update AppUser set uName = uName" + repeated("&''", 9000)); }).find("层"),
              std::string::npos);
    EXPECT_EQ(open(*user, "pTmp", "select 1+1 as X from AppUser where uCode = 'SYS'").rows.at(0).at(0).asInteger(), 2);
    EXPECT_EQ(open(*connect(), "dspAccounts").rows.size(), 0u);
}

}  // namespace
}  // namespace qz::server::testing
