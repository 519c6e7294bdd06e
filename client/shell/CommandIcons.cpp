/*
 * Maps command-table row names to ui::icon meanings through a fixed array. CommandIconTable
 * exposes the whole array. CommandIconMeaning scans it ignoring case and answers the first match's
 * meaning, or an empty string when the name is absent. The quick-launch aliases carry rows of
 * their own.
 */
#include "client/shell/CommandIcons.h"

namespace qz::client {

namespace {

constexpr CommandIcon kCommandIcons[] = {
    {"mnuDataIn", "import"},
    {"mnuBackup", "save"},
    {"mnuRestore", "open"},
    {"mnuSystemSet", "settings"},
    {"mnuProject", "settings"},
    {"Exit_mnu", "exit"},
    {"About_mnu", "help"},
    // The large buttons of the quick-launch bar.
    {"btnCkdb1", "new"},
    {"mnuCgsh1", "new"},
    {"mnuLl1", "new"},
    {"dxBarLargeButton6", "find"},
    {"mnuBbCkkcHz1", "find"},
    {"mnuHp1", "edit"},
    {"mnuYg1", "edit"},
    {"Exit_mnu1", "exit"},
};

}  // namespace

std::span<const CommandIcon> CommandIconTable() { return kCommandIcons; }

QString CommandIconMeaning(const QString& commandName) {
    for (const CommandIcon& c : kCommandIcons)
        if (commandName.compare(QLatin1String(c.command), Qt::CaseInsensitive) == 0) return QLatin1String(c.meaning);
    return {};
}

}  // namespace qz::client
