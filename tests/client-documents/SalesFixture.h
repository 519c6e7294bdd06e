// The sales documents' windows over local datasets: the receipt fixture's header and lines with
// the sales fields, the warehouse, payment-method and account lists, scripted customer lookups,
// stock limits, sale prices and history windows, and the window opened by its form key.
#pragma once

#include <QApplication>
#include <QPointer>

#include "DocumentFixture.h"
#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentMethodsProvider.h"
#include "client/business/documents/SalesDocuments.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"

namespace qz::client::testing {

// Gives the window a services object that forwards to the fixture's fake.
class SalesForwardingServices : public DocumentServices {
public:
    // Holds only a reference to the fixture's fake, so the fixture must outlive every window made
    // from it.
    explicit SalesForwardingServices(FakeServices& f) : f_(f) {}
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

class SalesWindowFixture : public DocumentFixture {
protected:
    // The header is closed before fields are added and then rebuilt with createDataSet. This gives
    // the receipt fixture's header the sales fields that all three sales documents use.
    void SetUp() override {
        DocumentFixture::SetUp();
        header.close();
        for (const char* name : {"KHID", "YGID", "XSLX", "FPLX", "SFKFSID", "ZHID", "SKQX", "THLX"})
            header.addField(QLatin1String(name), FieldKind::Integer);
        for (const char* name : {"XSJE", "YSJE"}) header.addField(QLatin1String(name), FieldKind::Float);
        for (const char* name : {"aKHBH", "aKHMC", "YWY", "aXSLX", "aFPLX", "aSFKFSMC", "aZHMC", "aCKMC", "PH", "JHDD",
                                 "aTHLX", "JSR"})
            header.addField(QLatin1String(name), FieldKind::String, 50);
        header.addField(QStringLiteral("JHRQ"), FieldKind::Date);
        header.addField(QStringLiteral("ZT"), FieldKind::Boolean);
        header.createDataSet();
        for (const char* name : {"NSL", "aYTSL", "aMTSL"}) lines.addField(QLatin1String(name), FieldKind::Float);
        lines.addField(QStringLiteral("HPHSFSID"), FieldKind::Integer);
        // cCBJE and cLRJE are internal calculated fields. The window fills them from price, cost
        // and quantity, and they are not stored.
        lines.addField(QStringLiteral("cCBJE"), FieldKind::Float, 0, FieldClass::InternalCalc);
        lines.addField(QStringLiteral("cLRJE"), FieldKind::Float, 0, FieldClass::InternalCalc);

        makeList(ck, {"ID", "MC"}, {{Value(3), Value("成品仓")}, {Value(4), Value("门市仓")}});
        // ZHID is added before makeList because makeList calls createDataSet, which fixes the
        // fields.
        sfkfs.addField(QStringLiteral("ZHID"), FieldKind::Integer);
        makeList(sfkfs, {"ID", "MC"}, {{Value(1), Value("现金")}, {Value(2), Value("转账")}, {Value(5), Value("支票")}});
        // Methods 1 and 2 get accounts 1 and 2. Method 5 is left with none, which is what the "no
        // account" case relies on.
        setListNumber(sfkfs, 1, "ZHID", 1);
        setListNumber(sfkfs, 2, "ZHID", 2);  // 支票 has no account of its own
        // The fake's methodAccounts mirrors the same mapping for lookups that go through the
        // services rather than the list.
        services.methodAccounts = {{1, 1}, {2, 2}};  // as the server reads SFKFS
        makeList(zh, {"ID", "MC"}, {{Value(1), Value("现金账户")}, {Value(2), Value("工商银行")}});

        // The global environment and lookups are saved here so that TearDown can put them back.
        // Later tests then see none of this fixture's hooks.
        savedEnvironment_ = documentEnvironment();
        savedLookups_ = salesLookups();
        DocumentEnvironment& env = documentEnvironment();
        // The order, delivery and return headers all resolve to the one header dataset, and their
        // lines to the one lines dataset. Any other name yields nullptr.
        env.dataSet = [this](const QString& name) -> ClientDataSet* {
            for (const char* h : {"Xskdzb", "Xsthzb", "Xsddzb"})
                if (name == QLatin1String(h)) return &header;
            for (const char* l : {"Xskd", "Xsth", "Xsdd"})
                if (name == QLatin1String(l)) return &lines;
            if (name == "Ck") return &ck;
            if (name == "Sfkfs") return &sfkfs;
            if (name == "Zh") return &zh;
            return nullptr;
        };
        // Returns a copy of the fixture's context at each call, so settings such as
        // negativeStockCheck must be made before the window reads them.
        env.context = [this](const QString&) { return context; };
        env.tableColumns = [](const QString&) { return std::vector<TableColumnSetting>{}; };
        // Each request makes a new forwarder. The window owns that forwarder, while the fake stays
        // with the fixture.
        env.services = [this] { return std::make_unique<SalesForwardingServices>(services); };
        // Records every pick request, then returns pickResult. An empty result acts as a cancelled
        // picker.
        env.pick = [this](const QString& key, const PickRequest& request) -> std::optional<PickResult> {
            picked << key;
            pickRequests.push_back(request);
            return pickResult;
        };
        SalesLookups& s = salesLookups();
        // Searches the customers vector in turn and returns nullopt for an unknown ID or code.
        s.customerById = [this](std::int64_t id) -> std::optional<CustomerRow> {
            for (const CustomerRow& c : customers)
                if (c.id == id) return c;
            return std::nullopt;
        };
        s.customerByCode = [this](const QString& code) -> std::optional<CustomerRow> {
            for (const CustomerRow& c : customers)
                if (c.bh == code) return c;
            return std::nullopt;
        };
        // operator[] inserts 0 for goods that were never set, so an unset limit reads as 0, which
        // the stock-limit test expects to give no warning.
        s.stockLimit = [this](std::int64_t goods) { return stockLimits[goods]; };
        s.stockTotal = [this](std::int64_t goods) { return stockTotals[goods]; };
        // Each query is logged as a (goods, customer) pair. A pair that was never priced returns
        // 0.
        s.salePrice = [this](std::int64_t goods, std::int64_t customer) {
            salePriceAsked.emplace_back(goods, customer);
            return salePrices[{goods, customer}];
        };
        // Caption and statement are joined with '|' so tests can check both in one string.
        s.showHistory = [this](QWidget*, const QString& caption, const QString& sql) { histories << caption + u'|' + sql; };
        s.showCustomerCard = [this](std::int64_t id) { cards.push_back(id); };
        // Swaps in a provider that returns the fixture's scripted methods. The previous provider
        // is restored in TearDown.
        previousProvider_ = SetDocumentMethodsProvider([this] { return &methods; });
        // Questions are answered Yes by default, so saves continue unless a test sets No.
        messages.answer = MsgAnswer::Yes;
    }
    void TearDown() override {
        // The QPointer is null if the window was already destroyed, and then there is nothing to
        // close.
        if (window) {
            window->Close();
            delete window.data();
        }
        // Pending deferred deletes run before the globals are restored, so objects destroyed late
        // never see the restored environment.
        qz::testing::flushDeletes();
        documentEnvironment() = savedEnvironment_;
        salesLookups() = savedLookups_;
        SetDocumentMethodsProvider(previousProvider_);
    }

