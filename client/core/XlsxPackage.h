// The parts of an .xlsx workbook: a zip package of XML entries, read through libzip, and the
// text of a shared or inline string item.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

struct zip;

namespace qz::client {

// A file that cannot be read as a workbook; the message is for the user.
class SheetReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XlsxPackage {
public:
    // Opens the zip package; raises SheetReadError when it is not one.
    explicit XlsxPackage(const QString& path);
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    // What an entry may unpack to: the parts read whole (workbook, relationships, styles, shared
    // strings), and a sheet, which is read piece by piece. A package whose entry unpacks to more
    // (a few megabytes of zip can declare gigabytes) is refused, not allocated.
    static constexpr std::uint64_t kMaxPartBytes = 64ull << 20;
    static constexpr std::uint64_t kMaxSheetBytes = 512ull << 20;

    bool has(const std::string& name) const;
    // The entry's bytes; empty when the package has no such entry. Raises SheetReadError naming
    // `what` (the entry's name when empty) when it unpacks to more than `limit`.
    std::string entry(const std::string& name, std::uint64_t limit = kMaxPartBytes, const std::string& what = {}) const;
    // Hands the entry's bytes to `take` in pieces of at most 64 KB, never holding more; false when
    // the package has no such entry. Raises SheetReadError as entry() does.
    bool read(const std::string& name, std::uint64_t limit, const std::string& what,
              const std::function<void(const char* data, std::size_t size)>& take) const;

private:
    zip* zip_ = nullptr;
};

// An element's name without its namespace prefix ("x:row" gives "row").
const char* xmlLocalName(const pugi::xml_node& node);
// The first child element of that local name.
pugi::xml_node xmlChild(const pugi::xml_node& node, const char* localName);

// The text of a string item (<si> of the shared strings or <is> of an inline string): its <t>,
// or the <t> of each run, leaving out phonetic hints; "_xHHHH_" escapes decoded.
QString xlsxStringItemText(const pugi::xml_node& item);
// A text of a string item with its "_xHHHH_" escapes decoded.
QString xlsxUnescape(const QString& text);

}  // namespace qz::client
