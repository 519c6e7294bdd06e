// The parts of an .xlsx workbook: a zip package of XML entries, read through libzip, and the
// text of a shared or inline string item.
#pragma once

#include <QString>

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

    bool has(const std::string& name) const;
    // The entry's bytes; empty when the package has no such entry.
    std::string entry(const std::string& name) const;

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

}  // namespace qz::client
