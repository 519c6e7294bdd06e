// The server's address: SysConfig.ini's host and port, the dialog TFrmSeverAdress that asks for
// the host at start, and ConnectServer, which connects a connection to that host.
//
// The host is read without regard to sections: the value of the first "HostName=" line of the
// file, so a [hostname] section standing before [login] wins. An empty host means "127.0.0.1".
// The port is [login] port (default 211).
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <filesystem>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class TNetCardInfo;

inline constexpr const char* kDefaultServerHost = "127.0.0.1";

// The host of the file's first HostName line, trimmed; "127.0.0.1" when there is none or it is empty.
QString ServerHostOf(const std::filesystem::path& sysConfig);
// [login] port; 211 when missing or not a port number.
std::uint16_t ServerPortOf(const std::filesystem::path& sysConfig);

// The dialog's steps without the dialog. On show: a missing file is created with the edit's text
// (trimmed) as [login] hostname; answers the host the edit then shows.
QString PrepareServerAddress(const std::filesystem::path& sysConfig, const QString& editText);
// On OK: the trimmed text becomes ServerName and [login] hostname.
void AcceptServerAddress(TNetCardInfo& context, const QString& editText);

// Connects the connection to the file's host and port and the server object "XeuS.datas".
// A missing file first gets the computer's name as [hostname] hostname. False, after telling the
// user why, when the server cannot be reached; null connection: false at once.
bool ConnectServer(wire::RemoteConnection* connection, const std::filesystem::path& sysConfig);

class TFrmSeverAdress : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSeverAdress(TNetCardInfo& context, QWidget* parent = nullptr);

    QLabel* Image1;
    QLineEdit* EditSeverAddress;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    void FormShow();
    void btnOkClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TNetCardInfo& context_;
    bool shown_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace qz::client
