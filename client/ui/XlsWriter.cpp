/*
 * Writes a BIFF8 workbook. sheetStream encodes each sheet's cell records and, while doing so,
 * fills one SharedStrings and one CellFormats shared by all sheets. Only after every sheet has
 * been encoded does workbookBytes write the globals (fonts, number formats, XFs, sheet entries and
 * the string table), because those tables are complete only then. It then patches each sheet's
 * stream position into its BOUNDSHEET record, appends the sheets, and wraps the stream in a
 * compound file. The public functions split one table across sheets or take named sheets, and can
 * write the bytes to a file.
 */
#include "client/ui/XlsWriter.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "client/ui/CompoundFile.h"
#include "client/ui/GridExport.h"

namespace qz::client {

namespace {

// Record ids.
enum : std::uint16_t {
    kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D, kFont = 0x0031, kFormat = 0x041E,
    kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C, kExtSst = 0x00FF,
    kColInfo = 0x007D, kDimensions = 0x0200, kWindow2 = 0x023E, kLabelSst = 0x00FD, kNumber = 0x0203,
};

// SharedStrings::write splits the string table into CONTINUE records so that no body exceeds this
// size.
constexpr std::size_t kMaxRecordBody = 8224;
// Custom number format ids are handed out from here: the first distinct format gets 164, the next
// 165, and so on.
constexpr int kFirstCustomFormat = 164;
// XF 0 to 14 are written as the style XFs, so cell XFs start at 15.
constexpr int kStyleXfCount = 15;
constexpr std::uint16_t kDefaultXf = 15;  // the cell XF of plain cells
// Four regular fonts take indexes 0 to 3; because index 4 is skipped, the fifth FONT record, the
// bold one, is referred to as 5.
constexpr std::uint16_t kBoldFont = 5;     // font index 4 does not exist in the file format
constexpr std::uint16_t kFontHeight = 240; // twips: 12 pt
const QString kFontName = QStringLiteral("宋体");

void put8(std::string& b, unsigned v) { b += char(v & 0xFF); }
// Little-endian: put16(b, 0x1234) appends 0x34 and then 0x12.
void put16(std::string& b, unsigned v) {
    put8(b, v);
    put8(b, v >> 8);
}
void put32(std::string& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putDouble(std::string& b, double v) {
    // The IEEE bits are written low word first, so all eight bytes come out little-endian.
    const auto bits = std::bit_cast<std::uint64_t>(v);
    put32(b, std::uint32_t(bits & 0xFFFFFFFF));
    put32(b, std::uint32_t(bits >> 32));
}

void record(std::string& stream, std::uint16_t id, const std::string& body) {
    put16(stream, id);
    // The length field is 16 bits, taken from the body's size.
    put16(stream, unsigned(body.size()));
    stream += body;
}

bool fitsInOneByte(const QString& s) {
    // True for an empty string. The compressed form stores the low byte of each UTF-16 unit, so
    // "abc" needs one byte per character, while any character at or above 0x100 makes the whole
    // string wide.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// The characters of a string: one byte each when all fit (compressed), else UTF-16LE.
void putChars(std::string& b, const QString& s, bool wide, qsizetype from = 0, qsizetype count = -1) {
    // A negative count means up to the end of the string.
    if (count < 0) count = s.size() - from;
    for (qsizetype i = from; i < from + count; ++i) wide ? put16(b, s[i].unicode()) : put8(b, s[i].unicode());
}

// A ShortXLUnicodeString (8-bit length) or XLUnicodeString (16-bit length).
void putString(std::string& b, const QString& s, bool shortLength) {
    const bool wide = !fitsInOneByte(s);
    shortLength ? put8(b, unsigned(s.size())) : put16(b, unsigned(s.size()));
    // The flag byte is 1 for UTF-16 characters and 0 for one byte each. For example, "Sheet1" as a
    // short string becomes 06 00 followed by six bytes.
    put8(b, wide ? 1 : 0);
    putChars(b, s, wide);
}

std::string bofBody(unsigned kind) {
    std::string b;
    put16(b, 0x0600);  // BIFF8
    put16(b, kind);    // 5 globals, 0x10 worksheet
    put16(b, 0x0DBB);  // build
    put16(b, 0x07CC);  // year
    put32(b, 0);
    put32(b, 0x06);
    return b;
}

std::string fontBody(bool bold) {
    std::string b;
    put16(b, kFontHeight);
    put16(b, 0);
    put16(b, 0x7FFF);  // automatic colour
    put16(b, bold ? 700 : 400);
    put16(b, 0);  // no super- or subscript
    put8(b, 0);   // no underline
    put8(b, 0);   // family
    put8(b, 134); // GB2312 character set
    put8(b, 0);
    putString(b, kFontName, true);
    return b;
}

// font is an index into the FONT records and format is a FORMAT id (0 for general).
std::string xfBody(unsigned font, unsigned format, unsigned flags, unsigned usedAttributes) {
    std::string b;
    put16(b, font);
    put16(b, format);
    put16(b, flags);
    put8(b, 0x20);  // bottom aligned, general horizontal alignment
    put8(b, 0);
    put8(b, 0);
    put8(b, usedAttributes);
    put32(b, 0);  // no borders
    put32(b, 0);
    put16(b, 0x20C0);  // pattern colours: automatic
    return b;
}

// The shared string table: every distinct text once, cells refer to it by index.
class SharedStrings {
public:
    std::uint32_t indexOf(const QString& s) {
        // Every call counts as a reference, repeats included. Example: "a", "b", "a" answer 0, 1,
        // 0, leaving references_ at 3 and two distinct strings.
        ++references_;
        const auto it = index_.constFind(s);
        if (it != index_.constEnd()) return it.value();
        const auto i = std::uint32_t(strings_.size());
        index_.insert(s, i);
        strings_.push_back(s);
        return i;
    }

    // SST with CONTINUE records where it outgrows a record, then EXTSST; stream is the globals
    // written so far, whose size is the position in the workbook stream.
    void write(std::string& stream) const {
        // Strings per EXTSST entry, at least 8. For example, 1000 strings give (1000 + 127) / 128
        // = 8, and 2000 strings give 16.
        const std::size_t bucket = std::max<std::size_t>(8, (strings_.size() + 127) / 128);
        std::string ext;
        put16(ext, unsigned(bucket));

        std::string body;
        // The body starts with the total number of references, then the number of distinct
        // strings.
        put32(body, references_);
        put32(body, std::uint32_t(strings_.size()));
        bool first = true;
        auto flush = [&] {
            record(stream, first ? kSst : kContinue, body);
            body.clear();
            first = false;
        };
        for (std::size_t i = 0; i < strings_.size(); ++i) {
            const QString& s = strings_[i];
            const bool wide = !fitsInOneByte(s);
            const std::size_t charSize = wide ? 2 : 1;
            // The header and the first character never part.
            if (body.size() + 3 + charSize > kMaxRecordBody) flush();
            // At the start of each bucket, the string's absolute offset is recorded: the stream so
            // far, plus the 4-byte header of the record being built, plus its body so far. The
            // offset within that record is recorded as well.
            if (i % bucket == 0) {
                put32(ext, std::uint32_t(stream.size() + 4 + body.size()));
                put16(ext, unsigned(4 + body.size()));
                put16(ext, 0);
            }
            put16(body, unsigned(s.size()));
            put8(body, wide ? 1 : 0);
            qsizetype done = 0;
            while (done < s.size()) {
                // Room is counted in characters, so a wide string with one spare byte gets room 0
                // and continues in the next record.
                const qsizetype room = qsizetype((kMaxRecordBody - body.size()) / charSize);
                if (room == 0) {
                    flush();
                    put8(body, wide ? 1 : 0);  // a continued string repeats its width flag
                    continue;
                }
                const qsizetype n = std::min(room, s.size() - done);
                putChars(body, s, wide, done, n);
                done += n;
            }
        }
        // This last flush writes the SST record itself when nothing has been flushed yet;
        // otherwise it writes the final CONTINUE.
        flush();
        record(stream, kExtSst, ext);
    }

private:
    QHash<QString, std::uint32_t> index_;
    std::vector<QString> strings_;
    std::uint32_t references_ = 0;
};

// The cell formats: XF 15 for plain cells, then one per number format and the bold titles.
class CellFormats {
public:
    // Titles use the bold font with the general format, and one XF is shared by every sheet.
    std::uint16_t titleXf() { return xfFor(kBoldFont, 0); }
    std::uint16_t numberXf(const QString& format) {
        if (format.isEmpty()) return kDefaultXf;
        // try_emplace keeps the first id for a repeated format. Example: "0.00" gets 164 and then
        // XF 16 (or the next free XF), and a later "0.00" answers the same XF.
        auto [it, added] = formats_.try_emplace(format, kFirstCustomFormat + int(formats_.size()));
        return xfFor(0, unsigned(it->second));
    }

    void writeFormats(std::string& stream) const {
        std::vector<std::pair<int, QString>> ordered;
        for (const auto& [text, id] : formats_) ordered.emplace_back(id, text);
        // Sorting by id writes the FORMAT records in the order the ids were given.
        std::sort(ordered.begin(), ordered.end());
        for (const auto& [id, text] : ordered) {
            std::string b;
            put16(b, unsigned(id));
            putString(b, text, false);
            record(stream, kFormat, b);
        }
    }

    void writeXfs(std::string& stream) const {
        record(stream, kXf, xfBody(0, 0, 0xFFF5, 0));  // the Normal style
        for (int i = 1; i < kStyleXfCount; ++i) record(stream, kXf, xfBody(i <= 2 ? 1 : i <= 4 ? 2 : 0, 0, 0xFFF5, 0xF4));
        record(stream, kXf, xfBody(0, 0, 0x0001, 0));  // kDefaultXf
        // Written in xfs_ order, so entry n becomes XF 16 + n, matching the indexes that xfFor
        // answered.
        for (const auto& [font, format] : xfs_)
            record(stream, kXf, xfBody(font, format, 0x0001, (format ? 0x04 : 0) | (font ? 0x08 : 0)));
    }

private:
    std::uint16_t xfFor(unsigned font, unsigned format) {
        const auto key = std::make_pair(font, format);
        // A linear search. Example: on an empty list, xfFor(5, 0) answers 16, xfFor(0, 164)
        // answers 17, and xfFor(5, 0) again answers 16.
        for (std::size_t i = 0; i < xfs_.size(); ++i)
            if (xfs_[i] == key) return std::uint16_t(kDefaultXf + 1 + i);
        xfs_.push_back(key);
        return std::uint16_t(kDefaultXf + xfs_.size());
    }

    std::map<QString, int> formats_;
    std::vector<std::pair<unsigned, unsigned>> xfs_;  // (font, format) of XF 16, 17, ...
};

void labelSst(std::string& sheet, int row, int col, std::uint16_t xf, std::uint32_t sst) {
    std::string b;
    put16(b, unsigned(row));
    put16(b, unsigned(col));
    put16(b, xf);
    put32(b, sst);
    record(sheet, kLabelSst, b);
}

void number(std::string& sheet, int row, int col, std::uint16_t xf, double v) {
    std::string b;
    put16(b, unsigned(row));
    put16(b, unsigned(col));
    put16(b, xf);
    putDouble(b, v);
    record(sheet, kNumber, b);
}

// One worksheet's records: the titles and the data rows [first, last).
std::string sheetStream(const ExcelTable& table, int columns, std::size_t first, std::size_t last, SharedStrings& sst,
                        CellFormats& formats) {
    std::string s;
    record(s, kBof, bofBody(0x10));
    for (int c = 0; c < columns; ++c) {
        const double chars = std::size_t(c) < table.widths.size() ? table.widths[std::size_t(c)] : 0;
        // A missing or non-positive width writes no COLINFO, so the column keeps its default
        // width.
        if (chars <= 0) continue;
        std::string b;
        put16(b, unsigned(c));
        put16(b, unsigned(c));
        // The width is in 1/256 of a character and capped at 255 characters; 12.5 characters
        // becomes 3200.
        put16(b, unsigned(std::lround(std::min(chars, 255.0) * 256)));
        put16(b, kDefaultXf);
        put16(b, 0);
        put16(b, 0);
        record(s, kColInfo, b);
    }
    std::string dim;
    put32(dim, 0);
    // The row limit is one past the last row, the titles plus last - first data rows; the column
    // limit is one past the last column.
    put32(dim, std::uint32_t(1 + last - first));
    put16(dim, 0);
    put16(dim, unsigned(columns));
    put16(dim, 0);
    record(s, kDimensions, dim);

    const std::uint16_t titleXf = formats.titleXf();
    for (int c = 0; c < columns; ++c)
        if (!table.titles[c].isEmpty()) labelSst(s, 0, c, titleXf, sst.indexOf(table.titles[c]));
    for (std::size_t r = first; r < last; ++r) {
        const auto& row = table.rows[r];
        // Row 0 holds the titles, so data row r lands at r - first + 1. On a second sheet with
        // first = 65535, table row 65535 becomes sheet row 1.
        const int rowNo = int(r - first + 1);
        // Cells past a short row's end stay blank, and cells past the column limit are dropped.
        for (int c = 0; c < columns && std::size_t(c) < row.size(); ++c) {
            const ExcelCell& cell = row[std::size_t(c)];
            switch (cell.kind) {
                case ExcelCell::Kind::Blank: break;
                case ExcelCell::Kind::Text:
                    if (!cell.text.isEmpty()) labelSst(s, rowNo, c, kDefaultXf, sst.indexOf(cell.text));
                    break;
                case ExcelCell::Kind::Number:
                    // NaN and infinities write no cell. A number with an empty format uses the
                    // plain XF 15.
                    if (std::isfinite(cell.number)) number(s, rowNo, c, formats.numberXf(cell.numberFormat), cell.number);
                    break;
            }
        }
    }
    std::string w2;
    put16(w2, 0x06B6);  // grid lines, headers, zeros, selected, active
    put16(w2, 0);
    put16(w2, 0);
    put16(w2, 64);  // automatic header colour
    put16(w2, 0);
    put16(w2, 0);
    put16(w2, 0);
    put32(w2, 0);
    record(s, kWindow2, w2);
    record(s, kEof, {});
    return s;
}

}  // namespace

namespace {

// A worksheet to write: the rows [first, last) of a table under a name.
struct SheetPart {
    QString name;
    const ExcelTable* table;
    std::size_t first, last;
};

std::string workbookBytes(const std::vector<SheetPart>& parts) {
    SharedStrings sst;
    CellFormats formats;
    std::vector<std::string> sheets;
    for (const SheetPart& p : parts)
        sheets.push_back(sheetStream(*p.table, std::min<int>(int(p.table->titles.size()), kXlsMaxColumns), p.first, p.last, sst, formats));
    const std::size_t sheetCount = parts.size();

    std::string g;
    record(g, kBof, bofBody(0x05));
    std::string cp;
    put16(cp, 1200);  // UTF-16
    record(g, kCodePage, cp);
    std::string w1;
    for (unsigned v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 600u}) put16(w1, v);
    record(g, kWindow1, w1);
    // Four regular fonts, then the bold one that kBoldFont refers to.
    for (int i = 0; i < 4; ++i) record(g, kFont, fontBody(false));
    record(g, kFont, fontBody(true));  // kBoldFont
    // The FORMAT records come before the XF records that refer to their ids.
    formats.writeFormats(g);
    formats.writeXfs(g);
    std::string style;
    put16(style, 0x8000);  // built-in style of XF 0
    put8(style, 0);        // Normal
    put8(style, 0xFF);
    record(g, kStyle, style);

    std::vector<std::size_t> positionFields;
    for (std::size_t i = 0; i < sheetCount; ++i) {
        std::string b;
        put32(b, 0);  // the sheet's position, set below
        put8(b, 0);   // visible
        put8(b, 0);   // worksheet
        putString(b, parts[i].name, true);
        // The position field is the first four bytes of the body, which begins after the 4-byte
        // record header.
        positionFields.push_back(g.size() + 4);
        record(g, kBoundSheet, b);
    }
    // g holds the globals, which start the workbook stream, so the EXTSST offsets computed from
    // its size are absolute.
    sst.write(g);
    record(g, kEof, {});

    std::string stream = std::move(g);
    for (std::size_t i = 0; i < sheetCount; ++i) {
        const auto at = std::uint32_t(stream.size());
        // Each sheet's offset is the stream's size just before the sheet's BOF is appended,
        // patched in little-endian.
        for (int k = 0; k < 4; ++k) stream[positionFields[i] + std::size_t(k)] = char((at >> (8 * k)) & 0xFF);
        stream += sheets[i];
    }
    return compoundFileBytes("Workbook", std::move(stream));
}

}  // namespace

std::string xlsWorkbookBytes(const ExcelTable& table) {
    // 65,535 data rows per sheet. Example: 70,000 rows give (70,000 + 65,534) / 65,535 = 2 sheets,
    // holding rows [0, 65535) and [65535, 70000). An empty table still gets one sheet of titles.
    const std::size_t perSheet = kXlsMaxRows - 1;  // the first row holds the titles
    const std::size_t sheetCount = std::max<std::size_t>(1, (table.rows.size() + perSheet - 1) / perSheet);
    std::vector<SheetPart> parts;
    for (std::size_t i = 0; i < sheetCount; ++i)
        parts.push_back({QStringLiteral("Sheet%1").arg(i + 1), &table, i * perSheet, std::min(table.rows.size(), (i + 1) * perSheet)});
    return workbookBytes(parts);
}

std::string xlsWorkbookBytes(const std::vector<XlsNamedSheet>& sheets) {
    std::vector<SheetPart> parts;
    for (const XlsNamedSheet& s : sheets)
        parts.push_back({s.name, &s.table, 0, std::min<std::size_t>(s.table.rows.size(), kXlsMaxRows - 1)});
    return workbookBytes(parts);
}

void writeXlsSheets(const std::vector<XlsNamedSheet>& sheets, const QString& path) {
    const std::string bytes = xlsWorkbookBytes(sheets);
    // fromRawData makes no copy, so bytes must stay alive until writeExportFile returns, which it
    // does as a local here.
    writeExportFile(path, QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
}

void writeXlsTable(const ExcelTable& table, const QString& path) {
    const std::string bytes = xlsWorkbookBytes(table);
    writeExportFile(path, QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())));
}

// Only the table's cells are written.
void writeXlsFile(const GridExportTable& table, const QString& path) { writeXlsTable(table.cells, path); }

}  // namespace qz::client
