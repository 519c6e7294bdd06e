// TNewZTFrm: "新建帐套", the number, name and company of a new account set.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::client {

struct NewAccountSet {
    QString AccountNo;
    QString AccountName;
    QString CompanyName;
};

// The message that refuses the entries ("帐套代码不能为空", "帐套名称不能为空"); none when they pass.
// Whether the number is made of letters and digits only is the server's check.
std::optional<QString> CheckNewAccountSet(const NewAccountSet& values);

class TNewZTFrm : public QDialog {
    Q_OBJECT
public:
    explicit TNewZTFrm(QWidget* parent = nullptr);

    QLabel* Label1;  // 帐套代码
    QLabel* Label2;  // 帐套名称
    QLabel* Label3;  // 单位名称
    QLabel* Label4;  // （字母或数字）
    QLineEdit* DBEdit1;  // AccountNo
    QLineEdit* DBEdit2;  // AccountName
    QLineEdit* DBEdit3;  // CompanyName
    QPushButton* btnOk;      // 创建
    QPushButton* btnCancel;  // 取消

    NewAccountSet Values() const;
    void SetValues(const NewAccountSet& values);

    void btnOkClick();
};

}  // namespace qz::client
