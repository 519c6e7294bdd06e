// The print layout's file: Reports/<caption>.json in the client's folder, a JSON text of our own
// (format 1) that the administrator may edit. Loading checks what it reads: a file that is not a
// layout, or that names an unknown kind, page size or alignment, is refused with a message.
#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

#include "client/business/documents/print/PrintLayout.h"

namespace qz::client::docprint {

class PrintLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The layout file of a document caption; empty when the caption cannot be a file name (empty,
// or holding a path separator or "..").
QString layoutFilePath(const QString& caption);

QByteArray printLayoutToJson(const PrintLayout& layout);
// Raises PrintLayoutError with the reason.
PrintLayout printLayoutFromJson(const QByteArray& json);

// Raise PrintLayoutError with the file and the reason.
PrintLayout loadPrintLayout(const QString& path);
void savePrintLayout(const PrintLayout& layout, const QString& path);  // whole or not at all

}  // namespace qz::client::docprint
