// A line edit for a password: what is typed shows as "*".
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace qz::client::ui {

QLineEdit* NewPasswordEdit(QWidget* parent, const QString& objectName);

}  // namespace qz::client::ui
