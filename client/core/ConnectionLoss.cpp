/*
 * Keeps one process-wide LossState, which ArmConnectionLoss fills and DisarmConnectionLoss clears,
 * and registers onLost as the observer that RemoteConnection reports broken connections to. onLost
 * runs inside the failing call. It records the first loss, turns message withholding on at once so
 * the errors that follow stay silent, and queues reportAndEnd on the application's event loop.
 * reportAndEnd then shows the single message through the raw sink and calls endProgram.
 */
#include "client/core/ConnectionLoss.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>

#include "client/core/MessageSink.h"
#include "common/RemoteConnection.h"

namespace qz::client {

namespace {

Q_LOGGING_CATEGORY(lcConnectionLoss, "qz.client.connection")

struct LossState {
    bool armed = false;
    bool lost = false;
    QString serverReason;  // what the server said when it closed the connection
    std::function<void()> endProgram;
};

// A function-local static is built on first use and shared by every function in this file.
LossState& state() {
    static LossState s;
    return s;
}

// Runs from the event loop, after the failing call has unwound: the message, then the end.
void reportAndEnd() {
    LossState& s = state();
    // If DisarmConnectionLoss runs between the queuing and this call, both the message and the
    // program's end are dropped.
    if (!s.armed) return;
    MessageBoxRequest r;
    r.text = ConnectionLostMessage(s.serverReason);
    r.caption = QStringLiteral("与服务器的连接已中断");
    r.icon = MsgIcon::Error;
    detail::messageBoxSink()(r);  // the one message shown while others are withheld
    if (s.endProgram) s.endProgram();
}

void onLost(const wire::RemoteError& lost) {
    LossState& s = state();
    qCWarning(lcConnectionLoss).noquote() << QString::fromStdString(lost.detail());
    // Every loss is logged. Only the first loss after arming acts; later losses, and any loss
    // before arming, stop here.
    if (!s.armed || s.lost) return;
    s.lost = true;
    // Only a refusal by the server supplies a reason. Other failures leave it empty, so
    // ConnectionLostMessage leaves out the reason paragraph.
    if (dynamic_cast<const wire::RemoteRefused*>(&lost)) s.serverReason = QString::fromUtf8(lost.what());
    detail::messagesWithheld() = true;
    // Without an application instance nothing is queued, so the program is not ended from here.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &reportAndEnd, Qt::QueuedConnection);
}

}  // namespace

QString ConnectionLostMessage(const QString& serverReason) {
    QString text = QStringLiteral("与服务器的连接已中断，程序将退出。\n\n");
    if (!serverReason.isEmpty()) text += QStringLiteral("服务器的说明：") + serverReason + QStringLiteral("\n\n");
    return text + QStringLiteral("尚未保存的修改没有存入服务器。请确认网络畅通、服务器已启动"
                                 "（或与管理员联系），然后重新启动本程序。");
}

void ArmConnectionLoss(std::function<void()> endProgram) {
    LossState& s = state();
    s.armed = true;
    // Resetting lost means arming again after a loss watches afresh.
    s.lost = false;
    s.serverReason.clear();
    s.endProgram = std::move(endProgram);
    detail::messagesWithheld() = false;
    wire::RemoteConnection::setLostObserver(onLost);
}

void DisarmConnectionLoss() {
    LossState& s = state();
    s.armed = false;
    s.lost = false;
    s.serverReason.clear();
    s.endProgram = nullptr;
    detail::messagesWithheld() = false;
    wire::RemoteConnection::setLostObserver({});
}

bool ConnectionWasLost() { return state().lost; }

}  // namespace qz::client
