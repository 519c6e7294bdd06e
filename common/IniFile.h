// Settings files in the ini format, with the platform's semantics: sections and keys without case,
// values trimmed when read, the first section and the first key of a name win, other lines (comments,
// blank lines, foreign sections) kept on write. The file is read on every call and rewritten on
// every change, in GBK with CR LF; it is created on the first write, its folder is not.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qz {

class IniFile {
public:
    explicit IniFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    // The value, trimmed and without one pair of enclosing quotes; the default when the key is missing.
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Decimal, or hexadecimal after "$" or "0x"; the default when the value is not such a number.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // An integer value, non-zero being true; the default when it is not an integer.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // A number written with "."; the default when it is not one.
    double readFloat(std::string_view section, std::string_view key, double defaultValue) const;

    // Writers throw std::runtime_error when the file cannot be written.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);  // "1" or "0"
    void writeFloat(std::string_view section, std::string_view key, double value);  // the platform's float text

    // True when the section holds at least one key (an empty section counts as missing).
    bool sectionExists(std::string_view section) const;
    bool valueExists(std::string_view section, std::string_view key) const;
    // Keys of the section, in file order.
    std::vector<std::string> readSection(std::string_view section) const;
    // Keys and values of the section, in file order.
    std::vector<std::pair<std::string, std::string>> readSectionValues(std::string_view section) const;
    // Names of all sections, in file order.
    std::vector<std::string> readSections() const;
    // Removes every section of that name with all its lines.
    void eraseSection(std::string_view section);
    void deleteKey(std::string_view section, std::string_view key);

private:
    std::filesystem::path path_;
};

}  // namespace qz
