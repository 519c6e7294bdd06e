// The data module against a server in process, with modal windows driven by queued steps instead
// of waiting for a user, message boxes recorded, and helpers that read and write the account set.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QPixmap>
#include <QLineEdit>
#include <QPointer>

#include <deque>
#include <functional>

#include "client-core/DmServerFixture.h"
#include "client/core/ComFun.h"
#include "client/ui/WindowBaseHooks.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client::testing {

class PersonnelServer : public DmServer {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        DmServer::SetUp();
        Data = data_.get();
        previous_ = SetModalRunner([this](QDialog& d) {
            d.show();
            QPointer<QDialog> alive(&d);
            if (!steps_.empty()) {
                auto step = std::move(steps_.front());
                steps_.pop_front();
                step(d);
            }
            if (alive && d.isVisible()) d.done(QDialog::Rejected);
            return alive ? d.result() : int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        qz::testing::flushDeletes();
        SetModalRunner(std::move(previous_));
        Data = nullptr;
        DmServer::TearDown();
    }

    // The rows of a query, columns joined by ":".
    QStringList rows(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        EXPECT_TRUE(OpenSQL(tmp, sql)) << lastSqlError().toStdString();
        QStringList out;
        for (tmp.first(); !tmp.eof(); tmp.next()) {
            QStringList cols;
            for (int i = 0; i < tmp.fieldCount(); ++i) cols << tmp.field(i)->asString();
            out << cols.join(':');
        }
        return out;
    }
    void exec(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        ASSERT_TRUE(ExecSQLOnDataSet(sql, tmp)) << lastSqlError().toStdString();
    }
    // The values of one column of a dataset from its first row to its last.
    static QStringList column(ClientDataSet& ds, const char* field) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString();
        return out;
    }

    // Typing into a line edit (key clicks carry ASCII only).
    static void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
        emit edit->textEdited(text);
    }

    // Saves a picture of the window to $QZ_GRAB_DIR/<name>.png when that variable is set (to look
    // at the windows by eye); nothing otherwise.
    static void grab(QWidget& w, const QString& name) {
        const QString dir = qEnvironmentVariable("QZ_GRAB_DIR");
        if (dir.isEmpty()) return;
        QCoreApplication::processEvents();
        if (w.layout()) w.layout()->activate();
        w.grab().save(QDir(dir).filePath(name + ".png"));
    }

    // A step for the next modal window, typed as the window the test expects.
    template <class W>
    void next(std::function<void(W&)> step) {
        steps_.push_back([step = std::move(step)](QDialog& d) {
            auto* w = qobject_cast<W*>(&d);
            ASSERT_NE(w, nullptr) << "another window came up: " << d.metaObject()->className();
            step(*w);
        });
    }

    std::deque<std::function<void(QDialog&)>> steps_;
    ModalRunner previous_;
    qz::testing::MessageCapture messages_;
};

}  // namespace qz::client::testing
