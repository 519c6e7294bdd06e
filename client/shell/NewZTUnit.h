// TNewZTFrm: "新建帐套", the number, name and company of a new account set, and where it lives: a
// file of the server's (SQLite) or a database on the server's database server (PostgreSQL).
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::client {

// The engines a set may live on, as the server numbers them (CreateAccountSet's fourth argument).
inline constexpr int kAccountSetFile = 0;
inline constexpr int kAccountSetDatabaseServer = 1;

struct NewAccountSet {
    QString AccountNo;
    QString AccountName;
    QString CompanyName;
    int Engine = kAccountSetFile;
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
    QLabel* Label5;  // 数据库
    QLineEdit* DBEdit1;  // AccountNo
    QLineEdit* DBEdit2;  // AccountName
    QLineEdit* DBEdit3;  // CompanyName
    QComboBox* cbEngine;  // 服务器的帐套文件 / 数据库服务器(PostgreSQL)
    QPushButton* btnOk;      // 创建
    QPushButton* btnCancel;  // 取消

    NewAccountSet Values() const;
    void SetValues(const NewAccountSet& values);

    void btnOkClick();
};

}  // namespace qz::client
