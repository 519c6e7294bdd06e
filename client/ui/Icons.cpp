/*
 * Maps each meaning to a theme file name, loads that name from the program's resources in every
 * listed size, and caches the result per meaning. iconMeanings reads the same table, so adding an
 * entry to kIcons is enough for both. programIcon draws its picture anew on each call instead of
 * loading a file.
 */
#include "client/ui/Icons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <algorithm>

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

// Each size is looked up separately; a missing file is skipped, so an icon may lack some sizes or
// come out null when none exist.
constexpr int kSizes[] = {16, 22, 32};

QIcon load(const char* file) {
    QIcon result;
    for (int size : kSizes) {
        const QString path = QStringLiteral(":/qz/icons/%1-%2.png").arg(QLatin1String(file)).arg(size);
        // For "save" at 22 pixels the path is ":/qz/icons/document-save-22.png".
        if (QFile::exists(path)) result.addFile(path, QSize(size, size));
    }
    return result;
}

}  // namespace

QIcon icon(const QString& meaning) {
    // Only known meanings are cached; an unknown one scans the table on every call and answers a
    // null icon.
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(meaning); it != cache.constEnd()) return *it;
    for (const IconEntry& e : kIcons) {
        // The meaning must match a table entry exactly, case included.
        if (meaning == QLatin1String(e.meaning)) return cache[meaning] = load(e.file);
    }
    return {};
}

QStringList iconMeanings() {
    QStringList all;
    for (const IconEntry& e : kIcons) all << QString::fromLatin1(e.meaning);
    return all;
}

QIcon programIcon() {
    QIcon result;
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The corner radius is a sixth of the side: 8 for 48 pixels.
        const qreal r = size / 6.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x5f, 0xa8));
        p.drawRoundedRect(QRectF(0, 0, size, size), r, r);
        // A ledger: three lines and a tick.
        p.setPen(QPen(Qt::white, std::max(1.0, size / 12.0), Qt::SolidLine, Qt::RoundCap));
        // The lines lie at 0.37, 0.54 and 0.71 of the height, from 0.22 to 0.62 of the width; at
        // 48 pixels that is about y 17.8, 25.9 and 34.1.
        for (int i = 1; i <= 3; ++i) p.drawLine(QPointF(size * 0.22, size * (0.2 + 0.17 * i)), QPointF(size * 0.62, size * (0.2 + 0.17 * i)));
        p.setPen(QPen(QColor(0xf5, 0xc2, 0x42), std::max(1.5, size / 9.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(size * 0.6, size * 0.62), QPointF(size * 0.7, size * 0.74), QPointF(size * 0.86, size * 0.5)}));
        // Painting is ended before the pixmap is added to the icon.
        p.end();
        result.addPixmap(pixmap);
    }
    return result;
}

}  // namespace qz::client::ui
