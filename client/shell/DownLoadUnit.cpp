/*
 * Verifies, installs and uploads signed client releases, and hosts the 版本升级 window.
 * CheckNewVersion shows TfrmDownLoad only when the server's stored version compares newer than the
 * running one. The window's OK downloads the release and passes it to InstallClientRelease, which
 * checks the signature and renames a temporary copy over the program. Accepted is set only after
 * that succeeds, and CheckNewVersion needs it before it starts the new program.
 * UploadClientRelease packs a program and its .sig file and sends them to the server.
 */
#include "client/shell/DownLoadUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include "client/core/ComFun.h"
#include "common/RemoteConnection.h"
#include "common/ReleaseSignature.h"

namespace qz::client {

namespace {

// Progress is reported once for each 61440-byte piece written.
constexpr qint64 kPiece = 61440;

std::string text(const QString& s) { return s.toStdString(); }

}  // namespace

QString InstallClientRelease(const ClientUpdate& update, const QString& storedVersion, const std::string& release,
                             const std::function<void(int done, int total)>& progress) {
    const auto unpacked = UnpackRelease(release);
    // A release that does not unpack, or whose signature does not match this product and the
    // stored version, is refused before anything is written.
    if (!unpacked || !VerifyRelease(update.publicKey, text(update.product), text(storedVersion), unpacked->program,
                                    unpacked->signature))
        return QStringLiteral("服务器上的新版本没有正确的发布签名，不能安装。请与系统管理员联系。");

    // A private file beside the program, so that the rename below replaces it in one step.
    const QString target = QString::fromStdString(update.executable.string());
    QTemporaryFile file(QFileInfo(target).absolutePath() + QStringLiteral("/.qzclient-update-XXXXXX"));
    if (!file.open()) return QStringLiteral("不能写入新版本：") + file.errorString();
    const std::string& program = unpacked->program;
    // pieces rounds down, but the loop also writes the last partial piece, so done can exceed
    // total. For example, 150000 bytes gives pieces 2 but three writes (61440, 61440, 27120),
    // reporting 1, 2 and 3. A program under 61440 bytes gives pieces 0. The progress callback in
    // ButtonOKClick clamps both cases.
    const int pieces = int(qint64(program.size()) / kPiece);
    for (qint64 at = 0, n = 0; at < qint64(program.size()); at += kPiece, ++n) {
        const qint64 size = std::min<qint64>(kPiece, qint64(program.size()) - at);
        if (file.write(program.data() + at, size) != size) return QStringLiteral("不能写入新版本：") + file.errorString();
        if (progress) progress(int(n + 1), pieces);
    }
    if (!file.flush()) return QStringLiteral("不能写入新版本：") + file.errorString();
    // The owner gets read, write and execute, and group and others get read and execute. This is
    // set before the rename so the replaced program can run.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                        QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    std::error_code ec;
    std::filesystem::rename(file.fileName().toStdString(), update.executable, ec);
    if (ec) return QStringLiteral("不能替换客户端程序：") + QString::fromStdString(ec.message());
    // Auto-remove is turned off only after a successful rename, because the temporary name no
    // longer exists. On any earlier return the destructor deletes the partial file.
    file.setAutoRemove(false);
    return {};
}

// update_ is a reference, so the ClientUpdate must outlive the window, as it does for the local
// window in CheckNewVersion.
TfrmDownLoad::TfrmDownLoad(const ClientUpdate& update, QString storedVersion, QWidget* parent)
    : TFrmRoot(parent), update_(update), storedVersion_(std::move(storedVersion)) {
    setObjectName(QStringLiteral("frmDownLoad"));
    SetCaption(QStringLiteral("版本升级"));
    Label1 = new QLabel(QStringLiteral("服务器上有新版本，您需要升级版本吗？"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ButtonOK = new QPushButton(QStringLiteral("升级"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel = new QPushButton(QStringLiteral("取消"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    layout->addWidget(ProgressBar1);
    setFixedSize(340, 130);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { Close(); });
}

bool TfrmDownLoad::ButtonOKClick() {
    QString failure;
    try {
        const Value release = update_.cn->call("DownloadClient", {Value(text(update_.product))}).result;
        // An answer that is not a blob becomes an empty string, which is left to the unpack and
        // signature check.
        const std::string bytes = release.type() == Value::Type::Blob ? release.blob().bytes : std::string();
        failure = InstallClientRelease(update_, storedVersion_, bytes, [this](int done, int total) {
            ProgressBar1->setMaximum(std::max(total, 1));
            ProgressBar1->setValue(std::min(done, std::max(total, 1)));
        });
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // On failure the window stays open with the reason shown, and Accepted stays false.
    if (!failure.isEmpty()) {
        showMessage(failure);
        return false;
    }
    Accepted = true;
    Close();
    return true;
}

bool CheckNewVersion(QWidget* owner, const ClientUpdate& update, const std::function<bool(TfrmDownLoad&)>& ask) {
    const QString stored =
        QString::fromStdString(update.cn->call("GetClientVersion", {Value(text(update.product))}).result.asText());
    // An empty answer means no release is stored. A stored version that is not newer than the
    // running one offers nothing.
    if (stored.isEmpty() || CompareVersions(text(stored), text(update.version)) <= 0) return false;
    TfrmDownLoad window(update, stored, owner);
    const bool accepted = ask ? ask(window) : (window.exec(), window.Accepted);
    // Both checks are needed: ask may answer true, but only a completed install sets Accepted.
    if (!accepted || !window.Accepted) return false;
    // A program that cannot be started is still installed, so the user is told to restart and the
    // answer stays true.
    if (update.start && !update.start(update.executable)) {
        showMessage(QStringLiteral("新版本已安装，请重新启动客户端程序。"));
    }
    return true;
}

QString UploadClientRelease(wire::RemoteConnection& cn, const QString& product, const QString& version, const QString& file) {
    // Only a file named exactly kClientFileName is taken, whatever folder it is in.
    if (QFileInfo(file).fileName() != QLatin1String(kClientFileName))
        return QStringLiteral("只能上传客户端软件：") + QLatin1String(kClientFileName);
    QFile program(file), signature(file + QStringLiteral(".sig"));
    if (!program.open(QIODevice::ReadOnly)) return QStringLiteral("上传版本失败！") + program.errorString();
    if (!signature.open(QIODevice::ReadOnly))
        return QStringLiteral("没有找到发布签名文件 %1，请先用 qzsign 签名再上传。").arg(signature.fileName());
    const QByteArray bytes = program.readAll();
    const QByteArray sig = signature.readAll();
    try {
        const std::string release = PackRelease(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                                std::string_view(sig.constData(), std::size_t(sig.size())));
        cn.call("UploadClient", {Value(text(product)), Value(kClientFileName), Value(text(version)), Value(Blob{release})});
    } catch (const std::exception& e) {
        return QStringLiteral("上传版本失败！") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("上传版本成功！");
}

}  // namespace qz::client
