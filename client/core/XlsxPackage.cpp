#include "client/core/XlsxPackage.h"

#include <QFile>

#include <cstring>

#include <zip.h>

namespace qz::client {

XlsxPackage::XlsxPackage(const QString& path) {
    int error = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip_) throw SheetReadError("无法读取Excel文件“" + path.toStdString() + "”：文件已损坏或不是Excel工作簿");
}

XlsxPackage::~XlsxPackage() {
    if (zip_) zip_close(zip_);
}

bool XlsxPackage::has(const std::string& name) const {
    return zip_name_locate(zip_, name.c_str(), 0) >= 0;
}

std::string XlsxPackage::entry(const std::string& name) const {
    zip_stat_t st;
    if (zip_stat(zip_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return {};
    zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
    if (!f) return {};
    std::string data(std::size_t(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    data.resize(n < 0 ? 0 : std::size_t(n));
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
    return decodeEscapes(QString::fromStdString(text));
}

}  // namespace qz::client
