// Parsing of ini lines: section headers, key lines and the extent of a section.
#include "common/IniLines.h"

namespace qz::ini {

// Only spaces and tabs are trimmed; CR and other whitespace stay.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Only ASCII letters are folded; all other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::optional<std::string_view> sectionName(std::string_view line) {
    line = trim(line);
    if (!line.starts_with('[')) return std::nullopt;
    line.remove_prefix(1);
    // The cut is at the last "]", so "[a]b]" names "a]b". A header with no "]" still names the
    // rest of the line: "[abc" gives abc.
    if (const std::size_t close = line.rfind(']'); close != std::string_view::npos) line = line.substr(0, close);
    return trim(line);
}

std::optional<KeyLine> keyLine(std::string_view line) {
    const std::string_view t = trim(line);
    // A line starting with "[" is never a key line, even when it holds "=", because it is read as
    // a section header.
    if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim(t.substr(0, eq));
    if (key.empty()) return std::nullopt;
    // The value keeps its leading blanks and everything after the first "=", so "a = b=c" gives
    // key a and value " b=c".
    return KeyLine{key, t.substr(eq + 1)};
}

std::optional<SectionRange> findSection(const std::vector<std::string>& lines, std::string_view name) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto header = sectionName(lines[i]);
        // The wanted name is trimmed as well, so " Main " matches [main].
        if (!header || !equalsIgnoringCase(*header, trim(name))) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && !sectionName(lines[end])) ++end;
        return SectionRange{i, i + 1, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> findKey(const std::vector<std::string>& lines, const SectionRange& range, std::string_view key) {
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const auto kl = keyLine(lines[i]);
        if (kl && equalsIgnoringCase(kl->key, trim(key))) return i;
    }
    return std::nullopt;
}

}  // namespace qz::ini
