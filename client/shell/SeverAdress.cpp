/*
 * Reads and writes the server host and port in SysConfig.ini, connects a remote connection to
 * them, and implements the borderless dialog that asks for the host. The free functions hold the
 * dialog's logic. On the first show, PrepareServerAddress creates a missing file from the edit's
 * default text and puts the file's host into the edit. OK passes the text to AcceptServerAddress,
 * which stores it in the context and the file. ConnectServer reads the same file's host and port,
 * opens the connection, shows the user a message for each failure and answers false.
 */
#include "client/shell/SeverAdress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>

#include "client/core/ComFun.h"
#include "client/ui/FrmRoot.h"
#include "client/shell/NetCardInfo.h"
#include "common/IniFile.h"
#include "common/NameValueLines.h"
#include "common/RemoteConnection.h"

// ConnectServer logs its warnings under this category, so they can be filtered apart from other
// client logging.
Q_LOGGING_CATEGORY(lcServerAddress, "qz.client.serveraddress")

namespace qz::client {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// The dialog has no title bar: its picture carries the caption.
QPixmap titlePicture(const QSize& size, const QString& caption) {
    // The pixmap has the dialog's full size, and Image1 spreads it over the whole dialog, so
    // gradient, border and caption together form the entire background.
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0x3A, 0x6E, 0xA5));
    g.setColorAt(0.25, QColor(0xBB, 0xD4, 0xF8));
    g.setColorAt(1, QColor(0xF4, 0xF8, 0xFE));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(0x2A, 0x4E, 0x80));
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    QFont f = p.font();
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The caption sits in a 24-pixel band starting 8 pixels from the top, centred across the full
    // width.
    p.drawText(QRect(0, 8, size.width(), 24), Qt::AlignCenter, caption);
    return pm;
}

}  // namespace

QString ServerHostOf(const std::filesystem::path& sysConfig) {
    // The value is trimmed before the emptiness test, so a whitespace-only value also gives the
    // default host.
    const QString host = qs(NameValueLines::fromFile(sysConfig).value("HostName")).trimmed();
    return host.isEmpty() ? QString::fromLatin1(kDefaultServerHost) : host;
}

std::uint16_t ServerPortOf(const std::filesystem::path& sysConfig) {
    // The default argument covers a missing key. The range test then also rejects zero, negatives
    // and values above 65535; for example, 70000 or -1 both give the default port.
    const int port = IniFile(sysConfig).readInteger("login", "port", wire::RemoteConnection::kDefaultPort);
    return port > 0 && port <= 65535 ? std::uint16_t(port) : wire::RemoteConnection::kDefaultPort;
}

QString PrepareServerAddress(const std::filesystem::path& sysConfig, const QString& editText) {
    // The edit's text is written only when the file is absent, so it matters only on a first run.
    // The answer always comes back through ServerHostOf, so the edit shows what a connection would
    // use rather than what was typed.
    if (!std::filesystem::exists(sysConfig))
        IniFile(sysConfig).writeString("login", "hostname", editText.trimmed().toStdString());
    return ServerHostOf(sysConfig);
}

void AcceptServerAddress(TNetCardInfo& context, const QString& editText) {
    // ServerName is set before the write, so if writing the file throws, the context already holds
    // the new name.
    context.ServerName = editText.trimmed();
    IniFile(context.SysConfigFile()).writeString("login", "hostname", context.ServerName.toStdString());
}

