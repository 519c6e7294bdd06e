/*
 * Creates a named line edit that masks what is typed with an asterisk and accepts at most 32
 * characters.
 */
#include "client/ui/PasswordEdit.h"

#include <QLineEdit>

namespace qz::client::ui {

QLineEdit* NewPasswordEdit(QWidget* parent, const QString& objectName) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
    e->setMaxLength(32);
    return e;
}

}  // namespace qz::client::ui
