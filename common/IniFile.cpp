// IniFile: every call reads the file; every change rewrites it whole, keeping the lines it does
// not touch. A new key goes after the last non-blank line of its section, a new section at the end.
#include "common/IniFile.h"

#include "common/AnsiTextFile.h"
#include "common/IniLines.h"
#include "common/NumberText.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace qz {

namespace {

using Lines = std::vector<std::string>;

// A missing or unreadable file reads as empty, so every lookup then falls back to its default.
Lines readLines(const std::filesystem::path& path) {
    return readAnsiTextLines(path).value_or(Lines{});
}

// Lines to be changed: a missing file is empty, an unreadable one must not be overwritten.
Lines readLinesForUpdate(const std::filesystem::path& path) {
    std::error_code ec;
    // An error from exists counts as a missing file here, so the write then starts from no lines.
    if (!std::filesystem::exists(path, ec)) return {};
    std::optional<Lines> lines = readAnsiTextLines(path);
    // Throwing stops a write from replacing a file it could not read with a file that holds only
    // the new key.
    if (!lines) throw std::runtime_error("无法读取文件 " + path.string() + "。");
    return std::move(*lines);
}

std::optional<std::string_view> findValue(const Lines& lines, std::string_view section, std::string_view key) {
    const auto range = ini::findSection(lines, section);
    if (!range) return std::nullopt;
    const auto index = ini::findKey(lines, *range, key);
    if (!index) return std::nullopt;
    // findKey only returns lines that keyLine accepts, so the dereference holds. The value is
    // still untrimmed here; unquoted trims it.
    return ini::keyLine(lines[*index])->value;
}

std::string unquoted(std::string_view value) {
    value = ini::trim(value);
    // Only a matching pair is removed: 'a' gives a, while "a' is kept as it is, and so is a lone
    // quote.
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'')) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::optional<int> parseInteger(std::string_view text) {
    text = ini::trim(text);
    bool negative = false;
    // The sign comes before any base prefix, so "-$10" gives -16. "$-10" fails because from_chars
    // into an unsigned type rejects "-".
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t magnitude = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // text.empty() catches a bare sign or prefix such as "-" or "0x". A partial parse such as
    // "12a" fails too.
    if (text.empty() || res.ec != std::errc{} || res.ptr != text.data() + text.size()) return std::nullopt;
    // For a 32-bit int the negative limit is 2147483648, so INT_MIN parses. The int64 keeps the
    // negation from overflowing int.
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<int>::min()} : std::numeric_limits<int>::max();
    if (magnitude > static_cast<std::uint64_t>(limit)) return std::nullopt;
    const auto v = static_cast<std::int64_t>(magnitude);
    return static_cast<int>(negative ? -v : v);
}

}  // namespace

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
    const Lines lines = readLines(path_);
    const auto value = findValue(lines, section, key);
    return value ? unquoted(*value) : std::string(defaultValue);
}

int IniFile::readInteger(std::string_view section, std::string_view key, int defaultValue) const {
    // With an empty default, a missing key fails to parse as well, so defaultValue covers both
    // missing and non-numeric values.
    return parseInteger(readString(section, key, "")).value_or(defaultValue);
}

bool IniFile::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    // A value such as "true" is not an integer and yields defaultValue.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::readFloat(std::string_view section, std::string_view key, double defaultValue) const {
    return textToFloat(readString(section, key, "")).value_or(defaultValue);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // Every write reads the file again, so lines that others changed since the last call are kept.
    Lines lines = readLinesForUpdate(path_);
    const auto range = ini::findSection(lines, section);
    // A missing section is added at the end of the file together with its key.
    if (!range) {
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(std::string(key) + "=" + std::string(value));
    } else if (const auto index = ini::findKey(lines, *range, key)) {
        // The stored key keeps its own spelling and case; only the value is replaced. Later
        // duplicates of the key are left as they are.
        lines[*index] = std::string(ini::keyLine(lines[*index])->key) + "=" + std::string(value);
    } else {
        // The new key goes after the last non-blank line, comments included, so trailing blank
        // lines stay ahead of the next header. In an empty section it goes right after the header.
        std::size_t at = range->begin;
        for (std::size_t i = range->begin; i < range->end; ++i) {
            if (!ini::trim(lines[i]).empty()) at = i + 1;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::string(key) + "=" + std::string(value));
    }
    writeAnsiTextLines(path_, lines);
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::writeFloat(std::string_view section, std::string_view key, double value) {
    writeString(section, key, floatToText(value));
}

bool IniFile::sectionExists(std::string_view section) const {
    // This goes through readSectionValues, so a section that holds only comments or blank lines
    // counts as missing.
    return !readSection(section).empty();
}

bool IniFile::valueExists(std::string_view section, std::string_view key) const {
    const Lines lines = readLines(path_);
    return findValue(lines, section, key).has_value();
}

std::vector<std::pair<std::string, std::string>> IniFile::readSectionValues(std::string_view section) const {
    const Lines lines = readLines(path_);
    std::vector<std::pair<std::string, std::string>> values;
    const auto range = ini::findSection(lines, section);
    if (!range) return values;
    for (std::size_t i = range->begin; i < range->end; ++i) {
        const auto kl = ini::keyLine(lines[i]);
        if (!kl) continue;
        bool seen = false;
        // The first occurrence of a key wins, compared without case, as with findKey.
        for (const auto& kv : values) seen = seen || ini::equalsIgnoringCase(kv.first, kl->key);
        if (!seen) values.emplace_back(std::string(kl->key), unquoted(kl->value));
    }
    return values;
}

std::vector<std::string> IniFile::readSection(std::string_view section) const {
    std::vector<std::string> keys;
    for (auto& kv : readSectionValues(section)) keys.push_back(std::move(kv.first));
    return keys;
}

std::vector<std::string> IniFile::readSections() const {
    std::vector<std::string> names;
    for (const std::string& line : readLines(path_)) {
        const auto name = ini::sectionName(line);
        if (!name) continue;
        bool seen = false;
        // A name repeated in a later section, in any case, is listed only once, at its first
        // place.
        for (const std::string& n : names) seen = seen || ini::equalsIgnoringCase(n, *name);
        if (!seen) names.emplace_back(*name);
    }
    return names;
}

void IniFile::eraseSection(std::string_view section) {
    Lines lines = readLinesForUpdate(path_);
    bool changed = false;
    // findSection finds only the first section of a name, so the loop erases header through end
    // and searches again until none is left.
    while (const auto range = ini::findSection(lines, section)) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                    lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        changed = true;
    }
    // The file is written only on a change, so erasing from a missing file does not create it.
    if (changed) writeAnsiTextLines(path_, lines);
}

void IniFile::deleteKey(std::string_view section, std::string_view key) {
    Lines lines = readLinesForUpdate(path_);
    const auto range = ini::findSection(lines, section);
    // A missing section leaves the file untouched; unlike writeString, this never creates one.
    if (!range) return;
    bool changed = false;
    // The walk goes backwards, so an erase does not shift the indices still to visit. Every
    // duplicate of the key in this section is removed.
    for (std::size_t i = range->end; i-- > range->begin;) {
        const auto kl = ini::keyLine(lines[i]);
        if (kl && ini::equalsIgnoringCase(kl->key, ini::trim(key))) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    if (changed) writeAnsiTextLines(path_, lines);
}

}  // namespace qz
