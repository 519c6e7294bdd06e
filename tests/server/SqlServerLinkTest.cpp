/*
 * Tests how the server reacts when the SQL Server named in QzServer.ini refuses the connection.
 * Two paths are covered: a server with no one to ask logs the failure, and OpenSqlServerLink asks
 * an operator through a scripted LinkPrompt. With the prompt, declining or cancelling leaves the
 * ini as it was, while a chosen connection string is written back to it.
 */
#include <gtest/gtest.h>

#include "common/IniFile.h"
#include "server/CommandLog.h"
#include "server/SqlServerLink.h"
#include "server/db/LinkConfig.h"
#include "ServerFixture.h"

namespace qz::server::testing {
namespace {

// A server nobody answers on: the connection is refused at once.
constexpr const char* kNoServerIni = "[Connection]\r\nServerName=127.0.0.1,1\r\nDatabaseName=Books\r\n";

// Records each prompt in order, as "caption:text" or "dialog:database". The replies are fixed: ask
// returns answer, and showLinkConfig returns chosen, where an empty string acts as a cancelled
// dialog.
struct ScriptedPrompt : LinkPrompt {
    bool answer = false;
    std::string chosen;
    std::vector<std::string> said;
    bool ask(const std::string& question, const std::string& caption) override {
        said.push_back(caption + ":" + question);
        return answer;
    }
    std::string showLinkConfig(const std::filesystem::path&, const std::string& database) override {
        said.push_back("dialog:" + database);
        return chosen;
    }
    void inform(const std::string& text, const std::string& caption) override { said.push_back(caption + ":" + text); }
};

class SqlServerLink : public ServerFixture {
protected:
    // SetUp writes this text beside the server before it starts, so every test here begins with a
    // link that cannot connect.
    std::string serverIni() const override { return kNoServerIni; }
    std::filesystem::path ini() const { return root_ / "QzServer.ini"; }
};

// A headless server cannot ask: the operator reads in the log why and what to set; the client
// gets -1 and the server serves on.
TEST_F(SqlServerLink, HeadlessServerLogsWhatToSetAndRefuses) {
    auto c = connect();
    EXPECT_EQ(c->call("ConnectAct", {Value(1), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), -1);
    const std::string log = app_->context().log().text();
    EXPECT_NE(log.find("数据库服务器连接失败"), std::string::npos) << log;
    EXPECT_NE(log.find("[Connection]"), std::string::npos);
    EXPECT_NE(log.find("ServerName"), std::string::npos);
    // The failed call did not stop the server: a later ConnectAct with 0 as its first argument
    // still gets 0.
    EXPECT_EQ(c->call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
}

TEST_F(SqlServerLink, TheOperatorMayDeclineOrConfigure) {
    CommandLog log;
    ScriptedPrompt declines;
    // Declining records only the question, opens no dialog and returns an empty string.
    EXPECT_EQ(OpenSqlServerLink(ini(), "qvz", &declines, log), "");
    EXPECT_EQ(declines.said, (std::vector<std::string>{"询问:无法连接到数据库服务器, 是否进行数据连接配置? "}));
    EXPECT_EQ(IniFile(ini()).readString("Connection", "DatabaseName", ""), "Books");

    ScriptedPrompt cancels;
    cancels.answer = true;
    EXPECT_EQ(OpenSqlServerLink(ini(), "qvz", &cancels, log), "");
    // The question and the dialog are both recorded, but the empty choice writes nothing, so
    // DatabaseName stays "Books".
    EXPECT_EQ(cancels.said.size(), 2u);
    EXPECT_EQ(IniFile(ini()).readString("Connection", "DatabaseName", ""), "Books");

    ScriptedPrompt configures;
    configures.answer = true;
    configures.chosen = db::MakeSqlConnectionString("127.0.0.1,2", "QzData", "clerk", true, false, "pw");
    EXPECT_EQ(OpenSqlServerLink(ini(), "qvz", &configures, log), configures.chosen);
    ASSERT_EQ(configures.said.size(), 3u);
    EXPECT_EQ(configures.said[1], "dialog:QzData");
    EXPECT_EQ(configures.said[2], "信息:连接配置完成, 如果没有出现登录对话框, 请重新启动本系统!");
    IniFile saved(ini());
    EXPECT_EQ(saved.readString("Connection", "ServerName", ""), "127.0.0.1,2");
    EXPECT_EQ(saved.readString("Connection", "Auto Translate", ""), "0");
    EXPECT_EQ(db::ReadLinkSettings(saved, "qvz").password, "pw");
    // The password is stored so that ReadLinkSettings can read it back, yet it never appears in
    // the command log.
    EXPECT_EQ(log.text().find("pw"), std::string::npos);
}

}  // namespace
}  // namespace qz::server::testing
