// The memory the client's workbook reader takes for workbook bombs of a few hundred kilobytes:
// "write" makes one (shared: 60,000 repeated shared strings of 1,000 characters named by 2 million
// cells; inline: 1.8 million inline texts of 250 characters; fanout: one shared text of 30,000
// characters named by 2 million cells; nested: 30 million elements nested in one cell), "read" opens it in a process of its own and reads every
// sheet, then prints what the reader held (its text counters), whether it refused, and the
// process's peak resident memory. Run "read" under /usr/bin/time -v for the same figure.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <zip.h>

#include "client/core/SheetReader.h"

namespace {

using namespace qz::client;

const char* const kRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)";
const char* const kBookRels = R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="a" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="b" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)";
const char* const kBook = R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Sheet1" sheetId="1" r:id="a"/></sheets></workbook>)";

constexpr int kColumns = 50;

// Writes the parts into files beside `path` (the sheet may be hundreds of megabytes) and packs them.
bool writeBomb(const std::string& kind, const std::string& path) {
    const std::string sheetFile = path + ".sheet.xml", sharedFile = path + ".shared.xml";
    std::ofstream sheet(sheetFile, std::ios::binary), shared(sharedFile, std::ios::binary);
    shared << R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";
    sheet << R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    int rows = 0;
    std::string cell;
    if (kind == "shared") {
        const std::string item = "<si><t>" + std::string(1000, 'A') + "</t></si>";
        for (int i = 0; i < 60'000; ++i) shared << item;
        rows = 40'000;
    } else if (kind == "inline") {
        cell = "<c t=\"inlineStr\"><is><t>" + std::string(250, 'B') + "</t></is></c>";
        rows = 36'000;
    } else if (kind == "fanout") {
        shared << "<si><t>" + std::string(30'000, 'C') + "</t></si>";
        rows = 40'000;
    } else if (kind == "nested") {
        // 30 million elements, each inside the one before, in one cell's inline text.
        constexpr int kLevels = 30'000'000;
        sheet << "<row r=\"1\"><c t=\"inlineStr\"><is>";
        for (int i = 0; i < kLevels; ++i) sheet << "<a>";
        for (int i = 0; i < kLevels; ++i) sheet << "</a>";
        sheet << "</is></c></row>";
    } else {
        return false;
    }
    shared << "</sst>";
    for (int r = 1; r <= rows; ++r) {
        sheet << "<row r=\"" << r << "\">";
        for (int c = 0; c < kColumns; ++c) {
            if (!cell.empty()) sheet << cell;
            else sheet << "<c t=\"s\"><v>" << (kind == "shared" ? c % 100 : 0) << "</v></c>";
        }
        sheet << "</row>";
    }
    sheet << "</sheetData></worksheet>";
    sheet.close();
    shared.close();

    int error = 0;
    QFile::remove(QString::fromStdString(path));
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return false;
    auto text = [&](const char* name, const char* data) {
        zip_file_add(z, name, zip_source_buffer(z, data, std::strlen(data), 0), ZIP_FL_OVERWRITE);
    };
    text("_rels/.rels", kRels);
    text("xl/_rels/workbook.xml.rels", kBookRels);
    text("xl/workbook.xml", kBook);
    zip_file_add(z, "xl/worksheets/sheet1.xml", zip_source_file(z, sheetFile.c_str(), 0, -1), ZIP_FL_OVERWRITE);
    zip_file_add(z, "xl/sharedStrings.xml", zip_source_file(z, sharedFile.c_str(), 0, -1), ZIP_FL_OVERWRITE);
    const bool closed = zip_close(z) == 0;
    std::remove(sheetFile.c_str());
    std::remove(sharedFile.c_str());
    return closed;
}

// VmHWM of /proc/self/status, in KiB.
long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
        if (!writeBomb(argv[2], argv[3])) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            return 1;
        }
        std::printf("%s: %lld bytes\n", argv[3], static_cast<long long>(QFileInfo(QString::fromLocal8Bit(argv[3])).size()));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        std::printf("%s: %lld bytes\n", argv[2], static_cast<long long>(QFileInfo(path).size()));
        try {
            const Workbook book = Workbook::open(path);
            std::printf("shared strings held: %.1f MiB\n", double(book.sharedTextBytes()) / (1 << 20));
            for (int i = 0; i < book.sheetCount(); ++i) {
                const Worksheet s = book.sheet(i);
                std::printf("sheet %d: %d rows, cell texts held: %.1f MiB\n", i + 1, s.rowCount(), double(s.textBytes()) / (1 << 20));
            }
        } catch (const SheetReadError& e) {
            std::printf("refused: %s\n", e.what());
        }
        std::printf("peak resident memory: %.1f MiB (budget of texts %zu MiB)\n", double(peakKiB()) / 1024,
                    Worksheet::kMaxTextBytes >> 20);
        return 0;
    }
    std::fprintf(stderr, "usage: %s write shared|inline|fanout|nested FILE | read FILE\n", argv[0]);
    return 2;
}
