// Rights of commands run by name: what the menu shows disabled cannot be run by name either,
// whichever way the name arrives (large buttons, aliases, submenus, SYS-only items).
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "client/core/SystemFunctionRightUnit.h"
#include "client/shell/Commands.h"

namespace qz::client {
namespace {

// Converts UTF-8 literals, needed for the Chinese captions and messages.
QString u(const char* s) { return QString::fromUtf8(s); }

// Each granted name becomes one RightsList entry holding the name and the Insert right; the code
// fields are left empty. The cases below show the name is matched ignoring case.
TSystemFunctionRight user(const char* code, std::initializer_list<const char*> granted) {
    TSystemFunctionRight r;
    r.UserCode = u(code);
    for (const char* name : granted) r.RightsList.push_back({QString(), QString(), u(name), QStringLiteral("Insert")});
    return r;
}

// Records which handler ran.
class Recorder : public CommandTarget {
public:
    // One entry per handler call, as "how name". The name is that of the command actually run, so
    // an alias records its target, e.g. mnuCgsh1 records "window mnuCgsh".
    std::vector<QString> ran;
    // When set, every handler throws before recording. This checks that RunCommand catches the
    // error and reports it rather than letting it escape.
    bool fail = false;

    // The three handlers match the three runnable kinds: Window, Modal and Action.
    RunResult OpenWindow(const Command& c) override { return record(QStringLiteral("window "), c); }
    RunResult OpenModal(const Command& c) override { return record(QStringLiteral("modal "), c); }
    RunResult RunAction(const Command& c) override { return record(QStringLiteral("action "), c); }

private:
    RunResult record(const QString& how, const Command& c) {
        if (fail) throw std::runtime_error("服务器没有响应");
        ran.push_back(how + c.Name());
        RunResult r;
        r.status = RunStatus::Done;
        return r;
    }
};

struct Case {
    const char* user;
    std::initializer_list<const char*> granted;
    const char* name;
    RunStatus status;
    const char* ran;  // the handler run, "" for none
};

// Points the table relies on: "sys" counts as the administrator but "SYS " with a trailing space
// does not. A name spelled in any case runs the command under its table spelling. mnuDataIn_KH is
// Denied for zhang but NoHandler for SYS, so rights are checked before the handler. Unknown,
// suffixed and empty names are all UnknownName.
const Case kCases[] = {
    {"SYS", {}, "mnuCgsh", RunStatus::Done, "window mnuCgsh"},
    {"SYS", {}, "mnuInitData", RunStatus::Done, "modal mnuInitData"},
    {"sys", {}, "mnuInitData", RunStatus::Done, "modal mnuInitData"},
    {"SYS", {}, "Tool_UpLoad", RunStatus::Done, "action Tool_UpLoad"},
    {"zhang", {}, "mnuCgsh", RunStatus::Denied, ""},
    {"zhang", {"mnuCgsh"}, "mnuCgsh", RunStatus::Done, "window mnuCgsh"},
    {"zhang", {"mnuCgsh"}, "MNUCGSH", RunStatus::Done, "window mnuCgsh"},
    {"zhang", {"MNUCGSH"}, "mnuCgsh", RunStatus::Done, "window mnuCgsh"},
    // Large buttons answer to the right of their menu item.
    {"zhang", {}, "mnuCgsh1", RunStatus::Denied, ""},
    {"zhang", {"mnuCgsh"}, "mnuCgsh1", RunStatus::Done, "window mnuCgsh"},
    {"zhang", {"mnuCgsh1"}, "mnuCgsh1", RunStatus::Denied, ""},
    // A button that runs another item's handler is denied what that item is denied.
    {"zhang", {}, "btnCkdb1", RunStatus::Denied, ""},
    {"zhang", {"mnuCkdb"}, "btnCkdb1", RunStatus::Done, "window mnuCkdb"},
    {"zhang", {}, "dxBarLargeButton6", RunStatus::Denied, ""},
    {"zhang", {"mnuBbCkkcHz"}, "dxBarLargeButton6", RunStatus::Done, "window mnuBbCkkcHz"},
    {"zhang", {}, "Exit_mnu1", RunStatus::Done, "action Exit_mnu"},
    // An item inside a disabled submenu cannot be reached.
    {"zhang", {"mnuQcData"}, "dxBarButton1", RunStatus::Denied, ""},
    {"zhang", {"mnuKcpd"}, "dxBarButton1", RunStatus::Denied, ""},
    {"zhang", {"mnuQcData", "mnuKcpd"}, "dxBarButton1", RunStatus::Done, "window mnuKcpd"},
    // The two import items take the state of their submenu.
    {"zhang", {"mnuDataIn"}, "mnuDataIn_HP", RunStatus::Done, "action mnuDataIn_HP"},
    {"zhang", {"mnuDataIn_YG"}, "mnuDataIn_YG", RunStatus::Denied, ""},
    // SYS-only items stay SYS-only, granted or not.
    {"zhang", {"mnuInitData"}, "mnuInitData", RunStatus::Denied, ""},
    {"zhang", {"Tool_UpLoad"}, "Tool_UpLoad", RunStatus::Denied, ""},
    {"zhang", {"mnuYearJZ"}, "mnuYearJZ", RunStatus::Denied, ""},
    {"SYS ", {}, "mnuInitData", RunStatus::Denied, ""},
    // Items not named "mnu..." are everyone's.
    {"zhang", {}, "Password_mnu", RunStatus::Done, "modal Password_mnu"},
    {"zhang", {}, "Exit_mnu", RunStatus::Done, "action Exit_mnu"},
    {"zhang", {}, "About_mnu", RunStatus::Done, "action About_mnu"},
    // Hidden and handler-less names.
    {"zhang", {}, "mnuSq", RunStatus::Denied, ""},
    {"zhang", {"mnuSq"}, "mnuSq", RunStatus::Done, "window mnuSq"},
    {"zhang", {}, "mnuDataIn_KH", RunStatus::Denied, ""},
    {"SYS", {}, "mnuDataIn_KH", RunStatus::NoHandler, ""},
    {"zhang", {}, "File_mnu", RunStatus::Submenu, ""},
    {"zhang", {}, "mnuQcData", RunStatus::Denied, ""},
    {"zhang", {"mnuQcData"}, "mnuQcData", RunStatus::Submenu, ""},
    {"SYS", {}, "ImageMain", RunStatus::UnknownName, ""},
    {"SYS", {}, "mnuCgsh_1", RunStatus::UnknownName, ""},
    {"SYS", {}, "", RunStatus::UnknownName, ""},
};

TEST(CommandRights, RunningByNameAsksTheMenusRights) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.user) + " runs " + c.name);
        const TSystemFunctionRight rights = user(c.user, c.granted);
        Recorder target;
        const RunResult r = RunCommand(u(c.name), rights, target);
        // Comparing names rather than enum values makes a failure print both statuses readably.
        EXPECT_STREQ(RunStatusName(r.status), RunStatusName(c.status));
        if (*c.ran) {
            EXPECT_EQ(target.ran, std::vector<QString>{u(c.ran)});
        } else {
            EXPECT_TRUE(target.ran.empty());
        }
        // For every name the table knows, the menu's enabled state must agree with RunCommand. Any
        // status other than Denied counts as enabled, including Submenu and NoHandler.
        if (const Command* command = FindCommand(u(c.name))) {
            EXPECT_EQ(CommandEnabled(*command, rights), c.status != RunStatus::Denied) << "the menu agrees";
        }
    }
}

