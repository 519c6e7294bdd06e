// OpenSqlServerLink: the link of an account set on a database server, from QzServer.ini
// [Connection]. When it does not open, the operator at the server is asked to configure it
// (LinkPrompt, given by the main window); a headless server logs why and which keys to set.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qz::server {

class CommandLog;

class LinkPrompt {
public:
    virtual ~LinkPrompt() = default;
    // "Yes" to the question (No is the default answer).
    virtual bool ask(const std::string& question, const std::string& caption) = 0;
    // The link dialog: the connection string chosen, empty when cancelled.
    virtual std::string showLinkConfig(const std::filesystem::path& settingsFile, const std::string& database) = 0;
    virtual void inform(const std::string& text, const std::string& caption) = 0;
};

inline constexpr int kLinkTimeoutSeconds = 30;

// The connection string when the link opens; otherwise asks (prompt) or logs (no prompt) and
// answers the dialog's string (saved into [Connection]) or "". `database`, when given, is the
// database reached instead of [Connection] DatabaseName (an account set's own).
std::string OpenSqlServerLink(const std::filesystem::path& settingsFile, std::string_view scrambleKey, LinkPrompt* prompt,
                              CommandLog& log, std::string_view database = {});

}  // namespace qz::server
