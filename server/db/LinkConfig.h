// The database-server link's settings (QzServer.ini [Connection]) and its connection strings:
// built and read in the provider's "Key=Value;..." form, with the stored password scrambled.
// The parts map to a PostgreSQL connection (PgConnectParams).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz {
class IniFile;
}

namespace qz::db {

inline constexpr const char* kLinkSection = "Connection";
inline constexpr const char* kDefaultLinkDatabase = "QzData";
inline constexpr const char* kDefaultScrambleKey = "qvz";

// "Provider=SQLOLEDB.1;Data Source=...;User ID=...;Password=...;Initial Catalog=...". A value
// holding ";" or a leading quote is written in double quotes (inner quotes doubled), so that it
// reads back whole.
std::string MakeSqlConnectionString(std::string_view server, std::string_view database, std::string_view user,
                                    bool autoTranslate, bool integrated, std::string_view password);

// The text after the first "key=" that begins a part (case as written), up to the next ";" or
// the end; a double-quoted value is unquoted. Empty when the key is absent.
std::string GetConnectionValue(std::string_view text, std::string_view key);

struct ConnectionParts {
    std::string server, catalog, user, password;
    bool integrated = false;
};

// Mode 0 reads every part and succeeds with a catalog; mode 1 reads server, user and password
// and succeeds with a server.
bool ParseConnectionString(std::string_view text, int mode, ConnectionParts& parts);

// Scrambles (hex text, a random start byte first) or unscrambles with the key (empty: "Vel Orn"),
// over the text's bytes in the ANSI code page (GB18030 for characters beyond it, which never has
// the byte 0xFF the scheme cannot carry). An unscrambled text that is not hex pairs gives "".
std::string ScramblePassword(std::string_view text, std::string_view key, bool scramble);

// What [Connection] says, as OpenSqlServerLink reads it: an empty ServerName is written back as
// "." (this reading keeps it empty), the password unscrambled with the key.
struct LinkSettings {
    std::string serverName;
    std::string databaseName = kDefaultLinkDatabase;
    bool trustConnect = false;
    std::string userId, password;
    bool autoTranslate = true;

    bool integrated() const { return trustConnect || userId.empty(); }
    std::string connectionString() const;
};
LinkSettings ReadLinkSettings(IniFile& ini, std::string_view scrambleKey);

// Writes the parts of a mode-0 string into the section (TrustConnect, Auto Translate false,
// UserId and the scrambled password unless integrated, the file then readable by its owner only);
// false, writing nothing, when the string does not parse.
bool SaveLinkConfig(IniFile& ini, std::string_view connectionString, std::string_view section, std::string_view scrambleKey);

// libpq keywords and values for the parts: Data Source "host", "host,port", "host:port" or
// "host\instance" (the instance is dropped); "." or empty: the local server through its socket;
// integrated security logs in as the process's own user (peer authentication).
std::vector<std::pair<std::string, std::string>> PgConnectParams(const ConnectionParts& parts, int timeoutSeconds);

}  // namespace qz::db
