// TDeleteZTPasswordFrm: "删除帐套", the password of the set's own administrator (SYS), which the
// server asks before it deletes the set.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::client {

class TDeleteZTPasswordFrm : public QDialog {
    Q_OBJECT
public:
    explicit TDeleteZTPasswordFrm(const QString& accountName, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;  // masked
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

}  // namespace qz::client
