/*
 * Writes and removes the server's class registrations in an INI file in the server folder, one
 * section per entry of kServerClasses, named by its ProgID.
 */
#include "server/Registration.h"

#include <string>

#include "common/IniFile.h"
#include "server/ObjectRegistry.h"

namespace qz::server {

std::filesystem::path registrationFile(const std::filesystem::path& serverDir) {
    return serverDir / "QzServer.reg.ini";
}

void registerServer(const std::filesystem::path& serverDir, const std::filesystem::path& executable) {
    IniFile ini(registrationFile(serverDir));
    for (const ServerClass& c : kServerClasses) {
        const std::string section(c.progId);
        // Erasing the section first drops stale keys, so each section holds exactly the five keys
        // written below.
        ini.eraseSection(section);
        ini.writeString(section, "ClassID", c.classId);
        ini.writeString(section, "Description", c.description);
        ini.writeString(section, "LocalServer", executable.string());
        ini.writeInteger(section, "Sockets", 1);
        ini.writeInteger(section, "Web", 1);
    }
}

void unregisterServer(const std::filesystem::path& serverDir) {
    const auto path = registrationFile(serverDir);
    if (!std::filesystem::exists(path)) return;
    IniFile ini(path);
    for (const ServerClass& c : kServerClasses) ini.eraseSection(c.progId);
    // The file is deleted only once it has no sections at all, so any other section keeps it. A
    // failed delete throws with the path and the system's message.
    if (ini.readSections().empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (ec) throw std::runtime_error("cannot remove " + path.string() + ": " + ec.message());
    }
}

}  // namespace qz::server
