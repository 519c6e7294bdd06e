/*
 * Builds and reads "Key=Value;" connection strings, scrambles the stored password into hex text
 * and back, and moves the link settings between an IniFile section and those strings.
 * SaveLinkConfig parses a string in mode 0 and writes its parts with the password scrambled.
 * ReadLinkSettings reads them back and unscrambles with the key, so both calls need the same key.
 * PgConnectParams turns parsed parts into libpq keyword pairs.
 */
#include "server/db/LinkConfig.h"

#include <filesystem>
#include <random>
#include <system_error>

#include "common/CodePage.h"
#include "common/IniFile.h"

namespace qz::db {

namespace {

bool needsQuotes(std::string_view value) {
    // An empty value needs no quotes.
    return value.find(';') != std::string_view::npos || (!value.empty() && value.front() == '"');
}

void appendPart(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += '=';
    if (!needsQuotes(value)) {
        out += value;
    } else {
        out += '"';
        // Inner quotes are doubled: a"b;c is written as "a""b;c".
        for (char c : value) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    out += ';';
}

int hexDigit(char c) {
    // Returns -1 for any character that is not a hex digit, which the unscrambler treats as bad
    // input.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

void appendHex(std::string& out, unsigned value) {
    // Only the low 8 bits are written, as two upper-case digits: 0x1AB gives "AB".
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

}  // namespace

std::string MakeSqlConnectionString(std::string_view server, std::string_view database, std::string_view user,
                                    bool autoTranslate, bool integrated, std::string_view password) {
    std::string s = "Provider=SQLOLEDB.1;";
    if (!server.empty()) appendPart(s, "Data Source", server);
    if (integrated) {
        s += "Integrated Security=SSPI;";
    } else {
        // User ID is written even when empty; Password is omitted when empty.
        appendPart(s, "User ID", user);
        if (!password.empty()) appendPart(s, "Password", password);
    }
    appendPart(s, "Initial Catalog", database);
    if (!autoTranslate) s += "Auto Translate=False";
    // Drops the separator after the last part; "Auto Translate=False" is appended without one, so
    // nothing is dropped then.
    if (!s.empty() && s.back() == ';') s.pop_back();
    return s;
}

std::string GetConnectionValue(std::string_view text, std::string_view key) {
    std::size_t at = 0;
    while (at <= text.size()) {
        // A part begins here: is it the key?
        const std::size_t eq = text.find('=', at);
        if (eq == std::string_view::npos) return {};
        // The key is compared exactly, with no trimming or case folding, so " User ID" does not
        // match "User ID".
        const bool match = text.substr(at, eq - at) == key;
        std::size_t pos = eq + 1;
        std::string value;
        if (pos < text.size() && text[pos] == '"') {
            ++pos;
            while (pos < text.size()) {
                if (text[pos] == '"') {
                    // A doubled quote inside a quoted value yields one quote.
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        value += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += text[pos++];
            }
            // Text between the closing quote and the next ';' is discarded.
            const std::size_t semi = text.find(';', pos);
            pos = semi == std::string_view::npos ? text.size() : semi;
        } else {
            const std::size_t semi = text.find(';', pos);
            const std::size_t end = semi == std::string_view::npos ? text.size() : semi;
            value.assign(text.substr(pos, end - pos));
            pos = end;
        }
        if (match) return value;
        // The end was reached with no match.
        if (pos >= text.size()) return {};
        at = pos + 1;
    }
    return {};
}

bool ParseConnectionString(std::string_view text, int mode, ConnectionParts& parts) {
    parts.server = GetConnectionValue(text, "Data Source");
    parts.user = GetConnectionValue(text, "User ID");
    parts.password = GetConnectionValue(text, "Password");
    // Mode 1 returns before catalog and integrated are written, so those fields keep whatever
    // parts held.
    if (mode == 1) return !parts.server.empty();
    parts.catalog = GetConnectionValue(text, "Initial Catalog");
    // Only the exact text "SSPI" counts as integrated.
    parts.integrated = GetConnectionValue(text, "Integrated Security") == "SSPI";
    return !parts.catalog.empty();
}

std::string ScramblePassword(std::string_view text, std::string_view key, bool scramble) {
    // The fallback keeps k non-empty, so the modulo in nextKey never divides by zero.
    const std::string k = key.empty() ? std::string("Vel Orn") : std::string(key);
    std::size_t ki = 0;
    // Cycles through the key's bytes, one per data byte, in the same order in both directions.
    auto nextKey = [&] {
        const unsigned c = static_cast<unsigned char>(k[ki]);
        ki = (ki + 1) % k.size();
        return c;
    };
    if (scramble) {
        const std::string bytes = utf8ToGb18030(text);
        std::random_device random;
        // A random start byte makes each scramble of the same password differ.
        unsigned s = std::uniform_int_distribution<unsigned>(0, 255)(random);
        std::string out;
        out.reserve(2 + bytes.size() * 2);
        appendHex(out, s);
        for (char ch : bytes) {
            // Each output is the previous output plus the byte, modulo 255, XOR the key byte:
            // start 0x10, byte 0x41, key byte 0x71 gives (16+65)%255 = 0x51, then 0x51^0x71 =
            // 0x20, so the output is "1020".
            s = ((s + static_cast<unsigned char>(ch)) % 255) ^ nextKey();
            appendHex(out, s);
        }
        return out;
    }
    // Odd-length text cannot be hex pairs; empty text decodes to empty.
    if (text.size() % 2 != 0) return {};
    std::string bytes;
    int s = -1;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return {};
        const unsigned b = unsigned(hi * 16 + lo);
        // The first pair is the start byte and produces no output.
        if (s < 0) {
            s = int(b);
            continue;
        }
        const int c = int(b ^ nextKey());
        // This reverses the scramble, subtracting modulo 255: 0x20^0x71 = 0x51 = 81, then 81 - 16
        // = 65 = 0x41.
        bytes += static_cast<char>(c >= s ? c - s : c - s + 255);
        s = int(b);
    }
    return gbkToUtf8(bytes);
}

std::string LinkSettings::connectionString() const {
    // integrated() is true when TrustConnect is set or no user ID is stored.
    return MakeSqlConnectionString(serverName, databaseName, userId, autoTranslate, integrated(), password);
}

LinkSettings ReadLinkSettings(IniFile& ini, std::string_view scrambleKey) {
    LinkSettings s;
    s.serverName = ini.readString(kLinkSection, "ServerName", "");
    // The "." is written to the file only, and the returned serverName stays empty.
    if (s.serverName.empty()) ini.writeString(kLinkSection, "ServerName", ".");
    s.databaseName = ini.readString(kLinkSection, "DatabaseName", kDefaultLinkDatabase);
    s.trustConnect = ini.readBool(kLinkSection, "TrustConnect", false);
    // Under a trusted connection, UserId and Password are not read at all.
    if (!s.trustConnect) {
        s.userId = ini.readString(kLinkSection, "UserId", "");
        const std::string stored = ini.readString(kLinkSection, "Password", "");
        if (!stored.empty()) s.password = ScramblePassword(stored, scrambleKey, false);
    }
    s.autoTranslate = ini.readBool(kLinkSection, "Auto Translate", true);
    return s;
}

bool SaveLinkConfig(IniFile& ini, std::string_view connectionString, std::string_view section, std::string_view scrambleKey) {
    ConnectionParts parts;
    if (!ParseConnectionString(connectionString, 0, parts)) return false;
    ini.writeString(section, "ServerName", parts.server);
    ini.writeString(section, "DatabaseName", parts.catalog);
    ini.writeBool(section, "TrustConnect", parts.integrated);
    // Auto Translate is always saved as false, whatever the string said.
    ini.writeBool(section, "Auto Translate", false);
    if (!parts.integrated) {
        ini.writeString(section, "UserId", parts.user);
        // An empty password is stored empty rather than scrambled.
        ini.writeString(section, "Password", parts.password.empty() ? std::string() : ScramblePassword(parts.password, scrambleKey, true));
        // The scrambling only hides the password from a glance: only the server's own user reads the file.
        std::error_code ec;
        // A failure to change permissions is ignored through ec.
        std::filesystem::permissions(ini.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace, ec);
    }
    return true;
}

std::vector<std::pair<std::string, std::string>> PgConnectParams(const ConnectionParts& parts, int timeoutSeconds) {
    std::vector<std::pair<std::string, std::string>> p;
    std::string host = parts.server, port;
    // The instance part is cut first, so anything after the backslash, a port included, is
    // dropped: "srv:5432" gives host srv and port 5432.
    if (const std::size_t slash = host.find('\\'); slash != std::string::npos) host.resize(slash);
    if (const std::size_t sep = host.find_last_of(",:"); sep != std::string::npos) {
        port = host.substr(sep + 1);
        host.resize(sep);
    }
    // No host keyword is sent for these, so libpq uses its default local connection.
    if (host == "." || host == "(local)") host.clear();
    if (!host.empty()) p.emplace_back("host", host);
    if (!port.empty()) p.emplace_back("port", port);
    p.emplace_back("dbname", parts.catalog.empty() ? std::string("postgres") : parts.catalog);
    if (!parts.integrated) {
        p.emplace_back("user", parts.user);
        if (!parts.password.empty()) p.emplace_back("password", parts.password);
    }
    p.emplace_back("connect_timeout", std::to_string(timeoutSeconds));
    p.emplace_back("client_encoding", "UTF8");
    p.emplace_back("application_name", "qzserver");
    return p;
}

}  // namespace qz::db
