// Document windows opened from the window registry over the client's data module, against a
// server in process: SYS's rights, a supplier, a customer, one goods, a warehouse, two accounts
// and a payment method; message boxes answered Yes and recorded.
#pragma once

#include <QApplication>
#include <QPointer>

#include <string>
#include <vector>

#include "client-core/DmServerFixture.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace qz::client::testing {

class DocumentWindowServer : public DmServer {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        DmServer::SetUp();
        Data = data_.get();
        saved_ = documentEnvironment();
        documentEnvironment().context = [this](const QString&) {
            DocumentContext c;
            c.rights = DocumentRights::All();
            c.userName = QStringLiteral("张三");
            c.defaultStockId = 1;
            c.localFolder = QString::fromStdString(folder.path().string());
            return c;
        };
        messages.answer = MsgAnswer::Yes;
        for (const char* sql : {"delete from GYS", "delete from KH", "delete from HP", "delete from CK", "delete from SFKFS",
                                "delete from ZH", "insert into GYS(ID,BH,MC) values (7,'G7','华东五金')",
                                "insert into KH(ID,BH,MC) values (9,'K9','客户九')",
                                "insert into HP(ID,BH,PM,HPHSFSID,ZT) values (1,'001','螺丝',1,0)",
                                "insert into CK(ID,MC) values (1,'一号仓')", "insert into SFKFS(ID,MC,ZHID) values (1,'现金',1)",
                                "insert into ZH(ID,MC) values (1,'现金柜')", "insert into ZH(ID,MC) values (2,'工行')"})
            run(sql);
    }
    void TearDown() override {
        for (auto& w : windows)
            if (w) {
                w->Close();
                delete w.data();
            }
        qz::testing::flushDeletes();
        documentEnvironment() = saved_;
        Data = nullptr;
        DmServer::TearDown();
    }

    void run(const std::string& sql) { exec(data_->cn, sql); }
    Value value(const std::string& sql) {
        auto p = open(data_->cn, "pTmp", sql);
        return p.rows.empty() ? Value() : p.rows[0][0];
    }
    // The window the registry makes for `key`, opened in `mode` and shown; closed at the end.
    template <class W>
    W& window(const char* key, const char* mode) {
        auto* w = static_cast<W*>(WindowRegistry::global().create(QLatin1String(key)));
        windows.emplace_back(w);
        if constexpr (requires { w->FOpenMode; }) w->FOpenMode = QLatin1String(mode);
        w->RunCreate();
        w->show();
        QApplication::processEvents();
        return *w;
    }

    qz::testing::TempDir folder{"qzdocwin"};
    qz::testing::MessageCapture messages;
    DocumentEnvironment saved_;
    std::vector<QPointer<TFrmRoot>> windows;
};

}  // namespace qz::client::testing
