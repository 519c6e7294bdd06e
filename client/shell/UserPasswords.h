// Passwords from the client's side: they go to the server's password method and nowhere else.
// No password is kept, shown, put into a dataset or written into SQL text; the server stores
// salted hashes and decides who may set whose password (a user his own with the old one, the
// administrator anyone's).
#pragma once

#include <QSet>
#include <QString>

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

enum class PasswordChangeResult { Changed, WrongOld, Mismatch, Empty };

// The logged-in user's own change: the new password typed twice alike and not empty (checked
// here), the old one checked by the server.
PasswordChangeResult ChangeOwnPassword(wire::RemoteConnection& connection, const QString& userCode,
                                       const QString& oldPassword, const QString& newPassword, const QString& confirm);
QString PasswordChangeMessage(PasswordChangeResult result);

// The administrator sets another user's password; raises the server's refusal (any other user
// is refused by the server) or "用户不存在".
void SetUserPassword(wire::RemoteConnection& connection, const QString& userCode, const QString& password);

// The login codes (upper case) that have a password; only the administrator may ask.
QSet<QString> UsersWithPassword(wire::RemoteConnection& connection);

// What the administrator's user list shows in the password column.
QString PasswordStateText(bool hasPassword);

}  // namespace qz::client