bool ConnectServer(wire::RemoteConnection* connection, const std::filesystem::path& sysConfig) {
    if (!connection) return false;
    try {
        // This write and the setters below can throw; the outer catch reports those failures to
        // the user.
        if (!std::filesystem::exists(sysConfig))
            IniFile(sysConfig).writeString("hostname", "hostname", QSysInfo::machineHostName().toStdString());
        connection->setHost(ServerHostOf(sysConfig).toStdString());
        connection->setPort(ServerPortOf(sysConfig));
        connection->setServerName(wire::RemoteConnection::kDefaultServerName);
        // Closing first means a connection left open by an earlier call is reopened with the newly
        // read host and port.
        connection->close();
        try {
            // A refusal shows the server's own text. Any other connection error shows a fixed hint
            // about SysConfig.ini, while host, port and detail go only to the log.
            connection->open();
        } catch (const wire::RemoteRefused& e) {
            // The server is there but said why it will not serve (too many connections).
            qCWarning(lcServerAddress) << "The server refused the connection:" << qs(e.what());
            showMessage(qs(e.what()));
            return false;
        } catch (const wire::RemoteError& e) {
            qCWarning(lcServerAddress) << "Cannot reach the server" << qs(connection->host()) << connection->port()
                                       << qs(e.detail());
            showMessage(QStringLiteral("找不到服务器，请检查本软件包安装目录下面的SysConfig.ini配置文件！"));
            return false;
        }
        // An open() that returns without throwing is not taken as success on its own; connected()
        // is checked too, and the connection is closed again before answering false.
        if (!connection->connected()) {
            connection->close();
            showMessage(QStringLiteral("连接服务器错误！"));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // Not swallowed: the user sees what went wrong (an unwritable SysConfig.ini, say).
        qCWarning(lcServerAddress) << "Connecting failed:" << qs(e.what());
        showMessage(qs(e.what()));
        return false;
    }
}

// --- TFrmSeverAdress ---

TFrmSeverAdress::TFrmSeverAdress(TNetCardInfo& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), context_(context) {
    setObjectName(QStringLiteral("FrmSeverAdress"));
    setWindowTitle(QStringLiteral("服务器名称或IP地址"));
    setFixedSize(256, 168);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Image1 is created first and covers the whole client area, so the edit and buttons created
    // after it stack above it.
    Image1->setGeometry(rect());
    Image1->setPixmap(titlePicture(size(), windowTitle()));

    // The edit starts with the default host; FormShow replaces this with the file's host on the
    // first show.
    EditSeverAddress = new QLineEdit(QString::fromLatin1(kDefaultServerHost), this);
    EditSeverAddress->setObjectName(QStringLiteral("EditSeverAddress"));
    EditSeverAddress->setFrame(false);
    EditSeverAddress->setGeometry(40, 68, 176, 22);

    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(44, 118, 80, 25);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(132, 118, 80, 25);
    // Enter moves on (below); only a click, Space or the accelerator presses a button.
    for (QPushButton* b : {btnOk, btnCancel}) {
        // setDefault(false) as well as setAutoDefault(false) leaves no button that reacts to
        // Enter, so the event filter alone decides what Enter does.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(EditSeverAddress, btnOk);
    setTabOrder(btnOk, btnCancel);

    connect(btnOk, &QPushButton::clicked, this, &TFrmSeverAdress::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);  // the cancel button

    // Key preview: the form sees a key before the control that has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    Image1->setFocusPolicy(Qt::NoFocus);
}

void TFrmSeverAdress::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // showEvent runs on every show. The flag limits centring and FormShow to the first one, so
    // showing the dialog again neither undoes a drag nor re-reads the file.
    if (shown_) return;
    shown_ = true;
    // Falls back to the primary screen when the widget has no screen yet.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
    // Focus is set after FormShow has filled the edit, so OK is focused when the dialog first
    // appears.
    btnOk->setFocus(Qt::OtherFocusReason);  // the active control
}

void TFrmSeverAdress::FormShow() {
    try {
        // If the file cannot be written, the user sees the error and the edit keeps its current
        // text.
        EditSeverAddress->setText(PrepareServerAddress(context_.SysConfigFile(), EditSeverAddress->text()));
    } catch (const std::exception& e) {
        showMessage(qs(e.what()));
    }
}

void TFrmSeverAdress::btnOkClick() {
    try {
        AcceptServerAddress(context_, EditSeverAddress->text());
    } catch (const std::exception& e) {
        showMessage(qs(e.what()));
        // A failed save keeps the dialog open with the typed text, instead of accepting it.
        return;
    }
    accept();
}

bool TFrmSeverAdress::eventFilter(QObject* watched, QEvent* e) {
    // Each child's key presses arrive here before the child sees them. Only Return and Enter are
    // consumed; they move focus to the next control.
    if (e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            SelectNextControl(this);
            return true;
        }
        // Every other key goes on to the focused control.
        return false;
    }
    // Only Image1's mouse events are handled past this point; other widgets' non-key events pass
    // untouched.
    if (watched != Image1) return false;
    // The picture is the title bar: any button but the right one drags the window.
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) return false;
        dragging_ = true;
        // The offset keeps the grab point under the cursor. A press at (500,300) with the window's
        // top-left at (400,250) gives (100,50), so moving to (520,310) puts the window at
        // (420,260).
        dragOffset_ = m->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (dragging_) {
            move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - dragOffset_);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // Releasing ends the drag but is not consumed, so the label still receives it.
        dragging_ = false;
        return false;
    default: return false;
    }
}

}  // namespace qz::client
