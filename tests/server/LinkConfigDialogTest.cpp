/*
 * Checks the database link dialog against an ini file written beforehand: its captions and masked
 * password field, the server and login it reads from that file, and the connection strings it
 * builds from what the operator enters.
 */
#include "server/LinkConfig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "server/db/LinkConfig.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace qz::server {
namespace {

// The operator's choices become the string that is saved; the file's server and login are offered.
TEST(LinkConfigDialog, OffersTheSavedServerAndBuildsTheLogin) {
    qz::testing::ensureApplication();
    qz::testing::TempDir dir;
    const auto ini = dir.path() / "QzServer.ini";
    {
        // The IniFile lives only in this block, so it is gone before the dialog opens the same
        // file.
        IniFile f(ini);
        f.writeString("Connection", "ServerName", "127.0.0.1,1");
        f.writeString("Connection", "UserId", "clerk");
    }
    TdlgLinkConfig dialog(ini, QStringLiteral("QzData"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("配置数据库"));
    EXPECT_EQ(dialog.lbServer->text(), QStringLiteral("数据库服务器："));
    EXPECT_EQ(dialog.btnOK->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dialog.edPWD->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(dialog.chbTrust->isVisibleTo(&dialog));
    dialog.show();
    EXPECT_EQ(dialog.edServer->text(), QStringLiteral("127.0.0.1,1"));
    EXPECT_EQ(dialog.edUID->text(), QStringLiteral("clerk"));
    // The database name comes from the constructor's argument, not from the file.
    EXPECT_EQ(dialog.edDBName->currentText(), QStringLiteral("QzData"));
    // The password holds a semicolon, the connection string's separator; the expected string below
    // shows it wrapped in double quotes.
    dialog.edPWD->setText(QStringLiteral("pw;1"));
    const std::string chosen = dialog.ConnectionString().toStdString();
    // Passing true gives the same settings with Initial Catalog=master instead of the chosen
    // database.
    EXPECT_EQ(dialog.ConnectionString(true).toStdString(),
              "Provider=SQLOLEDB.1;Data Source=127.0.0.1,1;User ID=clerk;Password=\"pw;1\";Initial Catalog=master");
    db::ConnectionParts parts;
    // Parsing the string back shows the quoting round-trips: the password comes out unquoted and
    // the catalog is the chosen database.
    ASSERT_TRUE(db::ParseConnectionString(chosen, 0, parts));
    EXPECT_EQ(parts.password, "pw;1");
    EXPECT_EQ(parts.catalog, "QzData");
    EXPECT_EQ(dialog.TestConnection(), QStringLiteral("数据库连接错误！"));  // nobody listens on port 1
    dialog.close();
}

}  // namespace
}  // namespace qz::server