    template <class W>
    W& openWindow(const char* formKey, const char* mode) {
        window = qobject_cast<TfrmComDj*>(WindowRegistry::global().create(QLatin1String(formKey)));
        EXPECT_TRUE(window) << formKey << " is registered";
        // The mode must be set before RunCreate, which reads it.
        window->FOpenMode = QLatin1String(mode);
        window->RunCreate();
        window->show();
        QApplication::processEvents();
        // Assumes the class registered under formKey is W.
        return *static_cast<W*>(window.data());
    }

    void grab(const char* file) {
        // The fixed size makes the screenshot saved under /tmp the same on every run.
        window->resize(1000, 620);
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("/tmp/") + QLatin1String(file)));
    }

    // A goods line entered in the current line of the open window.
    void enterLine(const char* code, double quantity) {
        // The model fills the current line from the goods code. The quantity is set afterwards, so
        // the checks that depend on it run when the line is posted.
        window->model()->goodsCodeEntered(QLatin1String(code));
        lines.fieldByName("SL").setValue(Value(quantity));
        lines.post();
    }

    // The first field is always an Integer ID and the second a 30-character string. Row values are
    // assigned by position, and mergeChangeLog makes the rows look loaded rather than inserted.
    static void makeList(ClientDataSet& list, const std::vector<const char*>& fields, const std::vector<std::vector<Value>>& rows) {
        list.addField(QLatin1String(fields[0]), FieldKind::Integer);
        list.addField(QLatin1String(fields[1]), FieldKind::String, 30);
        list.createDataSet();
        for (const auto& row : rows) {
            list.append();
            for (std::size_t i = 0; i < row.size(); ++i) list.fieldByName(QLatin1String(fields[i])).setValue(row[i]);
            list.post();
        }
        list.mergeChangeLog();
        list.first();
    }
    static void setListNumber(ClientDataSet& list, std::int64_t id, const char* field, std::int64_t value) {
        // If the ID is missing, the ASSERT ends this helper, but the test goes on.
        ASSERT_TRUE(list.locate(QStringLiteral("ID"), {Value(id)}));
        list.edit();
        list.fieldByName(QLatin1String(field)).setValue(Value(value));
        list.post();
        list.mergeChangeLog();
        list.first();
    }

    // These names match the ones the dataSet hook answers with: "Ck", "Sfkfs" and "Zh".
    ClientDataSet ck{QStringLiteral("Ck")}, sfkfs{QStringLiteral("Sfkfs")}, zh{QStringLiteral("Zh")};
    QPointer<TfrmComDj> window;
    std::optional<PickResult> pickResult;
    QStringList picked;
    std::vector<PickRequest> pickRequests;
    // Customer 9 has the price level 会员价, and customer 10 has none.
    std::vector<CustomerRow> customers{{9, QStringLiteral("K9"), QStringLiteral("华南商贸"), QStringLiteral("会员价")},
                                       {10, QStringLiteral("K10"), QStringLiteral("零售散客"), QString()}};
    std::map<std::int64_t, double> stockLimits, stockTotals;
    std::map<std::pair<std::int64_t, std::int64_t>, double> salePrices;
    std::vector<std::pair<std::int64_t, std::int64_t>> salePriceAsked;
    QStringList histories;
    std::vector<std::int64_t> cards;
    qz::testing::BasicMessageCapture<MessageBoxRequest> messages;
    DocumentEnvironment savedEnvironment_;
    SalesLookups savedLookups_;
    DocumentMethodsProvider previousProvider_;

    // Collects only the texts of the shown messages, in the order they were shown.
    QStringList shownTexts() const {
        QStringList out;
        for (const MessageBoxRequest& r : messages.shown) out << r.text;
        return out;
    }
};

}  // namespace qz::client::testing
