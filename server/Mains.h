// TfrmMains: the server's main window. It stays hidden behind the tray icon and holds the command
// log, which the connection threads hand over to it; a double click on the icon brings it up.
#pragma once

#include <QWidget>

#include <atomic>
#include <memory>

#include "server/CommandLog.h"
#include "server/antTaskbarIcon.h"

class QAction;
class QCheckBox;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolButton;

namespace qz::server {

class TfrmMains : public QWidget {
    Q_OBJECT

public:
    // Without a shell the icon goes to Qt's system tray.
    explicit TfrmMains(CommandLog& log, std::unique_ptr<TrayShell> shell = nullptr, QWidget* parent = nullptr);
    ~TfrmMains() override;

    TantTaskbarIcon& taskbarIcon() { return *tbiTest; }

signals:
    // The window was closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void CheckBox1Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void menuCloseClick();
    void tbiTestDblClick();
    void showLog();

    CommandLog& log_;
    std::atomic<bool> logPosted_{false};

    QPlainTextEdit* Memo1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* Panel2 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QWidget* Panel1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QMenu* PopIcon = nullptr;
    QAction* menuClose = nullptr;
    TantTaskbarIcon* tbiTest = nullptr;
};

}  // namespace qz::server
