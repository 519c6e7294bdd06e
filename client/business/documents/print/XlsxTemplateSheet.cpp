/*
 * Opens a .xlsx package, finds its first sheet through the package and workbook relationships, and
 * keeps that sheet's XML in doc_, with the shared strings read into a list for text(). Writes go
 * through cell() and row(), which find or create nodes in row and column order under sheetData_.
 * Merged blocks are taken out of the XML at load into merges_, moved along with the rows by
 * shiftRows, and written back only into the copy that save() makes. save() copies the template
 * file to the target and replaces only the sheet entry, so every other part stays as the template
 * has it.
 */
#include "client/business/documents/print/XlsxTemplateSheet.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "client/business/documents/print/ExcelSheet.h"
#include "client/core/XlsxPackage.h"

namespace qz::client::docprint {

namespace {

// Turns any failure here into ExcelWriteError, the one error this class raises.
[[noreturn]] void fail(const QString& why) { throw ExcelWriteError(why.toStdString()); }

// Matches an attribute by its name after any prefix, so "r:id" answers for "id" whatever prefix
// the file binds. Namespace declarations such as "xmlns:r" are skipped, and a missing attribute
// gives an empty string.
std::string attributeByLocalName(const pugi::xml_node& node, const char* local) {
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char* colon = std::strchr(a.name(), ':');
        if (std::strcmp(colon ? colon + 1 : a.name(), local) == 0 && std::strncmp(a.name(), "xmlns", 5) != 0)
            return a.value();
    }
    return {};
}

// Resolves a relationship target against the folder of the part that names it (folder ends with
// '/'). A leading '/' counts from the package root, and each "../" drops the folder's last
// segment: folder "xl/worksheets/" with "../media/a.png" gives "xl/media/a.png", and "xl/" with
// "../docProps/app.xml" gives "docProps/app.xml".
std::string resolve(const std::string& folder, const std::string& target) {
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::string path = folder;
    std::string rest = target;
    while (rest.rfind("../", 0) == 0) {
        rest = rest.substr(3);
        // Searching from size-2 skips the folder's own trailing slash, so the slash found is the
        // one before its last segment.
        const auto slash = path.find_last_of('/', path.size() >= 2 ? path.size() - 2 : 0);
        path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    }
    return path + rest;
}

// Drops the value, inline string, formula and type but keeps the r and s attributes, so the cell
// keeps its place and its style.
void clearValue(pugi::xml_node c) {
    while (c.first_child()) c.remove_child(c.first_child());
    c.remove_attribute("t");
}

}  // namespace

