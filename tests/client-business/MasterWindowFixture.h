// A master-data list window opened by its form key against a server in process, with the real
// delete check installed and its modal editor driven by queued steps.
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>

#include <deque>
#include <functional>

#include "client-core/DmServerFixture.h"
#include "client/core/ComFun.h"
#include "client/core/DeleteCheck.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client::testing {

// Typing into a line edit (key clicks carry ASCII only).
inline void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setText(text);
    emit edit->textEdited(text);
}

template <class List, class Edit>
class MasterWindow : public DmServer {
protected:
    virtual const char* formKey() const = 0;
    virtual QString emptyTable() const = 0;  // the table emptied before the window opens
    virtual void seed() {}                     // rows the window finds when it opens

    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        DmServer::SetUp();
        Data = data_.get();
        windowBaseHooks().checkDeleteAllowed = [](const QString& kind, const QString& id) {
            return qz::client::CheckDeleteAllowed(kind, id);
        };
        previous_ = SetModalRunner([this](QDialog& d) {
            d.show();
            QPointer<QDialog> alive(&d);
            if (!steps_.empty()) {
                auto step = std::move(steps_.front());
                steps_.pop_front();
                step(static_cast<Edit&>(d));
            }
            if (alive && d.isVisible()) d.done(QDialog::Rejected);
            return alive ? d.result() : int(QDialog::Rejected);
        });
        exec("delete from " + emptyTable());
        seed();
        window_ = static_cast<List*>(WindowRegistry::global().create(formKey()));
        ASSERT_NE(window_, nullptr);
        window_->RunCreate();
        window_->show();
        ASSERT_NE(window_->FDataSet, nullptr);
    }
    void TearDown() override {
        if (window_) window_->Close();
        qz::testing::flushDeletes();
        windowBaseHooks().checkDeleteAllowed = nullptr;
        SetModalRunner(std::move(previous_));
        Data = nullptr;
        DmServer::TearDown();
    }

    // The rows of a query, columns joined by ":" (Booleans as 1 and 0).
    QStringList rows(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        EXPECT_TRUE(OpenSQL(tmp, sql));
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

    QPointer<List> window_;
    std::deque<std::function<void(Edit&)>> steps_;
    ModalRunner previous_;
    qz::testing::MessageCapture messages_;
};

}  // namespace qz::client::testing
