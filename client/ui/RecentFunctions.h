// The recently-used list of the navigation page ("常用报表"): report windows add their caption
// when they close, newest first, at most 20, one list per user in a file beside the program.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

namespace qz::client {

struct RecentEntry {
    QString name;        // the function's display name
    QString objectName;  // its menu item
};

class RecentFunctionList {
public:
    static constexpr int kMaxEntries = 20;

    // The name a report caption is listed under: without a trailing "单总表" or "管理"; "" when
    // the name is 17 bytes or longer in the double-byte code page.
    static QString NameOfCaption(const QString& caption);

    const std::vector<RecentEntry>& entries() const { return entries_; }
    // Removes an entry of the same name, then (when objectNameOf knows the name) puts it first.
    void add(const QString& caption, const std::function<QString(const QString& name)>& objectNameOf);
    void remove(int index);
    void clear() { entries_.clear(); }

    // One line per entry: name, tab, menu item (UTF-8). A missing file gives an empty list.
    void load(const std::filesystem::path& file);
    bool save(const std::filesystem::path& file) const;

    // The file of a user's list in the client's folder.
    static std::filesystem::path FileOf(const std::filesystem::path& clientDir, const QString& userCode);

    std::function<void()> changed;  // after every change

private:
    void notify() const {
        if (changed) changed();
    }

    std::vector<RecentEntry> entries_;
};

// The list of the navigation page while it is open, else null.
RecentFunctionList*& CurrentRecentFunctions();

// What a report window calls when it closes: looks the caption up in the function tree and puts
// it first in the navigation page's list. Nothing happens without a navigation page.
void AddRecentFunction(const QString& caption);

}  // namespace qz::client
