// A server in process and the client's data module logged in as SYS, with the program's document
// environment (Data's datasets, the rights of SYS, the server's document methods), as the running
// client has them after the login. Message boxes are recorded and modal windows run through a
// test's runner.
#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "client-shell/ClientHomeFixture.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentMethodsProvider.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/WindowBaseHooks.h"
#include "support/MessageCapture.h"

namespace qz::client::testing {

class DocumentServerFixture : public qz::testing::ClientHomeFixture {
protected:
    void SetUp() override {
        ClientHomeFixture::SetUp();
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
        savedEnvironment_ = documentEnvironment();
        documentEnvironment() = ProgramDocumentEnvironment();
        previousMethods_ = SetDocumentMethodsProvider(nullptr);  // the server's, over Data's connection
        previousRunner_ = SetModalRunner([this](QDialog& dialog) {
            shownModally.push_back(&dialog);
            return modalStep ? modalStep(dialog) : 0;
        });
    }

    void TearDown() override {
        SetModalRunner(std::move(previousRunner_));
        SetDocumentMethodsProvider(std::move(previousMethods_));
        documentEnvironment() = savedEnvironment_;
        Global = nullptr;
        global_.reset();
        Data = nullptr;
        data_.reset();
        ClientHomeFixture::TearDown();
    }

    // A statement on the account set, as SYS.
    void run(const std::string& sql) { exec(data_->cn, sql); }
    // The rows of a query through the scratch provider.
    wire::DataPacket rows(const std::string& sql) { return open(data_->cn, "pTmp", sql); }

    std::unique_ptr<TData> data_;
    std::unique_ptr<TGlobal> global_;
    qz::testing::MessageCapture messages;
    // Every window shown modally, in order, and what runs while it is "shown" (none: closed at once).
    std::vector<QDialog*> shownModally;
    std::function<int(QDialog&)> modalStep;

private:
    DocumentEnvironment savedEnvironment_;
    DocumentMethodsProvider previousMethods_;
    ModalRunner previousRunner_;
};

}  // namespace qz::client::testing
