// The registration of the server classes: a file beside the server that names each class by its
// ProgID with its class identifier, the executable and the transports it may be reached by.
#pragma once

#include <filesystem>

namespace qz::server {

std::filesystem::path registrationFile(const std::filesystem::path& serverDir);  // QzServer.reg.ini

// Both throw std::runtime_error when the file cannot be written.
void registerServer(const std::filesystem::path& serverDir, const std::filesystem::path& executable);
void unregisterServer(const std::filesystem::path& serverDir);

}  // namespace qz::server
