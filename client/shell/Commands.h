// Commands: the client's command table. Every item of the main window's bars is one row: its
// name (menu items begin with "mnu"), caption, kind, the window key it opens and the code it
// passes. The same name is the rights key of the function, its ObjectName in the function tree
// Sys_FuncTree_office, and the name by which the navigation page, the recently-used list and the
// quick-launch bar run it. The main window builds its menus from the rows; everything that runs a
// function goes through RunCommand, which asks the same rights as the menus.
#pragma once

#include <QString>
#include <QStringView>

#include <span>

class QWidget;

namespace qz::client {

class TSystemFunctionRight;

enum class CommandKind {
    Submenu,  // links the rows that name it as their parent
    Window,   // opens the window key as an MDI child; a code goes to SetBillType
    Modal,    // creates the window key, hands it the code as its parameter (Hint), shows it modally, frees it
    Action,   // a routine of the main window (CommandAction)
    Alias,    // runs the handler of the row named in `runs`
    Inert,    // a name without a handler
};

enum class CommandAction {
    None,
    ExcelImport,     // code: the table ("hp", "yg")
    ImportSqlText,   // restores a SQL text script
    Compact,         // CompactDatabase on the server
    AuditReminder,   // code: the reminder kind ("audit_office")
    Exit,            // closes the main window
    UploadClient,    // stores a new client version
    OpenHomePage,    // the product's home page in the browser
    About,           // the start window in its about mode
    PersonnelChart,  // opens the window key, then sets the chart up
};

enum CommandFlag : unsigned {
    kSysOnly = 1,         // shown to and run for the administrator only
    kNeverVisible = 2,    // never shown
    kGroupBefore = 4,     // a separator goes before it
    kLargeButton = 8,     // a button of the category 快捷按钮 ("mnuCgsh1" answers to the right "mnuCgsh")
    kFollowsParent = 16,  // enabled exactly when its submenu is
};

struct Command {
    const char* name;
    const char* caption;
    CommandKind kind;
    // The submenu that links the row; "" for the main menu bar; null when no bar links it.
    const char* parent;
    const char* windowKey;  // Window, Modal and PersonnelChart: the form key ("TfrmPurInWork")
    const char* code;       // bill type, modal parameter, import table or reminder kind; "" for none
    CommandAction action;
    const char* runs;  // Alias: the name of the row whose handler runs
    unsigned flags;

    QString Name() const { return QString::fromUtf8(name); }
    QString Caption() const { return QString::fromUtf8(caption); }
    QString WindowKey() const { return QString::fromUtf8(windowKey); }
    QString Code() const { return QString::fromUtf8(code); }
    bool HasCode() const { return *code != '\0'; }
    bool Linked() const { return parent != nullptr; }
    bool Has(CommandFlag flag) const { return (flags & flag) != 0; }
};

// Every row, in menu order: each submenu before the rows it links.
std::span<const Command> CommandTable();

// The row of that name, ignoring case as a component is found by name; null when there is none.
const Command* FindCommand(QStringView name);
// The row whose handler the row runs: an alias's target, else the row itself.
const Command& HandlerOf(const Command& command);
// The name that a clicked control runs: a name whose second-to-last character is "_" loses its
// last two characters ("mnuCgsh_1" runs "mnuCgsh"; "mnuBbCkkcHz_FC" stays).
QString CommandNameOfControl(const QString& controlName);

// The name of the control that closes the main window from the quick-launch bar.
inline constexpr char kExitButtonName[] = "btnExit";

// --- Rights ---

// Whether the user may use the row: a "mnu" row when his groups hold its name (a large button:
// the name without its last character), a SYS-only row for the administrator, any other row
// always; and, in every case, when its submenu and the row it runs are enabled too. The
// administrator may use every row.
bool CommandEnabled(const Command& command, const TSystemFunctionRight& rights);
// Whether the row is shown: never-visible rows never, SYS-only rows to the administrator only.
bool CommandVisible(const Command& command, const TSystemFunctionRight& rights);

// --- Running ---

enum class RunStatus {
    Done,           // the window opened or came forward, or the routine ran
    UnknownName,    // no row has that name
    Denied,         // the user may not use the row
    Submenu,        // a submenu runs nothing
    NotRegistered,  // no window is registered under the row's window key (its window is not built yet)
    NoHandler,      // the row has no handler, or the routine it calls is not built yet
    Refused,        // the window manager opened no window (more than 30 open)
    Failed,         // the handler raised an error (its message is in `error`)
};

struct RunResult {
    RunStatus status = RunStatus::UnknownName;
    const Command* command = nullptr;  // the row named
    const Command* handler = nullptr;  // the row whose handler ran (or would have run)
    QWidget* window = nullptr;         // the MDI child opened or brought forward
    QString error;
};

// What running a row does; the main window is the one target of the program.
class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual RunResult OpenWindow(const Command& command) = 0;
    virtual RunResult OpenModal(const Command& command) = 0;
    virtual RunResult RunAction(const Command& command) = 0;
};

// Finds the row, checks the user's rights, and runs the row's handler on the target. An error the
// handler raises comes back as Failed with its message.
RunResult RunCommand(const QString& name, const TSystemFunctionRight& rights, CommandTarget& target);

const char* RunStatusName(RunStatus status);

}  // namespace qz::client
