// A printed PDF read back with poppler-utils (pdfinfo, pdftotext, pdffonts), which the install
// script installs.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace qz::client::testing {

// The standard output of a tool; nothing when it is missing or failed.
inline std::optional<QString> runPdfTool(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool pdfToolsInstalled() {
    for (const char* tool : {"pdfinfo", "pdftotext", "pdffonts"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    return true;
}

inline int pdfPageCount(const QString& pdf) {
    const auto info = runPdfTool(QStringLiteral("pdfinfo"), {pdf});
    if (!info) return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(*info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// "Page size: 595.276 x 841.89 pts (A4)": width and height in points of the first page.
inline std::pair<double, double> pdfPageSize(const QString& pdf) {
    const auto info = runPdfTool(QStringLiteral("pdfinfo"), {pdf});
    if (!info) return {0, 0};
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(*info);
    return m.hasMatch() ? std::pair{m.captured(1).toDouble(), m.captured(2).toDouble()} : std::pair{0.0, 0.0};
}

// The text of one page (1-based), or of all pages with page 0.
inline QString pdfText(const QString& pdf, int page = 0) {
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    return runPdfTool(QStringLiteral("pdftotext"), args).value_or(QString());
}

inline QString pdfFonts(const QString& pdf) { return runPdfTool(QStringLiteral("pdffonts"), {pdf}).value_or(QString()); }

}  // namespace qz::client::testing
