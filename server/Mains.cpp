/*
 * Builds the server's main window: a vertical splitter with the log memo and a hidden second
 * panel, a bottom bar with a stay-on-top box and two buttons, and a tray icon with a close menu.
 * Log lines arrive on connection threads; the listener only queues showLog on the GUI thread, and
 * the atomic logPosted_ flag collapses a burst into one redraw. Closing the window emits closed().
 */
#include "server/Mains.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::server {

namespace {

// The height in pixels given to Panel2 each time SpeedButton2 shows it.
constexpr int kPanel2Height = 94;

QPlainTextEdit* makeMemo(const char* name, QWidget* parent) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

QToolButton* makeSpeedButton(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

TfrmMains::TfrmMains(CommandLog& log, std::unique_ptr<TrayShell> shell, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      log_(log) {
    setObjectName("frmMains");
    setWindowTitle(QStringLiteral("Main"));
    resize(600, 369);
    const QIcon programIcon = style()->standardIcon(QStyle::SP_ComputerIcon);
    setWindowIcon(programIcon);
    // The window starts minimized; the tray icon's double click brings it up.
    setWindowState(Qt::WindowMinimized);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setChildrenCollapsible(false);
    Memo1 = makeMemo("Memo1", Splitter1);
    Panel2 = new QFrame(Splitter1);
    Panel2->setObjectName("Panel2");
    auto* panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    Memo2 = makeMemo("Memo2", Panel2);
    panel2Layout->addWidget(Memo2);
    Panel2->hide();
    Splitter1->addWidget(Memo1);
    Splitter1->addWidget(Panel2);
    // Memo1 takes all extra height when the window grows; Panel2 keeps its size.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    root->addWidget(Splitter1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    auto* panel1Layout = new QHBoxLayout(Panel1);
    panel1Layout->setContentsMargins(2, 0, 2, 0);
    CheckBox1 = new QCheckBox(QStringLiteral("置顶"), Panel1);
    CheckBox1->setObjectName("CheckBox1");
    SpeedButton1 = makeSpeedButton("SpeedButton1", QStringLiteral("删除"), Panel1);
    SpeedButton2 = makeSpeedButton("SpeedButton2", QStringLiteral("其他消息"), Panel1);
    panel1Layout->addWidget(CheckBox1);
    panel1Layout->addWidget(SpeedButton1);
    panel1Layout->addWidget(SpeedButton2);
    panel1Layout->addStretch(1);
    root->addWidget(Panel1);

    PopIcon = new QMenu(this);
    PopIcon->setObjectName("PopIcon");
    menuClose = PopIcon->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭服务器"));
    menuClose->setObjectName("menuClose");

    tbiTest = new TantTaskbarIcon(this, std::move(shell));
    tbiTest->setObjectName("tbiTest");
    tbiTest->setIcon(programIcon);
    // The icon stays disabled until FormCreate enables and shows it at the end of construction.
    tbiTest->setEnabled(false);
    tbiTest->setHint(QStringLiteral("澜汀服务器"));
    tbiTest->setPopupMenu(PopIcon);
    tbiTest->loaded();

    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(menuClose, &QAction::triggered, this, [this] { menuCloseClick(); });
    tbiTest->OnDblClick = [this](TantTaskbarIcon*) { tbiTestDblClick(); };

    // The listener runs on connection threads under the log's lock: it only asks the GUI thread
    // to show the log, once until that has happened, so that the text is composed at most once
    // per turn of the event loop however many lines arrive.
    log_.setListener([this](const std::string&) {
        if (!logPosted_.exchange(true)) QMetaObject::invokeMethod(this, [this] { showLog(); }, Qt::QueuedConnection);
    });
    // Shows the text the log already holds, since the listener fires only on new lines.
    showLog();

    FormCreate();
}

// The listener is removed first so that a connection thread cannot post to a window being
// destroyed.
TfrmMains::~TfrmMains() { log_.setListener(nullptr); }

void TfrmMains::FormCreate() {
    tbiTest->setEnabled(true);
    try {
        // If setVisible throws EantTaskbarIcon, the error is logged and the window is shown,
        // because without a tray icon it is the only way in.
        tbiTest->setVisible(true);
    } catch (const EantTaskbarIcon& e) {
        // Without a notification area the window itself is the only way in.
        log_.note(e.what());
        show();
    }
}

void TfrmMains::showLog() {
    // The flag is cleared before the text is read, so a line that arrives during the read posts
    // one more refresh instead of being lost.
    logPosted_ = false;
    Memo1->setPlainText(QString::fromStdString(log_.text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TfrmMains::CheckBox1Click() {
    const bool shown = isVisible();
    // Changing a window flag hides a visible Qt window, so it is shown again only if it was
    // visible before.
    setWindowFlag(Qt::WindowStaysOnTopHint, CheckBox1->isChecked());
    if (shown) show();
}

void TfrmMains::SpeedButton1Click() {
    log_.clear();
    showLog();
}

void TfrmMains::SpeedButton2Click() {
    Panel2->setHidden(!Panel2->isHidden());
    if (!Panel2->isHidden())
        Splitter1->setSizes({std::max(0, Splitter1->height() - kPanel2Height - Splitter1->handleWidth()), kPanel2Height});
}

void TfrmMains::menuCloseClick() { close(); }

void TfrmMains::tbiTestDblClick() {
    showNormal();
    raise();
    activateWindow();
}

void TfrmMains::closeEvent(QCloseEvent* event) {
    // The close is accepted rather than hidden to the tray, and closed() lets the program end.
    event->accept();
    emit closed();
}

}  // namespace qz::server
