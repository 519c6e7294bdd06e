// .xlsx workbooks: the package's relationships lead from the root to the workbook, its sheets, its
// shared strings and its styles; a number cell whose style has a date format is a date.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "client/core/SheetReader.h"
#include "client/core/XlsxPackage.h"
#include "common/DateTime.h"
#include "common/NumberText.h"

namespace qz::client {
namespace {

bool endsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The folder part of an entry name, with its slash ("xl/" of "xl/workbook.xml").
std::string folderOf(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A relationship's target as an entry name: absolute targets start at the root, others at the
// source part's folder; "." and ".." steps are resolved.
std::string resolveTarget(const std::string& sourceFolder, const std::string& target) {
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : sourceFolder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

struct Relationship {
    std::string id, type, target;
};

// The value of an attribute whose name without prefix is `localName` and which has a prefix
// ("r:id"), as relationship references are written.
std::string prefixedAttribute(const pugi::xml_node& node, const char* localName) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* colon = std::strchr(a.name(), ':');
        if (colon && std::strcmp(colon + 1, localName) == 0 && std::strncmp(a.name(), "xmlns", 5) != 0) return a.value();
    }
    return {};
}

// Column number of a cell reference ("AB12" gives 28); 0 when it has no letters.
int columnOfReference(const char* ref) {
    int column = 0;
    for (; *ref; ++ref) {
        const char c = *ref;
        if (c >= 'A' && c <= 'Z') column = column * 26 + (c - 'A' + 1);
        else if (c >= 'a' && c <= 'z') column = column * 26 + (c - 'a' + 1);
        else break;
    }
    return column;
}

// Whether a number format shows a date or time: letters y, m, d, h or s outside quoted texts,
// escaped characters and bracketed sections ([h] of elapsed hours counts).
bool isDateFormatCode(const std::string& code) {
    bool inQuote = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (inQuote) {
            if (c == '"') inQuote = false;
            continue;
        }
        if (c == '"') {
            inQuote = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const auto close = code.find(']', i);
            if (close == std::string::npos) return false;
            const std::string inner = code.substr(i + 1, close - i - 1);
            if (inner == "h" || inner == "hh" || inner == "m" || inner == "mm" || inner == "s" || inner == "ss") return true;
            i = close;
        } else if (std::strchr("yYmMdDhHsS", c)) {
            return true;
        } else if (c == ';') {
            break;  // the first section decides
        }
    }
    return false;
}

// Built-in formats that show dates or times, including the East Asian ones (27 to 36, 50 to 58).
bool isBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// The shape an .xlsx part may have: the parts of real workbooks are a dozen levels deep. A reader
// holds each open element while it reads (about 170 bytes a level), and a DOM every element: a
// small file of nested or of countless empty elements would take gigabytes.
constexpr int kMaxXmlDepth = 100;
constexpr std::size_t kMaxIndexElements = 100'000;  // of a part read whole (workbook, relationships)

[[noreturn]] void refuseShape(const std::string& what, const char* why) {
    throw SheetReadError("无法读取" + what + "：其中的XML" + why + "，文件已损坏或不是Excel工作簿");
}

// Counts the depth as elements open and close; refuses a part nested too deep.
void followDepth(QXmlStreamReader::TokenType token, int& depth, const std::string& what) {
    if (token == QXmlStreamReader::StartElement && ++depth > kMaxXmlDepth)
        refuseShape(what, ("元素嵌套超过" + std::to_string(kMaxXmlDepth) + "层").c_str());
    else if (token == QXmlStreamReader::EndElement)
        --depth;
}

// A small part read whole, once its depth and its elements are within bounds.
pugi::xml_document parse(const std::string& xml, const std::string& what) {
    pugi::xml_document doc;
    if (xml.empty()) return doc;
    QXmlStreamReader shape(QByteArray::fromRawData(xml.data(), qsizetype(xml.size())));
    int depth = 0;
    std::size_t elements = 0;
    while (!shape.atEnd()) {
        const QXmlStreamReader::TokenType token = shape.readNext();
        followDepth(token, depth, what);
        if (token == QXmlStreamReader::StartElement && ++elements > kMaxIndexElements)
            refuseShape(what, ("元素超过" + std::to_string(kMaxIndexElements) + "个").c_str());
    }
    doc.load_buffer(xml.data(), xml.size());
    return doc;
}

// The text of a string item (<si> of the shared strings, <is> of an inline string) as its elements
// stream by: the <t> of the item or of its runs, not of phonetic hints (<rPh>).
struct StringItemParse {
    int text = 0;      // > 0 inside a <t> that counts
    int phonetic = 0;  // > 0 inside <rPh>
    QString gathered;