TEST(CommandRights, TheAdministratorMayUseEveryItem) {
    const TSystemFunctionRight sys = user("SYS", {});
    // Every row, SYS-only items included, must be enabled for the administrator.
    for (const Command& c : CommandTable()) EXPECT_TRUE(CommandEnabled(c, sys)) << c.name;
}

// The fourth field is left empty, yet items are enabled. Being listed by name is what enables an
// item, not the rights text. Only the four SYS-only items stay disabled.
TEST(CommandRights, AUserHoldingEveryNameMayUseAllButTheAdministratorsItems) {
    TSystemFunctionRight all = user("zhang", {});
    for (const Command& c : CommandTable())
        all.RightsList.push_back({QString(), QString(), c.Name(), QString()});
    std::vector<QString> denied;
    for (const Command& c : CommandTable())
        if (!CommandEnabled(c, all)) denied.push_back(c.Name());
    // 年末结转 and 恢复数据 too: the server runs them for SYS only, so the menu offers them to no one else.
    EXPECT_EQ(denied, (std::vector<QString>{"mnuInitData", "mnuRestore", "mnuYearJZ", "Tool_UpLoad"}));
}

// Submenus are left out of the list because File_mnu and the like report as enabled. The remaining
// seven are the items not named "mnu…", plus Exit_mnu1, which runs Exit_mnu.
TEST(CommandRights, AUserWithoutRightsKeepsOnlyTheItemsNotNamedMnu) {
    const TSystemFunctionRight none = user("zhang", {});
    std::vector<QString> enabled;
    for (const Command& c : CommandTable())
        if (CommandEnabled(c, none) && c.kind != CommandKind::Submenu) enabled.push_back(c.Name());
    EXPECT_EQ(enabled, (std::vector<QString>{"Password_mnu", "Exit_mnu", "Quick_mnu", "Tool_mnu", "URL_mnu",
                                             "About_mnu", "Exit_mnu1"}));
}

// Visibility is separate from rights. SYS-only items are shown to SYS in any case and hidden from
// others. mnuSq is hidden even from SYS. mnuCompact is shown to zhang although he holds no right
// to it.
TEST(CommandRights, ShownItems) {
    struct Case {
        const char* user;
        const char* name;
        bool shown;
    } cases[] = {
        {"SYS", "mnuInitData", true},  {"sys", "Tool_UpLoad", true},   {"zhang", "mnuInitData", false},
        {"zhang", "Tool_UpLoad", false}, {"SYS", "mnuSq", false},       {"zhang", "mnuCgsh", true},
        {"zhang", "mnuCompact", true},
    };
    for (const Case& c : cases) {
        const Command* command = FindCommand(u(c.name));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(CommandVisible(*command, user(c.user, {})), c.shown) << c.user << " " << c.name;
    }
}

// An exception thrown by the handler becomes status Failed. Its message is kept in r.error, and
// r.command still points at the row that was run.
TEST(CommandRights, AnErrorOfTheHandlerComesBackWithItsMessage) {
    Recorder target;
    target.fail = true;
    const RunResult r = RunCommand(QStringLiteral("mnuCompact"), user("SYS", {}), target);
    EXPECT_EQ(r.status, RunStatus::Failed);
    EXPECT_EQ(r.error, u("服务器没有响应"));
    ASSERT_NE(r.command, nullptr);
    EXPECT_STREQ(r.command->name, "mnuCompact");
}

}  // namespace
}  // namespace qz::client
