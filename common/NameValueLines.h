// A file taken as a list of "name=value" lines, without regard to sections: the value of a name is
// the rest of the first line whose part before the first "=" equals the name (ignoring case).
// Neither part is trimmed. Used where the client reads SysConfig.ini's host this way.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qz {

class NameValueLines {
public:
    NameValueLines() = default;
    explicit NameValueLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    // The file's lines (UTF-8 or GBK); no lines when it cannot be read.
    static NameValueLines fromFile(const std::filesystem::path& path);

    const std::vector<std::string>& lines() const { return lines_; }
    // Index of the first line of the name; -1 when there is none.
    int indexOfName(std::string_view name) const;
    // The value of the name; "" when there is none.
    std::string value(std::string_view name) const;

private:
    std::vector<std::string> lines_;
};

}  // namespace qz