    void take(const QXmlStreamReader& xml, QXmlStreamReader::TokenType token) {
        const QStringView name = xml.name();
        if (token == QXmlStreamReader::StartElement) {
            if (name == QLatin1String("rPh")) ++phonetic;
            else if (name == QLatin1String("t") && phonetic == 0) ++text;
        } else if (token == QXmlStreamReader::Characters) {
            if (text > 0) gathered += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("rPh")) phonetic = std::max(0, phonetic - 1);
            else if (name == QLatin1String("t") && text > 0) --text;
        }
    }
    void clear() {
        text = phonetic = 0;
        gathered.clear();
    }
};

class XlsxSource : public Workbook::Source {
public:
    // The workbook and its relationships are small index parts, read whole (a DOM); the shared
    // strings, the styles and the sheets are read piece by piece.
    static constexpr std::uint64_t kMaxIndexPartBytes = 4ull << 20;
    // One token (a text, a tag) of a streamed part: far beyond a cell's text (32,767 characters).
    static constexpr std::size_t kMaxTokenBytes = 4u << 20;

    explicit XlsxSource(const QString& path) : path_(path), package_(path) {
        std::string workbook = "xl/workbook.xml";
        for (const auto& r : relationships("_rels/.rels", ""))
            if (endsWith(r.type, "/officeDocument")) workbook = r.target;
        std::vector<std::pair<QString, std::string>> sheets;  // name, relationship ID
        {
            const pugi::xml_document doc = parse(package_.entry(workbook, kMaxIndexPartBytes), "工作簿");
            const pugi::xml_node root = xmlChild(doc, "workbook");
            if (!root) throw SheetReadError("无法读取Excel文件“" + path.toStdString() + "”：文件已损坏或不是Excel工作簿");
            const std::string prop = xmlChild(root, "workbookPr").attribute("date1904").value();
            date1904_ = prop == "1" || prop == "true";
            for (pugi::xml_node s = xmlChild(root, "sheets").first_child(); s; s = s.next_sibling())
                if (std::strcmp(xmlLocalName(s), "sheet") == 0)
                    sheets.emplace_back(QString::fromUtf8(s.attribute("name").value()), prefixedAttribute(s, "id"));
        }
        const auto rels = relationships(folderOf(workbook) + "_rels/" + workbook.substr(folderOf(workbook).size()) + ".rels",
                                        folderOf(workbook));
        for (const auto& [name, id] : sheets) {
            for (const auto& r : rels) {
                if (r.id == id && endsWith(r.type, "/worksheet")) {
                    names_ << name;
                    sheetParts_.push_back(r.target);
                }
            }
        }
        for (const auto& r : rels) {
            if (endsWith(r.type, "/sharedStrings")) readSharedStrings(r.target);
            else if (endsWith(r.type, "/styles")) readStyles(r.target);
        }
    }

    const QStringList& sheetNames() const override { return names_; }

    // The sheet's XML is read piece by piece and parsed as it comes, so that memory follows the
    // cells the sheet holds, not the size of its XML.
    Worksheet sheet(int index) const override {
        Worksheet s;
        s.name = names_.value(index);
        s.setTextBudget(Worksheet::kMaxTextBytes - sharedBytes_);
        const std::string what = "工作表“" + s.name.toStdString() + "”";
        SheetParse parse;
        const bool ended = stream(sheetParts_.at(std::size_t(index)), XlsxPackage::kMaxSheetBytes, what,
                                  [&](const QXmlStreamReader& xml, QXmlStreamReader::TokenType token) { take(xml, token, parse, s); });
        if (!parse.worksheet || !ended) throw damaged(what);
        return s;
    }

    std::size_t sharedTextBytes() const override { return sharedBytes_; }

private:
    std::vector<Relationship> relationships(const std::string& relsEntry, const std::string& sourceFolder) const {
        std::vector<Relationship> out;
        const pugi::xml_document doc = parse(package_.entry(relsEntry, kMaxIndexPartBytes), "工作簿的关系");
        for (pugi::xml_node r = xmlChild(doc, "Relationships").first_child(); r; r = r.next_sibling()) {
            if (std::strcmp(xmlLocalName(r), "Relationship") != 0) continue;
            if (std::strcmp(r.attribute("TargetMode").value(), "External") == 0) continue;
            out.push_back({r.attribute("Id").value(), r.attribute("Type").value(),
                           resolveTarget(sourceFolder, r.attribute("Target").value())});
        }
        return out;
    }

