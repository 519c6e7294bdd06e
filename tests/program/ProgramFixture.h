// The client as qzclient assembles it after a login, over a server in process: the data module
// logged in as SYS, the rights loaded, and the main window opened by the program's own routine
// (its windows, hooks, navigation page and reminder). Message boxes are recorded; a window shown
// modally is shown, handed to `modalStep` (none: closed at once) and its title recorded. A dialog
// that runs its own loop is closed by a timer, its title recorded too.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "client-shell/ClientHomeFixture.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/shell/Main.h"
#include "client/shell/NetCardInfo.h"
#include "client/shell/StartUp.h"
#include "client/ui/ProgramLook.h"
#include "client/ui/QtTranslations.h"
#include "client/ui/WindowBaseHooks.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client::testing {

// A title a user reads: it holds Chinese.
inline bool chineseTitle(const QString& title) {
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return title.contains(han);
}

class ProgramFixture : public qz::testing::ClientHomeFixture {
protected:
    void SetUp() override {
        ClientHomeFixture::SetUp();
        ui::InstallQtTranslations(*QApplication::instance());  // as qzclient does: Qt's own dialogs in Chinese
        ui::InstallProgramLook();
        data_ = std::make_unique<TData>(home_);
        Data = data_.get();
        data_->cn.open();
        ASSERT_EQ(data_->cn.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
        ASSERT_GT(data_->cn.call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        global_ = std::make_unique<TGlobal>();
        Global = global_.get();
        ClientDataSet& tmp = data_->dataSet(QStringLiteral("Tmp"));
        ASSERT_TRUE(global_->Right.LoadUser(1, tmp));
        global_->Right.LoadCompanyInfo(tmp);
        context_ = std::make_unique<TNetCardInfo>(home_);
        context_->CurAccountNo = QStringLiteral("001");
        context_->CurAccountName = QStringLiteral("测试帐套");

        previousRunner_ = SetModalRunner([this](QDialog& d) {
            modalTitles << d.windowTitle();
            inRunner_ << &d;
            d.show();
            QApplication::processEvents();
            const QPointer<QDialog> alive(&d);  // a window that frees itself on closing may be gone
            int result = QDialog::Rejected;
            if (modalStep) result = modalStep(d);
            if (alive && alive->isVisible()) alive->hide();
            inRunner_.removeAll(&d);
            return result;
        });
        // A dialog that runs exec() of its own: closed as soon as it is up.
        watchdog_.setInterval(20);
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == lastClosed_ || inRunner_.contains(modal)) return;
            lastClosed_ = modal;
            modalTitles << modal->windowTitle();
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            else modal->hide();
        });
        watchdog_.start();

        main_ = qobject_cast<TfrmMain*>(OpenMainWindow(*context_));
        ASSERT_NE(main_, nullptr);
        QApplication::processEvents();
    }

    void TearDown() override {
        watchdog_.stop();
        if (main_) {
            closeChildren();
            main_->SetTerminate([] {});
            delete main_.data();
        }
        qz::testing::flushDeletes();
        SetModalRunner(std::move(previousRunner_));
        Global = nullptr;
        global_.reset();
        Data = nullptr;
        data_.reset();
        ClientHomeFixture::TearDown();
    }

    // Closes the MDI children (the navigation page too) without asking them.
    void closeChildren(bool keepNavigation = false) {
        for (QMdiSubWindow* frame : main_->MdiArea()->subWindowList()) {
            if (keepNavigation && frame->widget() && frame->widget()->objectName() == QLatin1String("frmMDIClient")) continue;
            frame->widget()->hide();
            delete frame->widget();
            delete frame;
        }
        qz::testing::flushDeletes();
    }

    void run(const std::string& sql) { exec(data_->cn, sql); }
    wire::DataPacket rows(const std::string& sql) { return open(data_->cn, "pTmp", sql); }
    double scalar(const std::string& sql) {
        const wire::DataPacket p = rows(sql);
        return p.rows.empty() ? -1 : p.rows[0][0].asFloat();
    }

    std::unique_ptr<TData> data_;
    std::unique_ptr<TGlobal> global_;
    std::unique_ptr<TNetCardInfo> context_;
    QPointer<TfrmMain> main_;
    qz::testing::MessageCapture messages;
    QStringList modalTitles;
    std::function<int(QDialog&)> modalStep;

private:
    ModalRunner previousRunner_;
    QTimer watchdog_;
    QPointer<QWidget> lastClosed_;
    QList<QWidget*> inRunner_;  // shown by the runner: the step closes them
};

}  // namespace qz::client::testing
