/*
 * Decides whether the client may close. A user allowed to back up goes through the exit dialog,
 * where an answer of 1 means leave. Everyone else gets a yes/no question.
 */
#include "client/shell/MainClose.h"

#include <QLoggingCategory>

#include "client/core/MessageSink.h"

namespace qz::client {

namespace {
Q_LOGGING_CATEGORY(lcMainClose, "qz.client.main")
}

bool MainCloseQuery(bool mayBackUp, const ExitDialogRunner& exitDialog) {
    if (mayBackUp) {
        // An empty runner is treated like one that returns no answer, so the flow falls through to
        // the question.
        if (const std::optional<int> flag = exitDialog ? exitDialog() : std::nullopt) return *flag == 1;
        qCInfo(lcMainClose) << "no exit dialog is built in; asking the question instead";
    }
    MessageBoxRequest question;
    question.text = QString::fromUtf8(kExitQuestion);
    question.caption = QString::fromUtf8(kExitCaption);
    question.buttons = MsgButtons::YesNo;
    question.icon = MsgIcon::Question;
    return ShowMessageBox(question) == MsgAnswer::Yes;
}

}  // namespace qz::client
