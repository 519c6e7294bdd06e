// Reading and writing text files in the ANSI code page (GBK), as settings files and exports are.
#include "common/AnsiTextFile.h"

#include "common/CodePage.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qz {

// Reads the whole file in binary mode, so CR LF pairs reach the caller unchanged. A file that
// cannot be opened, or whose read fails partway, gives nullopt; an empty file gives an empty
// string.
std::optional<std::string> readAnsiTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    std::string_view view(bytes);
    // The three BOM bytes are valid UTF-8 themselves, so they are cut here to keep them out of the
    // decoded text.
    if (view.starts_with("\xEF\xBB\xBF")) view.remove_prefix(3);
    return decodeAnsiOrUtf8(view);
}

std::vector<std::string> splitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR followed by an LF counts as one break, so "a\r\nb" gives "a", "b", while "a\r\rb"
        // gives "a", "", "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only a non-empty tail adds a line: "a\n" gives one line, and an empty text gives none.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::optional<std::vector<std::string>> readAnsiTextLines(const std::filesystem::path& path) {
    std::optional<std::string> text = readAnsiTextFile(path);
    if (!text) return std::nullopt;
    return splitTextLines(*text);
}

// Every line, the last one included, ends in CR LF. Characters without a GBK code reach the file
// as whatever utf8ToGbk writes for them.
void writeAnsiTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += utf8ToGbk(line);
        bytes += "\r\n";
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // close() flushes the buffer, so a full disk shows up as a failed stream here rather than
    // being lost silently in the destructor.
    if (out) out.close();
    if (!out) throw std::runtime_error("无法写入文件 " + path.string() + "（磁盘已满或没有写入权限）。");
}

}  // namespace qz
