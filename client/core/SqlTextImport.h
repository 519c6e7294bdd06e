// ImportSqlText's work without windows: the statements of a SQL text file (one a line, UTF-8 or
// GBK; empty lines and lines beginning with "//" skipped) run through the server in batches, each
// batch in one transaction. A statement the server rejects is taken out of its batch, the rest of
// the batch runs again, and the statement is kept for ErorSql.txt in the client's folder.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

inline constexpr char kSqlErrorFileName[] = "ErorSql.txt";

struct SqlTextImportResult {
    int lines = 0;       // lines of the file
    int executed = 0;    // statements the server ran and committed
    int failed = 0;      // statements it rejected
    bool interrupted = false;
    QString error;       // the file could not be read, or the connection broke (the run stopped)
    std::vector<std::string> failedStatements;  // in file order
    std::filesystem::path errorFile;            // ErorSql.txt when failures were written to it
};

// Told of each line before it runs (its index from 0, the number of lines and its text); answering
// false stops the run before that line. The statements gathered so far are sent first.
using SqlTextImportProgress = std::function<bool(int index, int count, const QString& line)>;

struct SqlTextImportOptions {
    std::string provider = "pTmp";
    int batchStatements = 200;                // statements a batch at most
    std::size_t batchBytes = std::size_t(1) << 20;  // and text a batch at most
};

// Runs the lines; empty lines (blanks only) and lines beginning with "//" are skipped.
SqlTextImportResult RunSqlTextLines(const std::vector<std::string>& lines, wire::RemoteConnection& connection,
                                    const SqlTextImportProgress& progress = {}, const SqlTextImportOptions& options = {});

// Reads the file and runs it; when statements failed, writes them to ErorSql.txt in clientDir
// (GBK, CR LF), replacing an older one.
SqlTextImportResult ImportSqlTextFile(const std::filesystem::path& file, wire::RemoteConnection& connection,
                                      const std::filesystem::path& clientDir, const SqlTextImportProgress& progress = {},
                                      const SqlTextImportOptions& options = {});

// The closing message: "导入完成！" with the number of statements executed and failed, the path
// of ErorSql.txt when there is one, and whether the run was interrupted or broke off.
QString SqlTextImportSummary(const SqlTextImportResult& result);

}  // namespace qz::client