// Column letters are bijective base 26: for column 28, n=28 gives 'B' and then n=1 gives 'A', so
// (12, 28) is "AB12". A column of 0 or less adds no letters.
std::string cellReference(int row, int column) {
    std::string letters;
    for (int n = column; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters + std::to_string(row);
}

// Takes an optional '$' before the letters and before the digits, and letters in either case:
// "$AB$12" gives column 1*26+2 = 28 and row 12. Returns false on trailing text, on missing letters
// and on missing digits.
bool parseCellReference(const char* ref, int& row, int& column) {
    row = column = 0;
    const char* p = ref;
    if (*p == '$') ++p;
    for (; (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z'); ++p) column = column * 26 + ((*p | 0x20) - 'a' + 1);
    if (*p == '$') ++p;
    for (; *p >= '0' && *p <= '9'; ++p) row = row * 10 + (*p - '0');
    return *p == 0 && row > 0 && column > 0;
}

// The root relationships name the workbook part, which is xl/workbook.xml when none is marked
// officeDocument. The workbook's own .rels sits in a _rels folder beside it, and the first sheet
// listed in the workbook is matched to its part by relationship id.
XlsxTemplateSheet::XlsxTemplateSheet(const QString& templatePath) : templatePath_(templatePath) {
    try {
        const XlsxPackage package(templatePath);
        pugi::xml_document rels, workbook;
        std::string workbookPart = "xl/workbook.xml";
        rels.load_string(package.entry("_rels/.rels").c_str());
        for (pugi::xml_node r : xmlChild(rels, "Relationships").children())
            if (attributeByLocalName(r, "Type").ends_with("/officeDocument")) workbookPart = resolve("", r.attribute("Target").value());
        // The workbook's folder with its trailing slash, such as "xl/"; targets in its .rels are
        // resolved against it.
        const std::string folder = workbookPart.substr(0, workbookPart.rfind('/') + 1);
        workbook.load_string(package.entry(workbookPart).c_str());
        pugi::xml_document workbookRels;
        workbookRels.load_string(
            package.entry(folder + "_rels/" + workbookPart.substr(folder.size()) + ".rels").c_str());
        // Only the first child of sheets is read; its r:id is matched against the Id of each
        // relationship below.
        std::string firstSheetId;
        for (pugi::xml_node s : xmlChild(xmlChild(workbook, "workbook"), "sheets").children()) {
            firstSheetId = attributeByLocalName(s, "id");
            break;
        }
        for (pugi::xml_node r : xmlChild(workbookRels, "Relationships").children()) {
            const std::string type = attributeByLocalName(r, "Type");
            const std::string target = resolve(folder, r.attribute("Target").value());
            if (r.attribute("Id").value() == firstSheetId) sheetPart_ = target;
            // Shared strings are read once here so that text() can look up cells of type "s" by
            // index.
            if (type.ends_with("/sharedStrings")) {
                pugi::xml_document strings;
                strings.load_string(package.entry(target).c_str());
                for (pugi::xml_node si : xmlChild(strings, "sst").children())
                    if (std::strcmp(xmlLocalName(si), "si") == 0) sharedStrings_.push_back(xlsxStringItemText(si));
            }
        }
        // parse_ws_pcdata keeps text nodes made only of spaces, so a cell whose text is blank
        // keeps it when the sheet is saved.
        if (sheetPart_.empty() || !doc_.load_string(package.entry(sheetPart_).c_str(), pugi::parse_default | pugi::parse_ws_pcdata))
            fail(QStringLiteral("模板文件 %1 没有工作表").arg(templatePath));
    } catch (const SheetReadError& e) {
        // Read errors from the package come out as ExcelWriteError, like every other failure here.
        fail(QString::fromUtf8(e.what()));
    }
    pugi::xml_node worksheet = xmlChild(doc_, "worksheet");
    sheetData_ = xmlChild(worksheet, "sheetData");
    if (!sheetData_) fail(QStringLiteral("模板文件 %1 没有工作表").arg(templatePath));
    const std::string dataName = sheetData_.name();
    // The prefix of sheetData's element name ("" or "x:"); name() puts it on new elements so they
    // match the sheet's own.
    prefix_ = dataName.substr(0, dataName.size() - std::strlen("sheetData"));
    if (pugi::xml_node dimension = xmlChild(worksheet, "dimension")) worksheet.remove_child(dimension);  // recomputed by the reader
    // Merged ranges move into merges_ and leave the XML, and save writes them back from the list
    // after any row shifts. A ref with no colon or with an unreadable corner is dropped.
    if (pugi::xml_node mergeCells = xmlChild(worksheet, "mergeCells")) {
        for (pugi::xml_node m : mergeCells.children()) {
            const std::string ref = m.attribute("ref").value();
            const auto colon = ref.find(':');
            Merge merge{};
            if (colon == std::string::npos ||
                !parseCellReference(ref.substr(0, colon).c_str(), merge.row1, merge.column1) ||
                !parseCellReference(ref.substr(colon + 1).c_str(), merge.row2, merge.column2))
                continue;
            merges_.push_back(merge);
        }
        worksheet.remove_child(mergeCells);
    }
}

XlsxTemplateSheet::~XlsxTemplateSheet() = default;

// Rows are taken to stand in ascending r order: the walk stops at the first higher number, and a
// new row goes before it, or at the end when no row is higher. Without create, a missing row gives
// a null node.
pugi::xml_node XlsxTemplateSheet::row(int number, bool create) {
    pugi::xml_node before;
    for (pugi::xml_node r : sheetData_.children()) {
        const int n = r.attribute("r").as_int();
        if (n == number) return r;
        if (n > number) {
            before = r;
            break;
        }
    }
    if (!create) return {};
    pugi::xml_node r = before ? sheetData_.insert_child_before(name("row").c_str(), before)
                              : sheetData_.append_child(name("row").c_str());
    r.append_attribute("r") = number;
    return r;
}

// Compares the column parsed from each cell's r; a cell whose r cannot be read is never found.
pugi::xml_node XlsxTemplateSheet::findCell(int rowNumber, int column) const {
    for (pugi::xml_node r : sheetData_.children()) {
        if (r.attribute("r").as_int() != rowNumber) continue;
        for (pugi::xml_node c : r.children()) {
            int cr = 0, cc = 0;
            if (parseCellReference(c.attribute("r").value(), cr, cc) && cc == column) return c;
        }
    }
    return {};
}

// A new cell goes before the first cell of a higher column, which keeps the row in column order.
pugi::xml_node XlsxTemplateSheet::cell(int rowNumber, int column, bool create) {
    if (pugi::xml_node c = findCell(rowNumber, column)) return c;
    if (!create) return {};
    pugi::xml_node r = row(rowNumber, true);
    // The row's spans hint may not cover the new column, so it is removed rather than left stale.
    r.remove_attribute("spans");
    pugi::xml_node before;
    for (pugi::xml_node c : r.children()) {
        int cr = 0, cc = 0;
        if (parseCellReference(c.attribute("r").value(), cr, cc) && cc > column) {
            before = c;
            break;
        }
    }
    pugi::xml_node c = before ? r.insert_child_before(name("c").c_str(), before) : r.append_child(name("c").c_str());
    c.append_attribute("r") = cellReference(rowNumber, column).c_str();
    return c;
}

// Inline strings come from the is element, and shared strings come by index, where an index past
// the list gives an empty text. Any other type, numbers and booleans included, gives the raw v
// text, and a missing cell gives an empty text.
QString XlsxTemplateSheet::text(int rowNumber, int column) const {
    const pugi::xml_node c = findCell(rowNumber, column);
    if (!c) return {};
    const std::string type = c.attribute("t").value();
    if (type == "inlineStr") return xlsxStringItemText(xmlChild(c, "is"));
    const QString v = QString::fromUtf8(xmlChild(c, "v").child_value());
    if (type == "s") {
        const std::size_t i = v.toULongLong();
        return i < sharedStrings_.size() ? sharedStrings_[i] : QString();
    }
    return v;
}

// Written as an inline string so the shared string table needs no change; the cell's style stays,
// and any formula in it goes.
void XlsxTemplateSheet::setText(int rowNumber, int column, const QString& text) {
    pugi::xml_node c = cell(rowNumber, column, true);
    clearValue(c);
    c.append_attribute("t") = "inlineStr";
    pugi::xml_node t = c.append_child(name("is").c_str()).append_child(name("t").c_str());
    // Keeps leading and trailing spaces of the text.
    t.append_attribute("xml:space") = "preserve";
    t.text().set(text.toUtf8().constData());
}

// No t attribute is set, which makes the cell numeric. Fifteen significant digits round away
// binary noise: 0.1 + 0.2 is written "0.3".
void XlsxTemplateSheet::setNumber(int rowNumber, int column, double value) {
    pugi::xml_node c = cell(rowNumber, column, true);
    clearValue(c);
    std::ostringstream out;
    out.precision(15);
    out << value;
    c.append_child(name("v").c_str()).text().set(out.str().c_str());
}

// A missing cell is not created, and an existing one keeps its style.
void XlsxTemplateSheet::clear(int rowNumber, int column) {
    if (pugi::xml_node c = findCell(rowNumber, column)) clearValue(c);
}

// A single cell makes no block. Any block touching the new rectangle is dropped first, since
// merges may not overlap: with A1:C1 present, merging B1:B2 removes it.
void XlsxTemplateSheet::merge(int row1, int column1, int row2, int column2) {
    if (row1 == row2 && column1 == column2) return;
    std::erase_if(merges_, [&](const Merge& m) {
        return !(m.row2 < row1 || m.row1 > row2 || m.column2 < column1 || m.column1 > column2);
    });
    merges_.push_back({row1, column1, row2, column2});
}

// Every row numbered from or higher moves by the same amount, with each of its cells' references
// rewritten, so the rows stay in order. A merge corner at or past from moves too, so a block that
// starts above from and ends at or below it grows or shrinks instead of moving.
void XlsxTemplateSheet::shiftRows(int from, int by) {
    for (pugi::xml_node r : sheetData_.children()) {
        const int n = r.attribute("r").as_int();
        if (n < from) continue;
        r.attribute("r").set_value(n + by);
        for (pugi::xml_node c : r.children()) {
            int cr = 0, cc = 0;
            if (parseCellReference(c.attribute("r").value(), cr, cc))
                c.attribute("r").set_value(cellReference(n + by, cc).c_str());
        }
    }
    for (Merge& m : merges_) {
        if (m.row1 >= from) m.row1 += by;
        if (m.row2 >= from) m.row2 += by;
    }
}

// The row found before the shift is the one pushed down; after the shift, row() creates the new
// row in its old place, just before it. A block that spans rowNumber from above grows by one row.
void XlsxTemplateSheet::insertRow(int rowNumber) {
    const pugi::xml_node pushed = row(rowNumber, false);
    shiftRows(rowNumber, 1);
    pugi::xml_node r = row(rowNumber, true);
    // With no row there before, the new row stays bare.
    if (!pushed) return;
    // The new row looks like the one it pushed down: its height and its cells' styles.
    for (const char* a : {"ht", "customHeight", "s", "customFormat"})
        if (pugi::xml_attribute v = pushed.attribute(a)) r.append_attribute(a) = v.value();
    // Only cells that carry a style are copied, with no value, under the new row number.
    for (pugi::xml_node c : pushed.children()) {
        int cr = 0, cc = 0;
        if (!c.attribute("s") || !parseCellReference(c.attribute("r").value(), cr, cc)) continue;
        pugi::xml_node n = r.append_child(name("c").c_str());
        n.append_attribute("r") = cellReference(rowNumber, cc).c_str();
        n.append_attribute("s") = c.attribute("s").value();
    }
}

// Blocks lying only on the deleted row go, and a block covering it loses one row at its bottom;
// shiftRows then lifts the rows and corners below. Rows 3-5 with row 4 deleted become 3-4, and
// rows 5-6 become 4-5.
void XlsxTemplateSheet::deleteRow(int rowNumber) {
    if (pugi::xml_node r = row(rowNumber, false)) sheetData_.remove_child(r);
    std::erase_if(merges_, [&](const Merge& m) { return m.row1 == rowNumber && m.row2 == rowNumber; });
    for (Merge& m : merges_)
        if (m.row1 <= rowNumber && m.row2 >= rowNumber) --m.row2;
    shiftRows(rowNumber + 1, -1);
}

// An existing pageMargins is updated in place. A new one goes before the first of the listed
// elements that must follow it in a worksheet, or at the end when none of them is there.
void XlsxTemplateSheet::setPageMargins(double left, double right, double top, double bottom, double header,
                                       double footer) {
    pugi::xml_node worksheet = xmlChild(doc_, "worksheet");
    pugi::xml_node margins = xmlChild(worksheet, "pageMargins");
    if (!margins) {
        // Its place in the sheet's sequence: before the page setup and what follows it.
        pugi::xml_node before;
        for (const char* next : {"pageSetup", "headerFooter", "rowBreaks", "colBreaks", "drawing", "legacyDrawing",
                                 "tableParts", "extLst"})
            if ((before = xmlChild(worksheet, next))) break;
        margins = before ? worksheet.insert_child_before(name("pageMargins").c_str(), before)
                         : worksheet.append_child(name("pageMargins").c_str());
    }
    const std::pair<const char*, double> values[] = {{"left", left},     {"right", right},   {"top", top},
                                                     {"bottom", bottom}, {"header", header}, {"footer", footer}};
    // Each attribute is removed and appended again, so the six stand in this order whatever the
    // element had before.
    for (const auto& [key, v] : values) {
        margins.remove_attribute(key);
        margins.append_attribute(key) = v;
    }
}

// The edits stay in doc_ and merged blocks are added only to a copy, so save can run more than
// once.
void XlsxTemplateSheet::save(const QString& path) const {
    pugi::xml_document doc;
    doc.reset(doc_);
    pugi::xml_node worksheet = xmlChild(doc, "worksheet");
    if (!merges_.empty()) {
        // Merged blocks follow the sheet data and the elements that may stand between.
        pugi::xml_node after = xmlChild(worksheet, "sheetData");
        // The last of these elements that is present wins, as mergeCells must follow each of them.
        for (const char* prior : {"sheetCalcPr", "sheetProtection", "protectedRanges", "scenarios", "autoFilter",
                                  "sortState", "dataConsolidate", "customSheetViews"})
            if (pugi::xml_node n = xmlChild(worksheet, prior)) after = n;
        pugi::xml_node mergeCells = worksheet.insert_child_after((prefix_ + "mergeCells").c_str(), after);
        mergeCells.append_attribute("count") = int(merges_.size());
        for (const Merge& m : merges_)
            mergeCells.append_child((prefix_ + "mergeCell").c_str()).append_attribute("ref") =
                (cellReference(m.row1, m.column1) + ":" + cellReference(m.row2, m.column2)).c_str();
    }
    std::ostringstream out;
    // format_raw writes the XML without adding indentation or line breaks.
    doc.save(out, "", pugi::format_raw);
    const std::string xml = out.str();

    // QFile::copy does not overwrite, so an old file is removed first. The copy may carry the
    // template's read-only flag, hence the added owner write permission.
    QFile::remove(path);
    if (!QFile::copy(templatePath_, path)) fail(QStringLiteral("不能写入Excel文件 %1").arg(path));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!zip) fail(QStringLiteral("不能写入Excel文件 %1").arg(path));
    // With freep 0, libzip does not take ownership of xml; the string stays alive until zip_close
    // below, which writes it.
    zip_source_t* source = zip_source_buffer(zip, xml.data(), xml.size(), 0);
    const zip_int64_t index = zip_name_locate(zip, sheetPart_.c_str(), 0);
    const bool replaced = source && index >= 0 && zip_file_replace(zip, zip_uint64_t(index), source, 0) == 0;
    // A source that was not handed over to zip_file_replace is still ours to free.
    if (!replaced && source) zip_source_free(source);
    // On any failure the archive is discarded and the half-written file removed before the error
    // is raised.
    if (!replaced || zip_close(zip) != 0) {
        zip_discard(zip);
        QFile::remove(path);
        fail(QStringLiteral("不能写入Excel文件 %1").arg(path));
    }
}

}  // namespace qz::client::docprint
