/*
 * Keeps a per-user list of recently used report functions, newest first. add cleans the caption
 * with NameOfCaption, drops any entry of the same name regardless of case, asks a callback for the
 * menu object name and puts the entry first, keeping at most kMaxEntries. Every change, load
 * included, fires changed. load and save read and write a tab-separated UTF-8 file whose name
 * FileOf builds from the user code. AddRecentFunction reaches the list through the pointer from
 * CurrentRecentFunctions and looks up object names in the function tree by SQL.
 */
#include "client/ui/RecentFunctions.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include "client/core/Common.h"
#include "client/core/SqlQuote.h"
#include "common/CodePage.h"

namespace qz::client {

QString RecentFunctionList::NameOfCaption(const QString& caption) {
    QString name = caption;
    if (name.contains(QStringLiteral("单总表"))) name.chop(3);
    if (name.endsWith(QStringLiteral("管理"))) name.chop(2);
    // The limit counts GBK bytes of the stripped name, so 8 Chinese characters (16 bytes) are kept
    // and 9 (18 bytes) give "".
    if (gbkByteLength(name.toStdString()) >= 17) return {};
    return name;
}

void RecentFunctionList::add(const QString& caption, const std::function<QString(const QString& name)>& objectNameOf) {
    const QString name = NameOfCaption(caption);
    if (name.isEmpty()) return;
    // The old entry is erased before the lookup, so a name whose object name now comes back empty
    // leaves the list instead of staying where it was.
    std::erase_if(entries_, [&](const RecentEntry& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
    const QString objectName = objectNameOf ? objectNameOf(name) : QString();
    if (!objectName.isEmpty()) {
        entries_.insert(entries_.begin(), {name, objectName});
        // Truncating after the insert drops the oldest, last entry: with 20 entries and a new
        // name, the 21st falls off.
        if (entries_.size() > std::size_t(kMaxEntries)) entries_.resize(kMaxEntries);
    }
    // Notifies even when nothing was inserted, because the erase alone may have changed the list.
    notify();
}

void RecentFunctionList::remove(int index) {
    if (index < 0 || index >= int(entries_.size())) return;
    entries_.erase(entries_.begin() + index);
    notify();
}

void RecentFunctionList::load(const std::filesystem::path& file) {
    // Clearing first means a missing or unreadable file leaves an empty list, and listeners are
    // still told.
    entries_.clear();
    QFile f(QString::fromStdString(file.string()));
    if (f.open(QIODevice::ReadOnly)) {
        QTextStream in(&f);
        in.setEncoding(QStringConverter::Utf8);
        while (!in.atEnd() && entries_.size() < std::size_t(kMaxEntries)) {
            const QStringList parts = in.readLine().split(u'\t');
            // Reading stops at 20 entries; lines without exactly one tab or with an empty name are
            // skipped.
            if (parts.size() == 2 && !parts[0].isEmpty()) entries_.push_back({parts[0], parts[1]});
        }
    }
    notify();
}

bool RecentFunctionList::save(const std::filesystem::path& file) const {
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous file as
    // it was.
    QSaveFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (const RecentEntry& e : entries_) f.write((e.name + u'\t' + e.objectName + u'\n').toUtf8());
    return f.commit();
}

std::filesystem::path RecentFunctionList::FileOf(const std::filesystem::path& clientDir, const QString& userCode) {
    // Letters and digits stand for themselves; anything else as its code, so no code names a path.
    QString safe;
    // Upper-cases first, then encodes every non-ASCII or non-alphanumeric character as "_" plus
    // four hex digits: "ab-1" becomes "AB_002d1".
    for (QChar c : userCode.toUpper())
        safe += (c.isLetterOrNumber() && c.unicode() < 0x80) ? QString(c) : QStringLiteral("_%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    return clientDir / ("Tree_Function_" + safe.toStdString() + ".txt");
}

RecentFunctionList*& CurrentRecentFunctions() {
    // A single process-wide slot, returned by reference so the navigation page can set it and
    // reset it to null.
    static RecentFunctionList* list = nullptr;
    return list;
}

void AddRecentFunction(const QString& caption) {
    RecentFunctionList* list = CurrentRecentFunctions();
    if (!list) return;
    list->add(caption, [](const QString& name) {
        // The name is passed through sqlQuote before concatenation; an empty result makes add
        // store nothing.
        const Value objectName =
            GetSQLValue(QStringLiteral("select ObjectName from Sys_FuncTree_office where  FuncNodeName=") + sqlQuote(name));
        return QString::fromStdString(objectName.asText());
    });
}

}  // namespace qz::client