    static SheetReadError damaged(const std::string& what) { return SheetReadError("无法读取" + what + "：文件已损坏"); }

    // Streams the entry's XML to `take` token by token; answers whether the document ended. Raises
    // SheetReadError for damaged XML and for a token beyond kMaxTokenBytes, which the parser would
    // otherwise gather whole.
    bool stream(const std::string& entry, std::uint64_t limit, const std::string& what,
                const std::function<void(const QXmlStreamReader&, QXmlStreamReader::TokenType)>& take) const {
        QXmlStreamReader xml;
        bool ended = false;
        int depth = 0;
        std::size_t sinceToken = 0;  // bytes given to the parser since its last token
        package_.read(entry, limit, what, [&](const char* data, std::size_t n) {
            if (ended) return;
            xml.addData(QByteArray(data, qsizetype(n)));
            sinceToken += n;
            for (;;) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (token == QXmlStreamReader::Invalid) break;  // more data to come, or damage
                sinceToken = 0;
                followDepth(token, depth, what);
                take(xml, token);
                if (token == QXmlStreamReader::EndDocument) {
                    ended = true;
                    break;
                }
            }
            if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) throw damaged(what);
            if (sinceToken > kMaxTokenBytes) Worksheet::refuseTexts(what);
        });
        return ended;
    }

    // Each shared string is counted as it is gathered and kept: together they may take the budget.
    void readSharedStrings(const std::string& entry) {
        const std::string what = "共享字符串";
        StringItemParse item;
        bool inItem = false;
        stream(entry, XlsxPackage::kMaxPartBytes, what, [&](const QXmlStreamReader& xml, QXmlStreamReader::TokenType token) {
            const bool si = xml.name() == QLatin1String("si");
            if (token == QXmlStreamReader::StartElement && si) {
                inItem = true;
                item.clear();
            } else if (token == QXmlStreamReader::EndElement && si && inItem) {
                inItem = false;
                QString text = xlsxUnescape(item.gathered);
                sharedBytes_ += Worksheet::textBytes(text);
                if (sharedBytes_ > Worksheet::kMaxTextBytes) Worksheet::refuseTexts(what);
                shared_.push_back(std::move(text));
                item.clear();
            } else if (inItem) {
                item.take(xml, token);
                if (sharedBytes_ + Worksheet::textBytes(item.gathered) > Worksheet::kMaxTextBytes) Worksheet::refuseTexts(what);
            }
        });
        shared_.shrink_to_fit();
    }

    // The date formats of numFmts and the format of each cell style of cellXfs.
    void readStyles(const std::string& entry) {
        std::vector<int> customDates, formats;
        int depth = 0, numFmts = 0, cellXfs = 0;  // the depth of the list being read; 0: none
        stream(entry, XlsxPackage::kMaxPartBytes, "样式", [&](const QXmlStreamReader& xml, QXmlStreamReader::TokenType token) {
            const QStringView name = xml.name();
            if (token == QXmlStreamReader::StartElement) {
                ++depth;
                if (name == QLatin1String("numFmts")) numFmts = depth;
                else if (name == QLatin1String("cellXfs")) cellXfs = depth;
                else if (numFmts && depth == numFmts + 1 && name == QLatin1String("numFmt")) {
                    const auto a = xml.attributes();
                    if (isDateFormatCode(a.value(QLatin1String("formatCode")).toString().toStdString())) {
                        bool ok = false;
                        const int id = a.value(QLatin1String("numFmtId")).toInt(&ok);
                        customDates.push_back(ok ? id : -1);
                    }
                } else if (cellXfs && depth == cellXfs + 1 && name == QLatin1String("xf")) {
                    formats.push_back(xml.attributes().value(QLatin1String("numFmtId")).toInt());
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth == numFmts) numFmts = 0;
                if (depth == cellXfs) cellXfs = 0;
                --depth;
            }
        });
        for (const int id : formats)
            dateStyles_.push_back(isBuiltInDateFormat(id) || std::find(customDates.begin(), customDates.end(), id) != customDates.end());
    }

    // Where the parse of a sheet stands: the row and cell being read and the texts gathered.
    struct SheetParse {
        bool worksheet = false, inData = false;
        int row = 0, column = 0;
        bool inCell = false, hasValue = false, inValue = false, inInline = false;
        std::string type, value;
        unsigned style = 0;
        StringItemParse inlineText;
    };

    void take(const QXmlStreamReader& xml, QXmlStreamReader::TokenType token, SheetParse& p, Worksheet& s) const {
        const QStringView name = xml.name();
        if (p.inInline && !(token == QXmlStreamReader::EndElement && name == QLatin1String("is"))) {
            p.inlineText.take(xml, token);
            s.requireTextRoom(Worksheet::textBytes(p.inlineText.gathered));
            return;
        }
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = xml.attributes();
            if (name == QLatin1String("worksheet")) {
                p.worksheet = true;
            } else if (name == QLatin1String("sheetData")) {
                p.inData = true;
            } else if (p.inData && name == QLatin1String("row")) {
                const int r = a.value(QLatin1String("r")).toInt();
                p.row = r > 0 ? r : p.row + 1;
                p.column = 0;
            } else if (p.inData && name == QLatin1String("c")) {
                const int at = columnOfReference(a.value(QLatin1String("r")).toLatin1().constData());
                p.column = at > 0 ? at : p.column + 1;
                p.inCell = true;
                p.hasValue = false;
                p.type = a.value(QLatin1String("t")).toString().toStdString();
                p.style = a.value(QLatin1String("s")).toUInt();
                p.value.clear();
                p.inlineText.clear();
            } else if (p.inCell && name == QLatin1String("v")) {
                p.inValue = p.hasValue = true;
            } else if (p.inCell && name == QLatin1String("is")) {
                p.inInline = true;
            }
        } else if (token == QXmlStreamReader::Characters) {
            if (p.inValue) {
                p.value += xml.text().toUtf8().toStdString();
                s.requireTextRoom(2 * p.value.size());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("sheetData")) {
                p.inData = false;
            } else if (p.inCell && name == QLatin1String("c")) {
                p.inCell = p.inInline = false;
                if (p.row > 0) s.setCell(p.row, p.column, cellOf(p), p.type == "s");
                p.inlineText.clear();
                p.value.clear();
            } else if (name == QLatin1String("v")) {
                p.inValue = false;
            } else if (name == QLatin1String("is")) {
                p.inInline = false;
            }
        }
    }

    SheetCell cellOf(const SheetParse& p) const {
        const std::string& type = p.type;
        if (type == "inlineStr") return SheetCell::fromText(xlsxUnescape(p.inlineText.gathered));
        if (!p.hasValue) return {};
        const char* raw = p.value.c_str();
        if (type == "s") {
            char* end = nullptr;
            const unsigned long long i = std::strtoull(raw, &end, 10);
            return end != raw && i < shared_.size() ? SheetCell::fromText(shared_[std::size_t(i)]) : SheetCell{};
        }
        if (type == "str") return SheetCell::fromText(QString::fromUtf8(raw));
        if (type == "e") return {SheetCell::Kind::Error, 0, QString::fromUtf8(raw)};
        if (type == "b") return {SheetCell::Kind::Boolean, std::strcmp(raw, "0") == 0 ? 0.0 : 1.0, {}};
        if (type == "d") {
            std::string iso = raw;
            if (const auto t = iso.find('T'); t != std::string::npos) iso[t] = ' ';
            if (const auto serial = parseDateText(iso)) return SheetCell::fromDate(*serial);
            return SheetCell::fromText(QString::fromUtf8(raw));
        }
        const auto number = textToFloat(raw);
        if (!number) return SheetCell::fromText(QString::fromUtf8(raw));
        const auto style = std::size_t(p.style);
        if (style < dateStyles_.size() && dateStyles_[style]) return SheetCell::fromDate(*number + (date1904_ ? 1462 : 0));
        return SheetCell::fromNumber(*number);
    }

    QString path_;
    XlsxPackage package_;
    bool date1904_ = false;
    QStringList names_;
    std::vector<std::string> sheetParts_;
    std::vector<QString> shared_;
    std::size_t sharedBytes_ = 0;  // what shared_ holds (Worksheet::textBytes of each)
    std::vector<bool> dateStyles_;
};

}  // namespace

std::unique_ptr<Workbook::Source> openXlsxSource(const QString& path) { return std::make_unique<XlsxSource>(path); }

}  // namespace qz::client
