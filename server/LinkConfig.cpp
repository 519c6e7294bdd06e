/*
 * A Qt dialog lets the operator at the server pick the database server, login and database. It
 * builds a connection string with db::MakeSqlConnectionString and parses it back into
 * db::ConnectionParts to list or test PostgreSQL databases. showEvent fills the fields from the
 * settings file each time the dialog opens. The database list is read from the server each time
 * the combo drops down, and OK accepts only after a connection test succeeds. GuiLinkPrompt runs
 * its message boxes and the dialog on the GUI thread and blocks the calling thread until they
 * return.
 */
#include "server/LinkConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QThread>

#include <functional>

#include "server/db/LinkConfig.h"
#include "server/db/PgLink.h"

namespace qz::server {

namespace {

// QString::toStdString yields UTF-8, which is the form the db layer receives here.
std::string utf8(const QString& s) { return s.toStdString(); }

// Runs fn on the GUI thread and waits for it.
template <class Fn>
void onGuiThread(Fn&& fn) {
    // With no application, or when already on the GUI thread, fn runs directly, because a
    // BlockingQueuedConnection to the caller's own thread would deadlock.
    if (!qApp || QThread::currentThread() == qApp->thread()) {
        fn();
        return;
    }
    // The caller blocks until fn has run, so the locals the lambdas capture by reference (yes,
    // chosen) are still alive when fn writes them.
    QMetaObject::invokeMethod(qApp, std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
}

// Reads the server's databases when its list first drops down.
class DatabaseCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Called before every popup, not just the first, so each drop-down reads the server's list
    // again.
    std::function<void()> beforeDropDown;
    void showPopup() override {
        if (beforeDropDown) beforeDropDown();
        QComboBox::showPopup();
    }
};

// When the combo is empty, ParseConnectionString leaves the catalog empty, and "postgres" is used
// so the link still names a database.
db::ConnectionParts partsOf(const QString& connection) {
    db::ConnectionParts parts;
    db::ParseConnectionString(utf8(connection), 0, parts);
    if (parts.catalog.empty()) parts.catalog = "postgres";
    return parts;
}

}  // namespace

// The "." and "sa" defaults only show until showEvent replaces them. chbTrust stays hidden, but
// ConnectionString still reads its state.
TdlgLinkConfig::TdlgLinkConfig(const std::filesystem::path& settingsFile, const QString& database, QWidget* parent)
    : QDialog(parent), settings_(settingsFile), database_(database) {
    setObjectName(QStringLiteral("dlgLinkConfig"));
    setWindowTitle(QStringLiteral("配置数据库"));
    setFixedSize(333, 222);
    auto* grid = new QGridLayout;
    // The label is assigned through the reference, so lbServer and the other labels exist only
    // after their addRow call; each setObjectName on a label must come after that call.
    auto addRow = [&](int row, QLabel*& label, const QString& caption, QWidget* field) {
        label = new QLabel(caption, this);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    edServer = new QLineEdit(QStringLiteral("."), this);
    edServer->setObjectName(QStringLiteral("edServer"));
    addRow(0, lbServer, QStringLiteral("数据库服务器："), edServer);
    lbServer->setObjectName(QStringLiteral("lbServer"));
    edUID = new QLineEdit(QStringLiteral("sa"), this);
    edUID->setObjectName(QStringLiteral("edUID"));
    addRow(1, lbUID, QStringLiteral("用户名："), edUID);
    lbUID->setObjectName(QStringLiteral("lbUID"));
    edPWD = new QLineEdit(this);
    edPWD->setObjectName(QStringLiteral("edPWD"));
    edPWD->setEchoMode(QLineEdit::Password);
    addRow(2, lbPWD, QStringLiteral("密码："), edPWD);
    lbPWD->setObjectName(QStringLiteral("lbPWD"));
    auto* databases = new DatabaseCombo(this);
    // The combo calls back into LoadDatabases, so a failed read shows its message box each time
    // the list is opened.
    databases->beforeDropDown = [this] { LoadDatabases(); };
    edDBName = databases;
    edDBName->setObjectName(QStringLiteral("edDBName"));
    edDBName->setEditable(true);
    edDBName->setToolTip(QStringLiteral("在这里输入连接数据库名"));
    addRow(3, lbDBName, QStringLiteral("数据库名称："), edDBName);
    lbDBName->setObjectName(QStringLiteral("lbDBName"));
    chbTrust = new QCheckBox(QStringLiteral("使用信任连接"), this);
    chbTrust->setObjectName(QStringLiteral("chbTrust"));
    chbTrust->setToolTip(QStringLiteral("Win NT 信任连接\nWindow 9x 系统不能选择此方式"));
    chbTrust->hide();

    Label1 = new QLabel(QStringLiteral("<u>测试连接...</u>"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setCursor(Qt::PointingHandCursor);
    // Without LinksAccessibleByMouse, clicking the "#" anchor would not emit linkActivated.
    Label1->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    Label1->setText(QStringLiteral("<a href=\"#\">测试连接...</a>"));
    connect(Label1, &QLabel::linkActivated, this, [this] {
        const QString message = TestConnection();
        // The icon is picked by comparing against TestConnection's success text, so both strings
        // must be changed together.
        if (message == QStringLiteral("数据库连接成功！"))
            QMessageBox::information(this, QStringLiteral("提示"), message);
        else
            QMessageBox::critical(this, QStringLiteral("提示"), message);
    });
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &TdlgLinkConfig::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    btnOK->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label1);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(chbTrust);
    layout->addStretch();
    layout->addLayout(buttons);
}

// The server field first gets the host name cut to 16 characters, then the stored ServerName if
// the key exists, even an empty one. The password is not restored.
void TdlgLinkConfig::showEvent(QShowEvent* e) {
    if (!database_.isEmpty()) edDBName->setCurrentText(database_);
    edServer->setText(QSysInfo::machineHostName().left(16));
    const std::string server = settings_.readString(db::kLinkSection, "ServerName", "");
    if (settings_.valueExists(db::kLinkSection, "ServerName")) edServer->setText(QString::fromStdString(server));
    if (settings_.valueExists(db::kLinkSection, "UserId"))
        edUID->setText(QString::fromStdString(settings_.readString(db::kLinkSection, "UserId", "")));
    QDialog::showEvent(e);
}

// The listing string uses the "master" catalog whatever the combo holds.
QString TdlgLinkConfig::ConnectionString(bool listing) const {
    const QString catalog = listing ? QStringLiteral("master") : edDBName->currentText();
    return QString::fromStdString(db::MakeSqlConnectionString(utf8(edServer->text()), utf8(catalog), utf8(edUID->text()), true,
                                                              chbTrust->isChecked(), utf8(edPWD->text())));
}

// The wait cursor is restored on both paths. Otherwise it would stay after an exception.
bool TdlgLinkConfig::LoadDatabases() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        db::ConnectionParts parts = partsOf(ConnectionString(true));
        const auto names = db::ListPgDatabases(parts, kLinkTimeoutSeconds);
        // The typed text is kept across clear(), so a name not in the server's list survives the
        // refill.
        const QString current = edDBName->currentText();
        edDBName->clear();
        for (const std::string& n : names) edDBName->addItem(QString::fromStdString(n));
        edDBName->setCurrentText(current);
        QApplication::restoreOverrideCursor();
        return true;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        return false;
    }
}

QString TdlgLinkConfig::TestConnection() {
    // An empty reason means the connection worked. Only the success or failure text is returned
    // here; the reason itself is dropped.
    const std::string why = db::TestPgConnection(partsOf(ConnectionString()), kLinkTimeoutSeconds);
    return why.empty() ? QStringLiteral("数据库连接成功！") : QStringLiteral("数据库连接错误！");
}

void TdlgLinkConfig::okClicked() {
    // This uses a fixed 10-second timeout rather than kLinkTimeoutSeconds. On failure the reason
    // is shown and the dialog stays open.
    const std::string why = db::TestPgConnection(partsOf(ConnectionString()), 10);
    if (!why.empty()) {
        QMessageBox::critical(this, QStringLiteral("错误"), QString::fromStdString(why));
        return;
    }
    accept();
}

std::string ShowLinkConfig(const std::filesystem::path& settingsFile, const std::string& database) {
    TdlgLinkConfig dialog(settingsFile, QString::fromStdString(database));
    // A cancelled dialog yields an empty string. After acceptance, the string is read from the
    // dialog's widgets while it is still alive.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.ConnectionString().toStdString();
}

bool GuiLinkPrompt::ask(const std::string& question, const std::string& caption) {
    bool yes = false;
    onGuiThread([&] {
        QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(question),
                        QMessageBox::Yes | QMessageBox::No);
        // No is the default button, so pressing Enter does not say yes by accident.
        box.setDefaultButton(QMessageBox::No);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        yes = box.exec() == QMessageBox::Yes;
    });
    return yes;
}

std::string GuiLinkPrompt::showLinkConfig(const std::filesystem::path& settingsFile, const std::string& database) {
    std::string chosen;
    onGuiThread([&] { chosen = ShowLinkConfig(settingsFile, database); });
    return chosen;
}

void GuiLinkPrompt::inform(const std::string& text, const std::string& caption) {
    onGuiThread([&] { QMessageBox::information(nullptr, QString::fromStdString(caption), QString::fromStdString(text)); });
}

}  // namespace qz::server
