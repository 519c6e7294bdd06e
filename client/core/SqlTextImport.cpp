/*
 * Runs a SQL script's lines through the server in batches: lines are skipped or gathered, a
 * "delete from" line starts a new batch, and a batch is sent once it reaches the statement or byte
 * limit. sendBatch resends a batch without each rejected statement until the rest commits,
 * gathering counts and rejected statements in the result. ImportSqlTextFile wraps this with
 * reading the file and writing the rejects out; SqlTextImportSummary turns the result into the
 * closing message.
 */
#include "client/core/SqlTextImport.h"

#include <QDir>
#include <QLoggingCategory>

#include <cctype>
#include <exception>
#include <string_view>
#include <utility>

#include "common/AnsiTextFile.h"
#include "common/RemoteConnection.h"

Q_LOGGING_CATEGORY(lcSqlImport, "qz.client.sqlimport")

namespace qz::client {

namespace {

bool isSkipped(const std::string& line) {
    // "//" counts only at the very start: a line beginning "  //" is sent as a statement.
    if (line.rfind("//", 0) == 0) return true;
    return line.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A table's emptying ("delete from T"), which begins its rows in a script.
bool emptiesTable(const std::string& line) {
    const std::size_t at = line.find_first_not_of(" \t");
    constexpr std::string_view kDelete = "delete from ";
    // The trailing space is part of the match, so "delete from" followed by a tab or the line's
    // end does not begin a new batch.
    if (at == std::string::npos || line.size() - at < kDelete.size()) return false;
    for (std::size_t i = 0; i < kDelete.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[at + i])) != kDelete[i]) return false;
    return true;
}

// Sends the batch until what is left of it commits: each rejected statement is taken out and
// kept, the statements before it (rolled back with it) run again.
void sendBatch(std::vector<std::string>& batch, wire::RemoteConnection& connection, const std::string& provider,
               SqlTextImportResult& result) {
    while (!batch.empty()) {
        // An exception from the connection leaves this loop and is caught in RunSqlTextLines.
        const wire::BatchResult answer = connection.executeBatch({provider, batch});
        // A failure index outside the batch is taken as a full commit: every statement still in
        // the batch counts as executed.
        if (answer.failedIndex < 0 || std::size_t(answer.failedIndex) >= batch.size()) {
            result.executed += int(batch.size());
            break;
        }
        // Example: five statements, the third rejected; it is moved to failedStatements and the
        // other four are sent again.
        const auto failed = batch.begin() + answer.failedIndex;
        qCWarning(lcSqlImport).noquote() << "statement rejected:" << QString::fromStdString(answer.message)
                                         << "SQL:" << QString::fromStdString(*failed);
        result.failedStatements.push_back(std::move(*failed));
        ++result.failed;
        batch.erase(failed);
    }
    // After a commit the batch still holds the sent statements; clearing it lets the caller fill
    // it afresh.
    batch.clear();
}

}  // namespace

SqlTextImportResult RunSqlTextLines(const std::vector<std::string>& lines, wire::RemoteConnection& connection,
                                    const SqlTextImportProgress& progress, const SqlTextImportOptions& options) {
    SqlTextImportResult result;
    result.lines = int(lines.size());
    std::vector<std::string> batch;
    std::size_t batchBytes = 0;
    try {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Progress is told of every line, skipped ones included; stopping breaks the loop, and
            // the statements gathered so far are still sent below.
            if (progress && !progress(int(i), int(lines.size()), QString::fromStdString(lines[i]))) {
                result.interrupted = true;
                break;
            }
            if (isSkipped(lines[i])) continue;
            // A table's rows go in the batch that empties it: the server keeps each user's password
            // when his row comes back in the same batch.
            if (emptiesTable(lines[i]) && !batch.empty()) {
                // The batch before the emptying line is sent first, so that line opens a batch of
                // its own.
                sendBatch(batch, connection, options.provider, result);
                batchBytes = 0;
            }
            batch.push_back(lines[i]);
            batchBytes += lines[i].size();
            // Limits are checked after adding, so a batch can pass batchBytes by its last line,
            // and a single line longer than batchBytes goes alone.
            if (int(batch.size()) >= options.batchStatements || batchBytes >= options.batchBytes) {
                sendBatch(batch, connection, options.provider, result);
                batchBytes = 0;
            }
        }
        sendBatch(batch, connection, options.provider, result);
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        qCWarning(lcSqlImport).noquote() << "import stopped:" << result.error;
    }
    return result;
}

SqlTextImportResult ImportSqlTextFile(const std::filesystem::path& file, wire::RemoteConnection& connection,
                                      const std::filesystem::path& clientDir, const SqlTextImportProgress& progress,
                                      const SqlTextImportOptions& options) {
    const auto lines = readAnsiTextLines(file);
    // An unreadable file gives a result with only the error set: no lines, nothing run.
    if (!lines) {
        SqlTextImportResult result;
        result.error = QStringLiteral("无法读取文件：") + QString::fromStdString(file.string());
        return result;
    }
    SqlTextImportResult result = RunSqlTextLines(*lines, connection, progress, options);
    if (!result.failedStatements.empty()) {
        const auto errorFile = clientDir / kSqlErrorFileName;
        // A write failure is only logged: errorFile stays empty, and the summary then reports that
        // the failed statements were not written.
        try {
            writeAnsiTextLines(errorFile, result.failedStatements);
            result.errorFile = errorFile;
        } catch (const std::exception& e) {
            qCWarning(lcSqlImport).noquote() << "ErorSql.txt not written:" << e.what();
        }
    }
    return result;
}

QString SqlTextImportSummary(const SqlTextImportResult& result) {
    // Any error replaces the "done" heading with a "stopped" one followed by the error text; the
    // counts follow in either case.
    QString text = result.error.isEmpty() ? QStringLiteral("导入完成！") : QStringLiteral("导入中止：") + result.error;
    text += QStringLiteral("\n成功执行 %1 条语句，失败 %2 条。").arg(result.executed).arg(result.failed);
    if (result.interrupted) text += QStringLiteral("\n操作已中断，其余语句没有执行。");
    if (!result.errorFile.empty())
        text += QStringLiteral("\n失败的语句已写入：") +
                QDir::toNativeSeparators(QString::fromStdString(result.errorFile.string()));
    else if (result.failed > 0)
        text += QStringLiteral("\n失败的语句未能写入 ErorSql.txt。");
    return text;
}

}  // namespace qz::client
