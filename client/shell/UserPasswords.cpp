/*
 * Wraps the server's SetPassword and UsersWithPassword calls and turns their answers into results
 * and display texts. The own change checks the confirmation and emptiness locally before any call.
 * The administrator's set sends an empty old password.
 */
#include "client/shell/UserPasswords.h"

#include <QStringList>

#include <stdexcept>

#include "common/RemoteConnection.h"

namespace qz::client {

PasswordChangeResult ChangeOwnPassword(wire::RemoteConnection& connection, const QString& userCode,
                                       const QString& oldPassword, const QString& newPassword, const QString& confirm) {
    // Mismatch is tested first, so an empty new password with a different confirmation reports
    // Mismatch, not Empty.
    if (confirm != newPassword) return PasswordChangeResult::Mismatch;
    if (newPassword.isEmpty()) return PasswordChangeResult::Empty;
    const Value answer = connection
                             .call("SetPassword", {Value(userCode.toStdString()), Value(oldPassword.toStdString()),
                                                   Value(newPassword.toStdString())})
                             .result;
    // Every answer other than 1 is reported as a wrong old password.
    return answer.asInteger() == 1 ? PasswordChangeResult::Changed : PasswordChangeResult::WrongOld;
}

QString PasswordChangeMessage(PasswordChangeResult result) {
    switch (result) {
    case PasswordChangeResult::Changed: return QStringLiteral("口令已成功修改，请紧记！");
    case PasswordChangeResult::WrongOld: return QStringLiteral("原口令输入错误，不能成功修改！");
    case PasswordChangeResult::Mismatch: return QStringLiteral("口令核对错误，不能成功修改！");
    case PasswordChangeResult::Empty: return QStringLiteral("新口令不能为空，不能成功修改！");
    }
    return {};
}

void SetUserPassword(wire::RemoteConnection& connection, const QString& userCode, const QString& password) {
    const Value answer =
        connection.call("SetPassword", {Value(userCode.toStdString()), Value(""), Value(password.toStdString())}).result;
    // An exception from call passes through unchanged; only a returned answer other than 1 becomes
    // "用户不存在".
    if (answer.asInteger() != 1) throw std::runtime_error("用户不存在：" + userCode.toStdString());
}

QSet<QString> UsersWithPassword(wire::RemoteConnection& connection) {
    QSet<QString> out;
    const QString text = QString::fromStdString(connection.call("UsersWithPassword", {}).result.asText());
    // The answer holds one code per line; empty lines are skipped and codes are upper-cased, so
    // membership tests need upper-case codes.
    for (const QString& code : text.split(u'\n', Qt::SkipEmptyParts)) out.insert(code.toUpper());
    return out;
}

QString PasswordStateText(bool hasPassword) { return hasPassword ? QStringLiteral("******") : QStringLiteral("未设置"); }

}  // namespace qz::client
