// ImportSqlText (恢复数据): asks for a text file, runs its statements with the progress dialog while
// the other windows are disabled, and shows how many ran and failed, with the path of ErorSql.txt.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

#include "client/core/SqlTextImport.h"

class QWidget;

namespace qz::client {

// The file the user picks (proposed name 导入数据, filter "文本文件(*.txt)"); empty when cancelled.
// Tests replace it.
using SqlTextFileChooser = std::function<QString(QWidget* owner)>;
SqlTextFileChooser& sqlTextFileChooser();

// Nothing runs and nothing is shown when the file dialog is cancelled (nullopt).
std::optional<SqlTextImportResult> ImportSqlText(wire::RemoteConnection& connection,
                                                 const std::filesystem::path& clientDir, QWidget* owner = nullptr,
                                                 const SqlTextImportOptions& options = {});

}  // namespace qz::client
