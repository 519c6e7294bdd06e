// The command-line client against a server in process.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/wait.h>

#include "ServerFixture.h"

#ifdef QZ_QZCALL_EXE

namespace qz::server::testing {
namespace {

struct CallOutput {
    int exitCode = -1;
    std::string out;
};

// Runs qzcall with the arguments (each single-quoted for the shell), standard error joined.
CallOutput qzcall(const std::vector<std::string>& args) {
    std::string command = QZ_QZCALL_EXE;
    for (const auto& a : args) {
        command += " '";
        // Each single quote becomes '\'' (close the quote, add an escaped quote, reopen it), so
        // the text "it's" is passed as 'it'\''s' and reaches qzcall unchanged.
        for (char c : a) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += "'";
    }
    // Standard error goes into the same pipe, so error messages land in out and tests can search
    // them there.
    command += " 2>&1";
    CallOutput r;
    FILE* p = ::popen(command.c_str(), "r");
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    // A child ended by a signal leaves exitCode at -1, the same value as the default in
    // CallOutput.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class QzcallTest : public ServerFixture {};

TEST_F(QzcallTest, RunsItsActionsInOrderOnOneConnection) {
    const std::string port = std::to_string(app_->port());
    CallOutput r = qzcall({"--host", "127.0.0.1", "--port", port, "--account", "001", "--user", "SYS", "--password", "",
                    "--exec", "pTmp", "update KH set BZ='x' where ID=1", "--open", "pTmp", "--sql",
                    "select ID, MC, BZ from KH", "--call", "GetTableNames"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // "OK 1" is the one row changed by --exec. The tab-separated header and row that follow show
    // that --open and --sql ran after it and saw its update.
    EXPECT_NE(r.out.find("OK 1\nID\tMC\tBZ\n1\t散客\tx\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("|HP|"), std::string::npos);

    CallOutput accounts = qzcall({"--host", "127.0.0.1", "--port", port, "--accounts"});
    EXPECT_EQ(accounts.exitCode, 0);
    // rfind with position 0 matches only at the start, so this checks that the output begins with
    // the header.
    EXPECT_EQ(accounts.out.rfind("CompanyCode\tAccountNo\tAccountName\tCompanyName\tDbType\tDbName\n", 0), 0u) << accounts.out;
}

TEST_F(QzcallTest, AnErrorStopsTheRun) {
    const std::string port = std::to_string(app_->port());
    CallOutput gated = qzcall({"--host", "127.0.0.1", "--port", port, "--account", "001", "--open", "pKh"});
    EXPECT_EQ(gated.exitCode, 1);
    EXPECT_NE(gated.out.find("ERROR: 请先登录系统"), std::string::npos) << gated.out;
    CallOutput wrong = qzcall({"--host", "127.0.0.1", "--port", port, "--account", "001", "--user", "SYS", "--password",
                        "bad", "--accounts"});
    EXPECT_EQ(wrong.exitCode, 1);
    // Only a port, with no other options, gives exit code 2 rather than the 1 of a failed action.
    EXPECT_EQ(qzcall({"--port", port}).exitCode, 2);
}

}  // namespace
}  // namespace qz::server::testing

#endif
