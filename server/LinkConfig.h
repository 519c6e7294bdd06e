// TdlgLinkConfig "配置数据库": the operator at the server chooses the database server, login and
// database of the link; GuiLinkPrompt asks and shows it on the program's own thread for the
// server objects' threads.
#pragma once

#include <QDialog>

#include <filesystem>
#include <memory>
#include <string>

#include "common/IniFile.h"
#include "server/SqlServerLink.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::server {

class TdlgLinkConfig : public QDialog {
    Q_OBJECT
public:
    TdlgLinkConfig(const std::filesystem::path& settingsFile, const QString& database, QWidget* parent = nullptr);

    QLabel *lbServer, *lbUID, *lbPWD, *lbDBName, *Label1;
    QLineEdit *edServer, *edUID, *edPWD;
    QComboBox* edDBName;
    QPushButton *btnOK, *btnCancel;
    QCheckBox* chbTrust;

    // "master" lists the databases; otherwise the combo's database.
    QString ConnectionString(bool listing = false) const;
    // Fills the database list from the server; false (with the message shown) when it cannot.
    bool LoadDatabases();
    // "测试连接...": the message shown.
    QString TestConnection();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void okClicked();

    IniFile settings_;
    QString database_;
};

// Shows the dialog (ShowLinkConfig): the connection string, empty when cancelled.
std::string ShowLinkConfig(const std::filesystem::path& settingsFile, const std::string& database);

// The prompt of a server with a window: every question and the dialog run on the GUI thread.
class GuiLinkPrompt : public LinkPrompt {
public:
    bool ask(const std::string& question, const std::string& caption) override;
    std::string showLinkConfig(const std::filesystem::path& settingsFile, const std::string& database) override;
    void inform(const std::string& text, const std::string& caption) override;
};

}  // namespace qz::server
