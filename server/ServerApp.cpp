/*
 * Gathers the server's options from QzServer.ini and the command line, builds the shared
 * ServerContext from them, prepares the data folder and runs the transport listener. The INI is
 * read before the arguments, so command-line switches override it. prepareDataDir creates and
 * upgrades the account list and template, then repairs every account-set folder. start creates the
 * transport once and listens; the destructor calls stop.
 */
#include "server/ServerApp.h"

#include <stdexcept>

#include "common/IniFile.h"
#include "common/ReleaseKey.h"
#include "server/AccountSets.h"
#include "server/ObjectRegistry.h"
#include "server/TransportServer.h"
#include "server/db/Database.h"
#include "server/db/Maintenance.h"
#include "server/schema/Template.h"

namespace qz::server {

namespace {

// Uppercases ASCII letters only, so "/regserver" matches REGSERVER.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

const char* kUsage =
    "usage: qzserver [--port N] [--listen ADDR] [--data DIR] [--headless] [/REGSERVER | /UNREGSERVER]";

// Accepts only whole decimal text from 1 to 65535, so "80x", "0" and "70000" all fail. stoi's own
// exceptions are caught, so every failure throws invalid_argument with the usage text.
std::uint16_t portNumber(const std::string& text) {
    try {
        std::size_t used = 0;
        int n = std::stoi(text, &used);
        if (used == text.size() && n > 0 && n < 65536) return std::uint16_t(n);
    } catch (const std::exception&) {
    }
    throw std::invalid_argument(std::string("bad port: ") + text + "\n" + kUsage);
}

}  // namespace

ServerOptions parseServerOptions(const std::vector<std::string>& args, const std::filesystem::path& serverDir) {
    ServerOptions o;
    o.serverDir = serverDir;
    o.dataDir = serverDir / "data";
    const auto iniPath = serverDir / "QzServer.ini";
    if (std::filesystem::exists(iniPath)) {
        IniFile ini(iniPath.string());
        o.listen = ini.readString("Server", "Listen", o.listen);
        const std::string port = ini.readString("Server", "Port", "");
        if (!port.empty()) o.port = portNumber(port);
        const std::string data = ini.readString("Server", "DataDir", "");
        // A relative DataDir resolves against the server folder, not the working directory.
        if (!data.empty()) o.dataDir = std::filesystem::path(data).is_absolute() ? std::filesystem::path(data) : serverDir / data;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the next argument, advancing i so the loop skips it.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value\n" + kUsage);
            return args[++i];
        };
        // Single-dash or slash switches such as "/RegServer" or "-embedding" are compared
        // upper-cased. Double-dash options leave sw empty and must match exactly, case included.
        const std::string sw = (a.size() > 1 && (a[0] == '/' || a[0] == '-') && a[1] != '-') ? upper(a.substr(1)) : "";
        if (a == "--port") o.port = portNumber(value());
        else if (a == "--listen") o.listen = value();
        else if (a == "--data") o.dataDir = value();
        else if (a == "--headless") o.headless = true;
        else if (sw == "REGSERVER") o.regServer = true;
        else if (sw == "UNREGSERVER") o.unregServer = true;
        else if (sw == "AUTOMATION" || sw == "EMBEDDING") o.automation = true;
        else throw std::invalid_argument("unknown option " + a + "\n" + kUsage);
    }
    return o;
}

ServerApp::ServerApp(ServerOptions options) : options_(std::move(options)) {
    ServerSettings s;
    s.serverDir = options_.serverDir;
    s.dataDir = options_.dataDir;
    s.loginFailureDelayMs = options_.loginFailureDelayMs;
    // An empty release-key option falls back to the built-in ReleasePublicKey.
    s.releasePublicKey = options_.releasePublicKey.empty() ? std::string(ReleasePublicKey()) : options_.releasePublicKey;
    const auto iniPath = options_.serverDir / "QzServer.ini";
    if (std::filesystem::exists(iniPath)) {
        IniFile ini(iniPath.string());
        s.databasePassword = ini.readString("Connection", "DatabasePassword", s.databasePassword);
        s.linkScrambleKey = ini.readString("Connection", "ScrambleKey", s.linkScrambleKey);
        // The database password, scramble key and request limits come from the INI only when the
        // file exists; otherwise the settings keep their defaults.
        readRequestLimits(ini, s.limits);
    }
    s.transport = readTransportLimits(iniPath);
    context_ = std::make_unique<ServerContext>(std::move(s));
}

ServerApp::~ServerApp() { stop(); }

// Returns the paths it created. The account list is upgraded on every call, even when it already
// existed, and its Database is closed by the inner scope before the account sets are repaired.
std::vector<std::string> ServerApp::prepareDataDir() {
    std::vector<std::string> made;
    const auto& s = context_->settings();
    std::filesystem::create_directories(s.dataDir);
    if (!std::filesystem::exists(s.accountListFile())) {
        schema::createAccountList(s.accountListFile().string());
        made.push_back(s.accountListFile().string());
    }
    {
        db::Database list(s.accountListFile().string());
        upgradeAccountList(list);
    }
    if (!std::filesystem::exists(s.templateFile())) {
        schema::createAccountSet(s.templateFile().string());
        made.push_back(s.templateFile().string());
    }
    repairAccountSets();
    return made;
}

void ServerApp::repairAccountSets() {
    const auto& dataDir = context_->settings().dataDir;
    std::error_code ec;
    // Iteration errors go to ec, which ends the loop. Only subfolders named as plain account
    // numbers are repaired, and their messages are logged rather than thrown.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
        const std::string no = entry.path().filename().string();
        if (!isPlainAccountNo(no) || !entry.is_directory(ec)) continue;
        for (const std::string& line : db::RepairAccountSetFolder(entry.path().string()))
            context_->log().note("Account set " + no + ": " + line);
        for (const std::string& line : restrictAccountSetFolder(entry.path()))
            context_->log().note("Account set " + no + ": cannot restrict to the server's user: " + line);
    }
}

void ServerApp::setOnLastClientGone(std::function<void()> ended) { lastClientGone_ = std::move(ended); }

bool ServerApp::start() {
    // The transport is created on the first start only; later calls listen again with the same
    // one.
    if (!transport_) {
        transport_ = std::make_unique<TransportServer>(makeObjectFactory(*context_),
                                                       [this](const std::string& line) { context_->log().note(line); },
                                                       context_->settings().transport);
        // The last-connection hook is installed only when started for automation, and only if the
        // callback was set before the first start.
        if (options_.automation && lastClientGone_)
            transport_->setOnLastConnectionClosed([this] {
                context_->log().note("the last client has gone: the server started for clients ends");
                lastClientGone_();
            });
    }
    return transport_->listen(options_.listen, options_.port);
}

void ServerApp::stop() {
    if (transport_) transport_->stop();
}

// Reports 0 before the first start.
std::uint16_t ServerApp::port() const { return transport_ ? transport_->port() : 0; }

std::size_t ServerApp::connectionCount() const { return transport_ ? transport_->connectionCount() : 0; }

}  // namespace qz::server
