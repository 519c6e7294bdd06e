// Look-up of "name=value" lines by name.
#include "common/NameValueLines.h"

#include "common/AnsiTextFile.h"
#include "common/IniLines.h"

namespace qz {

// A file that cannot be read gives an empty list, so every look-up on it finds nothing:
// indexOfName returns -1 and value returns "".
NameValueLines NameValueLines::fromFile(const std::filesystem::path& path) {
    return NameValueLines(readAnsiTextLines(path).value_or(std::vector<std::string>{}));
}

int NameValueLines::indexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        const std::size_t eq = line.find('=');
        // Only the part before the first "=" is compared with the name, and a line without "=" is
        // skipped, so the value itself may hold more "=" signs.
        if (eq != std::string_view::npos && ini::equalsIgnoringCase(line.substr(0, eq), name)) return static_cast<int>(i);
    }
    return -1;
}

std::string NameValueLines::value(std::string_view name) const {
    const int i = indexOfName(name);
    if (i < 0) return {};
    const std::string& line = lines_[static_cast<std::size_t>(i)];
    // The value starts right after the first "=": the line "a=b=c" gives "b=c" for the name "a".
    return line.substr(line.find('=') + 1);
}

}  // namespace qz
