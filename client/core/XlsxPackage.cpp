/*
 * Reads the entries of an .xlsx zip package through libzip without letting any entry unpack past a
 * limit. read() hands an entry to a callback in 64 KB pieces, checking the declared size first and
 * then the bytes actually unpacked. entry() gathers those pieces into one string. A missing entry
 * gives false or an empty text, while damage and oversize raise SheetReadError with a message for
 * the user; helpers find XML elements by local name and decode the _xHHHH_ escapes of string
 * items.
 */
#include "client/core/XlsxPackage.h"

#include <QFile>

#include <cstring>

#include <zip.h>

namespace qz::client {

XlsxPackage::XlsxPackage(const QString& path) {
    int error = 0;
    // The libzip error code is not used: every failure to open gives the same message.
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip_) throw SheetReadError("无法读取Excel文件“" + path.toStdString() + "”：文件已损坏或不是Excel工作簿");
}

XlsxPackage::~XlsxPackage() {
    if (zip_) zip_close(zip_);
}

bool XlsxPackage::has(const std::string& name) const {
    return zip_name_locate(zip_, name.c_str(), 0) >= 0;
}

namespace {

// The limit is shown in whole megabytes, so 64 << 20 bytes gives 64.
[[noreturn]] void refuseTooLarge(const std::string& what, std::uint64_t limit) {
    throw SheetReadError("Excel文件中的“" + what + "”解压后超过" + std::to_string(limit >> 20) +
                         "MB，文件过大或已损坏，不能读取。请把数据分到几个较小的工作表或文件中再导入。");
}

}  // namespace

bool XlsxPackage::read(const std::string& name, std::uint64_t limit, const std::string& what,
                       const std::function<void(const char*, std::size_t)>& take) const {
    const std::string shown = what.empty() ? name : what;
    zip_stat_t st;
    if (zip_stat(zip_, name.c_str(), 0, &st) != 0) return false;
    // A size the archive declares above the limit is refused before anything is unpacked.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > limit) refuseTooLarge(shown, limit);
    zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
    if (!f) return false;
    // The guard closes the entry even when take or a size check throws.
    struct Close {
        zip_file_t* f;
        ~Close() { zip_fclose(f); }
    } close{f};
    char buffer[64 * 1024];
    std::uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
        if (n < 0) throw SheetReadError("无法读取Excel文件中的“" + shown + "”：文件已损坏");
        if (n == 0) break;
        total += std::uint64_t(n);
        if (total > limit) refuseTooLarge(shown, limit);  // the declared size was not the truth
        take(buffer, std::size_t(n));
    }
    return true;
}

std::string XlsxPackage::entry(const std::string& name, std::uint64_t limit, const std::string& what) const {
    std::string data;
    // read()'s false for a missing entry is ignored, so that case yields an empty string.
    read(name, limit, what, [&](const char* bytes, std::size_t n) { data.append(bytes, n); });
    return data;
}

const char* xmlLocalName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

pugi::xml_node xmlChild(const pugi::xml_node& node, const char* localName) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(xmlLocalName(c), localName) == 0) return c;
    return {};
}

namespace {

int hexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// "_x000D_" stands for the character U+000D; "_x005F_" escapes an underscore itself.
QString decodeEscapes(const QString& s) {
    if (!s.contains(u"_x")) return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // A match needs '_', a lowercase 'x', four hex digits and a closing '_' at i + 6. For
        // "a_x000D_b", code 13 is found at i = 1, i moves to 7, and the loop goes on at 'b'.
        // "_xZZZZ_" fails the digit test and is copied as it stands.
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            int code = 0;
            bool hex = true;
            for (int k = 2; k < 6 && hex; ++k) {
                const int d = hexDigit(s[i + k]);
                hex = d >= 0;
                code = code * 16 + d;
            }
            if (hex) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace

QString xlsxUnescape(const QString& text) { return decodeEscapes(text); }

QString xlsxStringItemText(const pugi::xml_node& item) {
    std::string text;
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        const char* name = xmlLocalName(c);
        if (std::strcmp(name, "t") == 0) {
            text += c.text().get();
        } else if (std::strcmp(name, "r") == 0) {
            if (pugi::xml_node t = xmlChild(c, "t")) text += t.text().get();
        }
    }
    // The texts of the runs are joined before decoding, and other children such as phonetic hints
    // are skipped.
    return decodeEscapes(QString::fromStdString(text));
}

}  // namespace qz::client
