/*
 * Checks the database link settings from end to end. Connection strings are built from server,
 * catalog, login and password parts and parsed back into the same parts, and single values are
 * looked up by whole key. Passwords are scrambled to hex with a key and back. Settings are read
 * from and saved to an ini file, and the parts are mapped to PostgreSQL connect parameters. The
 * expected strings are exact, so any change to the order or spelling of a part shows up here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/IniFile.h"
#include "server/db/LinkConfig.h"
#include "support/TempDir.h"

namespace qz::db {
namespace {

// The strings the settings and the dialog produce are what SaveLinkConfig reads back.
TEST(LinkConnectionString, PartsInTheirOrder) {
    // Each row gives the inputs of MakeSqlConnectionString and the exact string it must build. An
    // empty server drops Data Source, an integrated login drops User ID and Password, and an empty
    // password drops Password. Only autoTranslate false adds "Auto Translate=False" at the end.
    struct Case {
        const char *server, *database, *user;
        bool autoTranslate, integrated;
        const char *password, *expected;
    } cases[] = {
        {".", "QzData", "", true, true, "", "Provider=SQLOLEDB.1;Data Source=.;Integrated Security=SSPI;Initial Catalog=QzData"},
        {"", "QzData", "", true, true, "", "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=QzData"},
        {"srv", "db", "sa", false, false, "pw",
         "Provider=SQLOLEDB.1;Data Source=srv;User ID=sa;Password=pw;Initial Catalog=db;Auto Translate=False"},
        {"srv", "db", "sa", true, false, "", "Provider=SQLOLEDB.1;Data Source=srv;User ID=sa;Initial Catalog=db"},
        // A password holding ";" must not cut the string short.
        {"srv", "db", "sa", true, false, "a;b\"c",
         "Provider=SQLOLEDB.1;Data Source=srv;User ID=sa;Password=\"a;b\"\"c\";Initial Catalog=db"},
    };
    // Each built string must also parse back to the inputs. So ParseConnectionString has to undo
    // the quoting: "a;b\"c" is written as "a;b""c" in quotes and must come back as a;b"c.
    for (const Case& c : cases) {
        const std::string s = MakeSqlConnectionString(c.server, c.database, c.user, c.autoTranslate, c.integrated, c.password);
        EXPECT_EQ(s, c.expected);
        ConnectionParts parts;
        EXPECT_TRUE(ParseConnectionString(s, 0, parts)) << s;
        EXPECT_EQ(parts.server, c.server);
        EXPECT_EQ(parts.catalog, c.database);
        EXPECT_EQ(parts.integrated, c.integrated);
        EXPECT_EQ(parts.password, c.password) << s;
    }
}

TEST(LinkConnectionString, ValuesAreFoundByWholeKey) {
    const std::string s = "Provider=SQLOLEDB.1;Data Source=h;User ID=u1;Password=p;Initial Catalog=c";
    EXPECT_EQ(GetConnectionValue(s, "User ID"), "u1");
    EXPECT_EQ(GetConnectionValue(s, "ID"), "");  // not the end of "User ID"
    EXPECT_EQ(GetConnectionValue(s, "user id"), "");  // case as written
    EXPECT_EQ(GetConnectionValue(s, "Initial Catalog"), "c");
    // With a duplicate key, the first value wins.
    EXPECT_EQ(GetConnectionValue("A=1;A=2", "A"), "1");
    EXPECT_EQ(GetConnectionValue("", "A"), "");

    ConnectionParts parts;
    // The second argument changes what is required: with 0 a string without Initial Catalog fails,
    // with 1 the same string passes, and with 1 a string without Data Source fails.
    EXPECT_FALSE(ParseConnectionString("Provider=SQLOLEDB.1;Data Source=h", 0, parts));  // no catalog
    EXPECT_TRUE(ParseConnectionString("Provider=SQLOLEDB.1;Data Source=h", 1, parts));
    EXPECT_FALSE(ParseConnectionString("Provider=SQLOLEDB.1;Initial Catalog=c", 1, parts));  // no server
}

TEST(LinkPassword, ScrambleRoundTripsAndNeverRepeatsItself) {
    // Worked by hand: start 0x10, 'a' (0x61) with 'q' (0x71): (0x10 + 0x61) mod 255 xor 0x71 = 0.
    EXPECT_EQ(ScramblePassword("1000", "qvz", false), "a");
    // The empty key is "Vel Orn": start 0, 'A' (0x41) xor 'V' (0x56) = 0x17.
    EXPECT_EQ(ScramblePassword("0017", "", false), "A");
    // The inputs cover the empty password, a ";", multibyte UTF-8 and a long run of one character.
    // Each must survive a scramble and unscramble with the same key.
    for (const std::string& text : std::vector<std::string>{"", "sa", "P@ssw0rd;123", "密码ÿ", std::string(40, 'z')}) {
        const std::string a = ScramblePassword(text, "qvz", true);
        EXPECT_EQ(ScramblePassword(a, "qvz", false), text) << a;
        EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        // One pair of hex digits is kept for the start byte and one pair for each byte of text, as
        // the "1000" to "a" example shows, so "sa" gives 3 pairs.
        if (text == "sa") {
            EXPECT_EQ(a.size(), 6u);
        }
        std::string b = ScramblePassword(text, "qvz", true);
        // The start byte is random, so two scrambles can match by chance. Up to 8 more tries keep
        // a chance repeat from failing the test, and the differing result must still decode.
        for (int i = 0; i < 8 && b == a; ++i) b = ScramblePassword(text, "qvz", true);
        EXPECT_NE(a, b) << "a random start byte";
        EXPECT_EQ(ScramblePassword(b, "qvz", false), text);
    }
    EXPECT_EQ(ScramblePassword("1G00", "qvz", false), "");  // not hex
    EXPECT_EQ(ScramblePassword("100", "qvz", false), "");   // not pairs
}

// Reads the saved ini file whole, so the test can check that the password is not stored in clear.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LinkSettingsFile, MissingFileMeansTheLocalServerWithItsOwnLogin) {
    testing::TempDir dir;
    IniFile ini(dir.path() / "QzServer.ini");
    // With no file at all, the first read gives an integrated login to QzData with no Data Source,
    // and it writes ServerName ".".
    const LinkSettings s = ReadLinkSettings(ini, kDefaultScrambleKey);
    EXPECT_EQ(s.connectionString(), "Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=QzData");
    EXPECT_EQ(ini.readString("Connection", "ServerName", ""), ".");  // written for the next attempt
    // The second read differs from the first: it sees the written ServerName and adds "Data
    // Source=.".
    EXPECT_EQ(ReadLinkSettings(ini, kDefaultScrambleKey).connectionString(),
              "Provider=SQLOLEDB.1;Data Source=.;Integrated Security=SSPI;Initial Catalog=QzData");

    // TrustConnect 0 without a user is still integrated.
    ini.writeString("Connection", "TrustConnect", "0");
    EXPECT_TRUE(ReadLinkSettings(ini, kDefaultScrambleKey).integrated());
}

TEST(LinkSettingsFile, SavedConfigurationReadsBackWithoutThePasswordInClear) {
    testing::TempDir dir;
    IniFile ini(dir.path() / "QzServer.ini");
    // A string without Initial Catalog is refused, and nothing is written, not even an empty file.
    EXPECT_FALSE(SaveLinkConfig(ini, "Provider=SQLOLEDB.1;Data Source=db1", "Connection", kDefaultScrambleKey));
    EXPECT_FALSE(std::filesystem::exists(ini.path()));
    const std::string configured = MakeSqlConnectionString("db1,5433", "QzData", "clerk", true, false, "Secret-42");
    ASSERT_TRUE(SaveLinkConfig(ini, configured, "Connection", kDefaultScrambleKey));
    EXPECT_EQ(readAll(ini.path()).find("Secret-42"), std::string::npos);
    // The saved file must be readable and writable by its owner alone, since it holds the
    // scrambled password.
    EXPECT_EQ(std::filesystem::status(ini.path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const LinkSettings s = ReadLinkSettings(ini, kDefaultScrambleKey);
    EXPECT_EQ(s.password, "Secret-42");
    EXPECT_EQ(s.connectionString(),
              "Provider=SQLOLEDB.1;Data Source=db1,5433;User ID=clerk;Password=Secret-42;Initial Catalog=QzData;"
              "Auto Translate=False");
    // Another key cannot read it.
    EXPECT_NE(ReadLinkSettings(ini, "other").password, "Secret-42");
}

TEST(LinkSettingsFile, PartsMapToAPostgreSqlConnection) {
    using Params = std::vector<std::pair<std::string, std::string>>;
    // Builds PgConnectParams for one set of parts and drops client_encoding and application_name,
    // whose values are not pinned here. The remaining pairs keep their order.
    auto params = [](const char* server, bool integrated) {
        ConnectionParts p;
        p.server = server;
        p.catalog = "QzData";
        p.user = "clerk";
        p.password = "pw";
        p.integrated = integrated;
        Params out;
        for (auto& kv : PgConnectParams(p, 30))
            if (kv.first != "client_encoding" && kv.first != "application_name") out.push_back(kv);
        return out;
    };
    // "." and "" give no host. "," or ":" splits host from port, and a backslash suffix is
    // dropped, leaving only the host. An integrated login gives no user or password.
    EXPECT_EQ(params(".", true), (Params{{"dbname", "QzData"}, {"connect_timeout", "30"}}));
    EXPECT_EQ(params("", false), (Params{{"dbname", "QzData"}, {"user", "clerk"}, {"password", "pw"}, {"connect_timeout", "30"}}));
    EXPECT_EQ(params("db1,5433", true), (Params{{"host", "db1"}, {"port", "5433"}, {"dbname", "QzData"}, {"connect_timeout", "30"}}));
    EXPECT_EQ(params("db1:5433", true), (Params{{"host", "db1"}, {"port", "5433"}, {"dbname", "QzData"}, {"connect_timeout", "30"}}));
    EXPECT_EQ(params("db1\\SQLEXPRESS", true), (Params{{"host", "db1"}, {"dbname", "QzData"}, {"connect_timeout", "30"}}));
}

}  // namespace
}  // namespace qz::db
