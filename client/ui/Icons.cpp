#include "client/ui/Icons.h"

#include <QFile>
#include <QHash>

namespace qz::client::ui {

namespace {

struct IconEntry {
    const char* meaning;
    const char* file;  // the theme's name; sizes are "<file>-16.png" and so on
};

constexpr IconEntry kIcons[] = {
    {"new", "document-new"},
    {"open", "document-open"},
    {"delete", "edit-delete"},
    {"find", "edit-find"},
    {"filter", "view-filter"},
    {"print", "document-print"},
    {"preview", "document-print-preview"},
    {"export", "document-export"},
    {"import", "document-import"},
    {"close", "window-close"},
    {"save", "document-save"},
    {"refresh", "view-refresh"},
    {"edit", "document-edit"},
    {"settings", "configure"},
    {"help", "help-about"},
    {"exit", "application-exit"},
};

constexpr int kSizes[] = {16, 22, 32};

QIcon load(const char* file) {
    QIcon result;
    for (int size : kSizes) {
        const QString path = QStringLiteral(":/qz/icons/%1-%2.png").arg(QLatin1String(file)).arg(size);
        if (QFile::exists(path)) result.addFile(path, QSize(size, size));
    }
    return result;
}

}  // namespace

QIcon icon(const QString& meaning) {
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(meaning); it != cache.constEnd()) return *it;
    for (const IconEntry& e : kIcons) {
        if (meaning == QLatin1String(e.meaning)) return cache[meaning] = load(e.file);
    }
    return {};
}

QStringList iconMeanings() {
    QStringList all;
    for (const IconEntry& e : kIcons) all << QString::fromLatin1(e.meaning);
    return all;
}

}  // namespace qz::client::ui
