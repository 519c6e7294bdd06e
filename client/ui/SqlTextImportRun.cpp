/*
 * Runs an SQL text import from a file the user picks, behind a progress dialog. The file chooser
 * is a replaceable function object. The import reports each line through a callback that sizes the
 * progress bar, keeps events flowing, handles a stop request flagged in the dialog's Tag, and
 * advances the bar. The other top-level windows stay disabled for the run, and a summary box
 * follows.
 */
#include "client/ui/SqlTextImportRun.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <memory>
#include <vector>

#include "client/core/MessageSink.h"
#include "client/ui/DlgProgress.h"
#include "client/ui/FileDialogs.h"

namespace qz::client {

namespace {

QString chooseWithDialog(QWidget* owner) {
    return ChooseOpenFile(owner, QString(), QStringLiteral("文本文件(*.txt)"));
}

// Disables every other top-level window while it lives; enables them again and gives the focus
// back to the window that had it.
class OtherWindowsDisabled {
public:
    explicit OtherWindowsDisabled(QWidget* except) : active_(QApplication::activeWindow()) {
        // Only windows that are enabled now are recorded, so windows that were already disabled
        // stay disabled afterwards.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != except && w->isEnabled()) {
                w->setEnabled(false);
                disabled_.emplace_back(w);
            }
    }
    ~OtherWindowsDisabled() {
        for (const auto& w : disabled_)
            if (w) w->setEnabled(true);
        if (active_) active_->activateWindow();
    }

private:
    QPointer<QWidget> active_;
    // Holding QPointer entries lets a window destroyed during the run be skipped when the windows
    // are enabled again.
    std::vector<QPointer<QWidget>> disabled_;
};

}  // namespace

SqlTextFileChooser& sqlTextFileChooser() {
    static SqlTextFileChooser chooser = chooseWithDialog;
    return chooser;
}

std::optional<SqlTextImportResult> ImportSqlText(wire::RemoteConnection& connection,
                                                 const std::filesystem::path& clientDir, QWidget* owner,
                                                 const SqlTextImportOptions& options) {
    const QString file = sqlTextFileChooser()(owner);
    if (file.isEmpty()) return std::nullopt;
    const auto path = std::filesystem::path(file.toStdString());

    std::unique_ptr<TdlgProgress> owned;
    // The global dialog is reused when it exists; otherwise a dialog is made and owned for this
    // run only.
    if (!dlgProgress) {
        owned = std::make_unique<TdlgProgress>();
        dlgProgress = owned.get();
    }
    TdlgProgress* dlg = dlgProgress;
    SqlTextImportResult result;
    {
        OtherWindowsDisabled disabled(dlg);
        dlg->show();
        // This lets the dialog paint before the import starts working.
        QApplication::processEvents();
        result = ImportSqlTextFile(path, connection, clientDir,
                                   [dlg](int index, int count, const QString& line) {
                                       // The first callback (index 0) sets the bar's range to the
                                       // line count.
                                       if (index == 0) dlg->ProgressBar->setRange(0, count);
                                       QApplication::processEvents();
                                       // Tag 1 marks a stop request. Yes makes the dialog closable
                                       // and returns false, which stops the import; No clears the
                                       // flag and the import goes on.
                                       if (dlg->Tag == 1) {
                                           const MsgAnswer a = ShowMessageBox({QStringLiteral("确实中断操作吗？"),
                                                                               QStringLiteral("询问"), MsgButtons::YesNo,
                                                                               MsgIcon::Question, dlg});
                                           if (a == MsgAnswer::Yes) {
                                               dlg->Closable = true;
                                               return false;
                                           }
                                           dlg->Tag = 0;
                                       }
                                       dlg->StepIt();
                                       dlg->MessageText->setText(line);
                                       return true;
                                   },
                                   options);
        // The dialog is hidden inside the scope, so the other windows are enabled again only after
        // it has gone.
        dlg->hide();
    }
    owned.reset();
    // A warning icon is shown when any statement failed or an error was reported.
    const bool clean = result.failed == 0 && result.error.isEmpty();
    ShowMessageBox({SqlTextImportSummary(result), QStringLiteral("信息"), MsgButtons::Ok,
                    clean ? MsgIcon::Information : MsgIcon::Warning, owner});
    return result;
}

}  // namespace qz::client
