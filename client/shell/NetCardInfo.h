// TNetCardInfo: the client's global context — the database type, the server host typed at start,
// the chosen account set and the client's folder — with the product identity TVersionInfo.
// main() creates the one object and sets NetCardInfo; nothing is built before main() runs.
// The child-window geometry lives with the window manager (TShowMDIWindowObj::Geometry).
#pragma once

#include <QString>

#include <filesystem>

namespace qz::client {

class TVersionInfo {
public:
    TVersionInfo();

    QString Title;         // the application title
    QString Version;       // "V" + digits and a point
    QString KeyWord;       // the product's key word
    // The product's contact data, all set in the constructor: the home page (opened on the first
    // start, by 访问主页 and by the contact page), the e-mail address and the online-service text
    // of the contact page (联系信息).
    QString WebAddress;
    QString EMail;
    QString ContactText;
    QString MainPicture;   // "client.jpg", in the client's folder
    QString ProductPicture;

    // Title and version: the captions of the account-set window and of the main window.
    QString TitleWithVersion() const;
    // "Software\" + key word + version.
    QString RegistryKey() const;
    // The registry key after "Software\": the self-update's product code.
    QString ProductCode() const;
};

class TNetCardInfo {
public:
    // homeDir: the client's folder (SysConfig.ini, System, Reports).
    explicit TNetCardInfo(std::filesystem::path homeDir);

    TVersionInfo VersionInfo;
    int DataBaseType = 0;  // 0 Access (Jet); the client never sets anything else
    QString ServerName;    // the host typed in the server-address dialog
    QString CurAccountNo;
    QString CurAccountName;

    const std::filesystem::path& HomeDir() const { return homeDir_; }
    std::filesystem::path SysConfigFile() const { return homeDir_ / "SysConfig.ini"; }

private:
    std::filesystem::path homeDir_;
};

// The program's context; null outside main().
extern TNetCardInfo* NetCardInfo;

}  // namespace qz::client
