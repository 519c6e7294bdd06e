/*
 * Saves and loads a dataset's columns, rows and per-row change state as one binary blob: a
 * four-byte signature, a version byte, then the wire-encoded columns, the provider column count
 * and each row's status, blob flag, change order, values and optional original values. Writing
 * goes through QSaveFile, so the target file is replaced only when commit succeeds. Reading checks
 * the signature and version before decoding and turns every wire decoding error into a
 * DataSetError naming the file.
 */
#include "client/dataset/DataSetFile.h"

#include <QFile>
#include <QSaveFile>

#include "client/dataset/DataSetError.h"
#include "common/Wire.h"

namespace qz::client {

namespace {

constexpr char kMagic[4] = {'Q', 'Z', 'D', 'S'};
constexpr std::uint8_t kVersion = 1;

// The error messages are std::string, so the path is converted for them.
std::string fileName(const QString& path) { return path.toStdString(); }

}  // namespace

void writeDataSetFile(const QString& path, const DataSetFileContent& content) {
    wire::Writer w;
    for (char c : kMagic) w.u8(static_cast<std::uint8_t>(c));
    w.u8(kVersion);
    wire::write(w, content.columns);
    w.u32(content.providerColumns);
    w.count(content.rows.size());
    for (const auto& row : content.rows) {
        w.u8(row.status);
        w.boolean(row.blobsPending);
        // Stored as a signed 64-bit value and cast back to unsigned on reading.
        w.i64(static_cast<std::int64_t>(row.changeOrder));
        wire::write(w, row.values);
        w.boolean(row.original.has_value());
        if (row.original) wire::write(w, *row.original);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw DataSetError("无法创建文件 " + fileName(path) + "。");
    const std::string& bytes = w.bytes();
    // A short write or a failed commit both throw. Without a successful commit, QSaveFile leaves
    // any existing file as it was.
    if (file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit())
        throw DataSetError("无法写入文件 " + fileName(path) + "（磁盘已满或没有写入权限）。");
}

DataSetFileContent readDataSetFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw DataSetError("无法打开文件 " + fileName(path) + "。");
    const QByteArray bytes = file.readAll();
    const std::string_view data(bytes.constData(), std::size_t(bytes.size()));
    // Both the signature and the version byte must be present before anything is decoded.
    if (data.size() < 5 || data.substr(0, 4) != std::string_view(kMagic, 4))
        throw DataSetError("文件 " + fileName(path) + " 不是本程序保存的数据文件。");
    if (static_cast<std::uint8_t>(data[4]) != kVersion)
        throw DataSetError("文件 " + fileName(path) + " 的格式版本（" +
                           std::to_string(static_cast<std::uint8_t>(data[4])) + "）不能由本程序读取。");
    DataSetFileContent content;
    try {
        wire::Reader r(data.substr(5));
        wire::read(r, content.columns);
        content.providerColumns = r.u32();
        // The columns past providerColumns are internal calculated ones, so the count may not
        // exceed the columns read.
        if (content.providerColumns > content.columns.size()) throw wire::WireError("bad column count");
        const std::uint32_t n = r.count(12);
        for (std::uint32_t i = 0; i < n; ++i) {
            DataSetFileContent::Row row;
            row.status = r.u8();
            // Status values outside 0 to 3 are treated as corruption.
            if (row.status > 3) throw wire::WireError("bad row status");
            row.blobsPending = r.boolean();
            row.changeOrder = static_cast<std::uint64_t>(r.i64());
            wire::read(r, row.values);
            if (r.boolean()) wire::read(r, row.original.emplace());
            content.rows.push_back(std::move(row));
        }
        // Bytes left after the last row also count as corruption.
        r.expectEnd();
    } catch (const wire::WireError& e) {
        throw DataSetError("文件 " + fileName(path) + " 已损坏，无法读取（" + e.what() + "）。");
    }
    return content;
}

}  // namespace qz::client
