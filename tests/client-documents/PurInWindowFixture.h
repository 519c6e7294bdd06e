// The purchase receipt window over local datasets, scripted services and document methods: the
// window is created by its form key and shown as the list opens it.
#pragma once

#include "DocumentFixture.h"

#include <QApplication>
#include <QPointer>

#include "client/business/documents/Cgsh.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentMethodsProvider.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"

namespace qz::client::testing {

// Hands the window a services object that forwards to the fixture's fake.
class ForwardingServices : public DocumentServices {
public:
    // Holds a reference to the fixture's FakeServices, which must outlive it. Each call forwards
    // unchanged, so every services object the window obtains shares the fake's scripted state.
    explicit ForwardingServices(FakeServices& f) : f_(f) {}
    QDate ServerDate() override { return f_.ServerDate(); }
    QString DrawBillNumber(const QString& p, const QDate& d) override { return f_.DrawBillNumber(p, d); }
    void LoadLines(ClientDataSet& l, const QString& sql) override { f_.LoadLines(l, sql); }
    std::vector<std::pair<QString, Value>> StoredHeader(const QString& t, std::int64_t id) override { return f_.StoredHeader(t, id); }
    std::optional<GoodsRow> GoodsByCode(const QString& c, const QString& a) override { return f_.GoodsByCode(c, a); }
    std::optional<GoodsRow> GoodsByBarcode(const QString& b, const QString& a) override { return f_.GoodsByBarcode(b, a); }
    std::optional<GoodsRow> GoodsById(std::int64_t id, const QString& a) override { return f_.GoodsById(id, a); }
    double StockQty(std::int64_t g, const QDate& d, std::int64_t w) override { return f_.StockQty(g, d, w); }
    double AveragePrice(std::int64_t g, const QDate& d, std::int64_t w) override { return f_.AveragePrice(g, d, w); }
    std::int64_t MethodAccount(std::int64_t m) override { return f_.MethodAccount(m); }

private:
    FakeServices& f_;
};

class PurInWindowFixture : public DocumentFixture {
protected:
    // Adds the purchase receipt's extra header and line fields to the base fixture's datasets
    // before any window opens.
    void SetUp() override {
        DocumentFixture::SetUp();
        header.close();
        for (const char* name : {"FPLX", "CGLX", "SFKFSID", "ZHID", "YGID"}) header.addField(QLatin1String(name), FieldKind::Integer);
        for (const char* name : {"XFJE"}) header.addField(QLatin1String(name), FieldKind::Float);
        for (const char* name : {"aFPLX", "YWY", "JSR", "SHDH", "QGDH", "JSFS", "PH"})
            header.addField(QLatin1String(name), FieldKind::String, 50);
        header.close();
        // createDataSet rebuilds the closed header with the fields just added.
        header.createDataSet();
        lines.addField("NSL", FieldKind::Float);
        lines.addField("TypeName", FieldKind::String, 20);
        lines.addField("SHDH", FieldKind::String, 50);
        lines.addField("QGDH", FieldKind::String, 50);
        // A copy of the document environment is taken before it is changed; TearDown assigns it
        // back.
        saved_ = documentEnvironment();
        DocumentEnvironment& env = documentEnvironment();
        // The window's dataset lookup: Cgshzb and Cgsh resolve to the fixture's header and lines.
        // Any other name is looked up in moreDataSets, and names found in neither give nullptr.
        env.dataSet = [this](const QString& name) -> ClientDataSet* {
            if (name == "Cgshzb") return &header;
            if (name == "Cgsh") return &lines;
            const auto more = moreDataSets.find(name);
            return more != moreDataSets.end() ? more->second : nullptr;
        };
        // Every name gets the same context. Every table gets the same columns, so a test that sets
        // columns before open shapes the grid and the print layout.
        env.context = [this](const QString&) { return context; };
        env.tableColumns = [this](const QString&) { return columns; };
        env.services = [this] { return std::make_unique<ForwardingServices>(services); };
        // Records each picker key the window asks for and returns whatever the test placed in
        // pickResult.
        env.pick = [this](const QString& key, const PickRequest&) -> std::optional<PickResult> {
            picked << key;
            return pickResult;
        };
        // The document methods provider now returns the fixture's methods recorder. The previous
        // provider is kept and restored in TearDown.
        previousProvider_ = SetDocumentMethodsProvider([this] { return &methods; });
        messages.answer = MsgAnswer::Yes;
    }
    void TearDown() override {
        // The window is closed and deleted only if it still exists; the QPointer is null once it
        // is gone.
        if (window) {
            window->Close();
            delete window.data();
        }
        // Pending deletions run before the environment and the methods provider are restored.
        qz::testing::flushDeletes();
        documentEnvironment() = saved_;
        SetDocumentMethodsProvider(previousProvider_);
    }

    TfrmPurIn& open(const char* mode) {
        // static_cast relies on the registry creating a TfrmPurIn for this key. The mode is set
        // before RunCreate, which reads it.
        window = static_cast<TfrmPurIn*>(WindowRegistry::global().create("TfrmPurIn"));
        window->FOpenMode = QLatin1String(mode);
        window->RunCreate();
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // Screenshots are taken at a fixed 1000×620 into /tmp, and the test expects the save to
    // succeed.
    void grab(const char* file) {
        window->resize(1000, 620);
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("/tmp/") + QLatin1String(file)));
    }

    QPointer<TfrmPurIn> window;
    std::map<QString, ClientDataSet*> moreDataSets;  // other datasets of the data module by name
    // Column settings returned for every table; an empty list leaves the window's own columns.
    std::vector<TableColumnSetting> columns;
    std::optional<PickResult> pickResult;
    QStringList picked;
    qz::testing::MessageCapture messages;
    DocumentEnvironment saved_;
    DocumentMethodsProvider previousProvider_;
};

}  // namespace qz::client::testing
