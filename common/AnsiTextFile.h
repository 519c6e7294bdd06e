// Text files in the ANSI code page: read as UTF-8 when the bytes are valid UTF-8, else as GBK;
// written in GBK with CR LF after every line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

// The file's text in UTF-8 (a UTF-8 byte-order mark is dropped); nullopt when it cannot be read.
std::optional<std::string> readAnsiTextFile(const std::filesystem::path& path);
// Lines of a text ended by CR LF, LF or CR; a final line break adds no empty line.
std::vector<std::string> splitTextLines(std::string_view text);
// The file's lines; nullopt when it cannot be read.
std::optional<std::vector<std::string>> readAnsiTextLines(const std::filesystem::path& path);
// Writes the lines (UTF-8) in GBK, each followed by CR LF. Missing folders are not created.
// Throws std::runtime_error when the file cannot be written.
void writeAnsiTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace qz
