// A server in process, the client's data module logged in as SYS, and a main window opened for a
// user of the account set (his rights loaded as the login loads them).
#pragma once

#include <QStringList>

#include <initializer_list>
#include <memory>

#include "client-shell/ClientHomeFixture.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/shell/Main.h"

namespace qz::testing {

class MainFormFixture : public ClientHomeFixture {
protected:
    void SetUp() override {
        ClientHomeFixture::SetUp();
        data_ = std::make_unique<client::TData>(home_);
        data_->cn.open();
        ASSERT_EQ(data_->cn.call("ConnectAct", {Value(0), Value(""), Value("001"), Value(""), Value("")}).result.asInteger(), 0);
        ASSERT_GT(data_->cn.call("Login", {Value("sys"), Value("")}).result.asInteger(), 0);
        global_ = std::make_unique<client::TGlobal>();
        client::Global = global_.get();
    }

    void TearDown() override {
        main_.reset();
        client::Global = nullptr;
        global_.reset();
        data_.reset();
        ClientHomeFixture::TearDown();
    }

    // The group 采购组 (ID 1) and its member zhang (user 2), holding the given function rights,
    // each as "FuncNodeNo|ObjectName|FuncItems".
    void addClerk(std::initializer_list<const char*> rights) {
        exec(data_->cn, "insert into AppUserGroup (ID, gName, bmid) values (1, '采购组', 1)");
        exec(data_->cn, "insert into AppUser (ID, uCode, uName, uPassword, gID, gName, YGID) "
                        "values (2, 'zhang', '张三', '', '(1)', '采购组', 1)");
        for (const char* right : rights) {
            const QStringList parts = QString::fromUtf8(right).split(u'|');
            exec(data_->cn, ("insert into Sys_GroupFuncRight values ('QZ', 1, '" + parts.value(0) + "', '" + parts.value(1) +
                             "', '" + parts.value(2) + "', '2024-01-31')")
                                .toStdString());
        }
    }

    // Loads the user's rights and creates the main window (FormCreate run).
    void openMain(std::int64_t userId) {
        client::ClientDataSet& tmp = data_->dataSet(QStringLiteral("Tmp"));
        ASSERT_TRUE(global_->Right.LoadUser(userId, tmp));
        global_->Right.LoadCompanyInfo(tmp);
        main_ = std::make_unique<client::TfrmMain>(*data_, *global_, home_);
        main_->RunCreate();
    }

    std::unique_ptr<client::TData> data_;
    std::unique_ptr<client::TGlobal> global_;
    std::unique_ptr<client::TfrmMain> main_;
};

}  // namespace qz::testing
