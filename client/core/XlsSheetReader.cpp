// Legacy .xls workbooks through libfreexl, which reads the whole file when it opens it and gives
// texts in UTF-8, dates and times as ISO texts.
#include <QFile>

#include <freexl.h>

#include "client/core/SheetReader.h"
#include "common/DateTime.h"

namespace qz::client {
namespace {

// The workbook is opened once, in the constructor, and its handle is kept; sheet() selects a
// worksheet on that handle, so each call replaces the selection the one before made.
class XlsSource : public Workbook::Source {
public:
    explicit XlsSource(const QString& path) {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &handle_);
        // On failure, any handle freexl left is closed first. A password-protected file then gets
        // its own message, and every other failure gets the same one.
        if (rc != FREEXL_OK) {
            if (handle_) freexl_close(handle_);
            handle_ = nullptr;
            if (rc == FREEXL_BIFF_PASSWORD)
                throw SheetReadError("Excel文件“" + path.toStdString() + "”设有密码，请先取消密码再导入");
            throw SheetReadError("无法读取Excel文件“" + path.toStdString() + "”：文件已损坏或不是Excel工作簿");
        }
        unsigned count = 0;
        // If the count cannot be read it stays 0 and the workbook shows no sheets. A missing name
        // becomes an empty text, so names_ keeps one entry per sheet index.
        freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned short i = 0; i < count; ++i) {
            const char* name = nullptr;
            freexl_get_worksheet_name(handle_, i, &name);
            names_ << QString::fromUtf8(name ? name : "");
        }
    }
    ~XlsSource() override {
        if (handle_) freexl_close(handle_);
    }

    const QStringList& sheetNames() const override { return names_; }

    Worksheet sheet(int index) const override {
        Worksheet s;
        s.name = names_.value(index);
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK)
            throw SheetReadError("无法读取工作表“" + names_.value(index).toStdString() + "”");
        unsigned rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle_, &rows, &columns);
        for (unsigned r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle_, r, c, &v) != FREEXL_OK) continue;
                // Cells freexl cannot read are left out. Positions turn from 0-based to 1-based,
                // so row 0, column 2 becomes cell (1, 3).
                s.setCell(int(r) + 1, int(c) + 1, cellOf(v));
            }
        }
        return s;
    }

private:
    static SheetCell cellOf(const FreeXL_CellValue& v) {
        switch (v.type) {
        case FREEXL_CELL_INT: return SheetCell::fromNumber(v.value.int_value);
        case FREEXL_CELL_DOUBLE: return SheetCell::fromNumber(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: return SheetCell::fromText(QString::fromUtf8(v.value.text_value ? v.value.text_value : ""));
        // Date and time cells come as ISO texts: one that parseDateText accepts becomes a date
        // serial, and any other stays as its text.
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: {
            const char* text = v.value.text_value ? v.value.text_value : "";
            if (auto serial = parseDateText(text)) return SheetCell::fromDate(*serial);
            return SheetCell::fromText(QString::fromUtf8(text));
        }
        // Empty cells and any other cell types give a default cell.
        default: return {};
        }
    }

    const void* handle_ = nullptr;
    QStringList names_;
};

}  // namespace

std::unique_ptr<Workbook::Source> openXlsSource(const QString& path) { return std::make_unique<XlsSource>(path); }

}  // namespace qz::client
