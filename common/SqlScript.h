// The SQL script format of backups and the client's SQL export: per table one "delete from T"
// line and one "insert into T(cols) Values(...) " line per row, saved in GB18030 (GBK text byte
// for byte as in GBK) with CR LF.
// The rows come from an abstract dataset, so that the server (over its database) and the client
// (over its client dataset) write the same text.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/FieldKind.h"
#include "common/Value.h"

namespace qz {

struct ScriptColumn {
    std::string name;
    FieldKind kind = FieldKind::Unknown;
};

// A scratch dataset the dump may reopen with its own select.
class ScriptDataset {
public:
    virtual ~ScriptDataset() = default;
    // Closes the dataset, replaces its SQL text with sql and opens it; errors are raised.
    virtual void reopen(const std::string& sql) = 0;
    virtual const std::vector<ScriptColumn>& columns() const = 0;
    // The next row, one value per column; false after the last.
    virtual bool next(std::vector<qz::Value>& row) = 0;
};

// Tables the dump never writes: names containing "MSys" or "vi_", and QY3 and QY1.
bool isSkippedScriptTable(std::string_view tableName);

// Appends the script lines of one table to list. databaseType 1 (SQL Server) writes booleans as
// 1/0 instead of True/False. An insert line ends with its own "\r\n", so that the saved file has
// an empty line after it. A table without rows adds nothing; a read error is raised and the lines
// written so far stay in the list.
void DumpTableAsSql(ScriptDataset& dataset, const std::string& tableName, std::vector<std::string>& list,
                    int databaseType = 0);

// The file's bytes: each line (UTF-8) in GB18030, followed by CR LF.
std::string EncodeScript(const std::vector<std::string>& list);

// Writes the script to path, replacing a file there. Raises std::runtime_error when the file
// cannot be written.
void SaveScript(const std::vector<std::string>& list, const std::string& path);

// Writes the script into a file that did not exist: stem + ending, or when that exists stem +
// "_2" + ending, "_3", ..., each created exclusively, so that no file is overwritten and two
// writers never share one. The file is on the disk (flushed) when its path is answered; one
// that cannot be written whole is removed and std::runtime_error raised.
std::filesystem::path SaveScriptAsNewFile(const std::vector<std::string>& list, const std::filesystem::path& stem,
                                          std::string_view ending, unsigned mode = 0644);

}  // namespace qz
