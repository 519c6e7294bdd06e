// The lines of an ini file and where its sections and keys are; used by IniFile.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::ini {

std::string_view trim(std::string_view s);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Name of a section header line "[name]"; nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view line);

struct KeyLine {
    std::string_view key;    // trimmed
    std::string_view value;  // as written after the first "="
};
// A "key=value" line; nullopt for comments (";"), blank lines and lines without "=".
std::optional<KeyLine> keyLine(std::string_view line);

// Lines [begin, end) of the first section of a name: begin is the line after its header.
struct SectionRange {
    std::size_t header, begin, end;
};
std::optional<SectionRange> findSection(const std::vector<std::string>& lines, std::string_view name);
// Index of the first line of the key within the section.
std::optional<std::size_t> findKey(const std::vector<std::string>& lines, const SectionRange& range, std::string_view key);

}  // namespace qz::ini
