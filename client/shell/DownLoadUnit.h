// Self-update of the client. The check (when the user confirms the account set) asks the server
// for the version stored for this product; a newer one (compared by its numbers) is offered in
// TfrmDownLoad "版本升级". Upgrading downloads the release, checks its signature with the built-in
// release key, writes it to a private temporary file beside the program and renames it over the
// program; the new program is then started and this one ends. The upload (SYS only) stores a
// signed release through the server.
#pragma once

#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "client/ui/FrmRoot.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

// The file name the client program has; the only one the upload takes.
inline constexpr char kClientFileName[] = "qzclient";

struct ClientUpdate {
    wire::RemoteConnection* cn = nullptr;
    QString product;                        // the product's key word: a release of another product never installs
    QString version;                        // the running client's version
    std::filesystem::path executable;       // the program to replace
    std::string_view publicKey;             // the release key's public half
    std::function<bool(const std::filesystem::path&)> start;  // starts the new program
};

// Verifies and installs a release over update.executable; "" on success, else the reason.
QString InstallClientRelease(const ClientUpdate& update, const QString& storedVersion, const std::string& release,
                             const std::function<void(int done, int total)>& progress = {});

class TfrmDownLoad : public TFrmRoot {
    Q_OBJECT
public:
    TfrmDownLoad(const ClientUpdate& update, QString storedVersion, QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QProgressBar* ProgressBar1;
    bool Accepted = false;

    // Downloads, verifies and installs; answers whether the new program is in place.
    bool ButtonOKClick();

private:
    const ClientUpdate& update_;
    QString storedVersion_;
};

// True when a newer release was installed and started (the program then ends). ask shows the
// window and answers whether it ended accepted (by default modally).
bool CheckNewVersion(QWidget* owner, const ClientUpdate& update, const std::function<bool(TfrmDownLoad&)>& ask = {});

// Stores the program file (with its signature file beside it, <file>.sig) as this product's
// release; answers the message shown.
QString UploadClientRelease(wire::RemoteConnection& cn, const QString& product, const QString& version, const QString& file);

}  // namespace qz::client
