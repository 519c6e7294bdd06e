// TEditZTFrm: "修改帐套", a new name for an account set.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::client {

// "帐套名称不能为空" for an empty name; none otherwise.
std::optional<QString> CheckAccountName(const QString& name);

class TEditZTFrm : public QDialog {
    Q_OBJECT
public:
    explicit TEditZTFrm(QWidget* parent = nullptr);

    QLabel* Label1;      // 帐套名称
    QLineEdit* DBEdit1;  // AccountName
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void btnOkClick();
};

}  // namespace qz::client
