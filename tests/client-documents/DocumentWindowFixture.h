// A document window of the purchase and stock documents opened by its form key over the
// fixture's local datasets (with the header and line fields all of them use), scripted services,
// document methods, pickers and header look-ups.
#pragma once

#include "DocumentFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentLookups.h"
#include "client/business/documents/DocumentMethodsProvider.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"

namespace qz::client::testing {

// Hands the window a services object that forwards to the fixture's fake.
class ForwardingServices : public DocumentServices {
public:
    // Keeps only a reference to the fixture's fake, so the fake must outlive every copy the window
    // is handed; each override passes its arguments through unchanged and returns the fake's
    // answer.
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

// Window is the type open() casts the created form to; a form key whose window is not a Window
// leaves window null and fails the expectation in open().
template <class Window>
class DocumentWindowFixture : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // Closed first so the extra fields can be added; createDataSet then rebuilds the header
        // with them.
        header.close();
        for (const char* name : {"THLX", "SFKFSID", "ZHID", "YGID", "BMID"}) header.addField(QLatin1String(name), FieldKind::Integer);
        for (const char* name : {"aGYSBH", "aCKMC", "aTHLX", "PH", "YWY", "JSR", "JHDD"})
            header.addField(QLatin1String(name), FieldKind::String, 50);
        header.addField(QStringLiteral("ZT"), FieldKind::Boolean);
        header.createDataSet();
        lines.close();
        lines.addField(QStringLiteral("NSL"), FieldKind::Float);
        lines.addField(QStringLiteral("aSHSL"), FieldKind::Float);
        lines.addField(QStringLiteral("TypeName"), FieldKind::String, 20);
        // The payment methods and warehouses of the firm.
        for (ClientDataSet* list : {&paymentMethods, &warehouses}) {
            list->addField(QStringLiteral("ID"), FieldKind::Integer);
            list->addField(QStringLiteral("MC"), FieldKind::String, 20);
            list->createDataSet();
        }
        // Two payment methods, 4 and 5, appended and posted one by one.
        for (auto [id, name] : {std::pair{4, "现金"}, std::pair{5, "转账"}}) {
            paymentMethods.append();
            paymentMethods.fieldByName("ID").setValue(Value(id));
            paymentMethods.fieldByName("MC").setAsString(QString::fromUtf8(name));
            paymentMethods.post();
        }
        // Leaves the cursor on 现金 (ID 4), the first row.
        paymentMethods.first();
        services.methodAccounts = {{4, 1}};  // 现金 is paid from its own account; 转账 names none
        // Warehouses 3 and 8, the IDs a test can put into a header or line.
        for (auto [id, name] : {std::pair{3, "一号仓"}, std::pair{8, "二号仓"}}) {
            warehouses.append();
            warehouses.fieldByName("ID").setValue(Value(id));
            warehouses.fieldByName("MC").setAsString(QString::fromUtf8(name));
            warehouses.post();
        }
        // Saved before anything is replaced, so TearDown can restore the global environment and
        // lookups the fixture overwrites.
        savedEnvironment_ = documentEnvironment();
        savedLookups_ = documentLookups();
        DocumentEnvironment& env = documentEnvironment();
        // The checks run in order: the exact names Sfkfs and Ck first, then any name ending in zb
        // in either case goes to the header (CGSHZB gives header), Zh gives no dataset, and every
        // other name, such as CGSH, falls through to the lines.
        env.dataSet = [this](const QString& name) -> ClientDataSet* {
            if (name == "Sfkfs") return &paymentMethods;
            if (name == "Ck") return &warehouses;
            if (name.endsWith(QLatin1String("zb"), Qt::CaseInsensitive)) return &header;
            if (name == "Zh") return nullptr;
            return &lines;
        };
        // Records each object name asked for, in order, and answers every one with the same
        // context.
        env.context = [this](const QString& objectName) {
            contextsAsked << objectName;
            return context;
        };
        // No stored column settings for any table.
        env.tableColumns = [](const QString&) { return std::vector<TableColumnSetting>{}; };
        // Each call makes a new forwarder, but all of them share the one fake, so what it records
        // survives each time the window asks for services.
        env.services = [this] { return std::make_unique<ForwardingServices>(services); };
        // Records the picker key and returns pickResult as the test left it, which is empty unless
        // a test sets it.
        env.pick = [this](const QString& key, const PickRequest&) -> std::optional<PickResult> {
            picked << key;
            return pickResult;
        };
        DocumentLookups& lookups = documentLookups();
        // Linear search; with duplicate codes the first supplier listed wins.
        lookups.supplierByCode = [this](const QString& code) -> std::optional<PartyRow> {
            for (const PartyRow& s : suppliers)
                if (s.code == code) return s;
            return std::nullopt;
        };
        lookups.supplierById = [this](std::int64_t id) -> std::optional<PartyRow> {
            for (const PartyRow& s : suppliers)
                if (s.id == id) return s;
            return std::nullopt;
        };
        // Only E01 resolves unless a test adds to employees.
        lookups.employeeByCode = [this](const QString& code) -> std::optional<EmployeeRow> {
            auto it = employees.find(code);
            return it == employees.end() ? std::nullopt : std::optional<EmployeeRow>(it->second);
        };
        // Empty by default, so no employee counts as logged in.
        lookups.loggedInEmployee = [this] { return loggedIn; };
        // The provider hands out the fixture's methods object; the one it replaces is restored in
        // TearDown.
        previousProvider_ = SetDocumentMethodsProvider([this] { return &methods; });
        // Every recorded message box is answered Yes.
        messages.answer = MsgAnswer::Yes;
    }
    void TearDown() override {
        // The pointer is null if the window already deleted itself; otherwise it is closed and
        // deleted while the environment still points at the fixture's datasets.
        if (window) {
            window->Close();
            delete window.data();
        }
        // Deferred deletions run before the environment and lookups are put back.
        qz::testing::flushDeletes();
        documentEnvironment() = savedEnvironment_;
        documentLookups() = savedLookups_;
        SetDocumentMethodsProvider(previousProvider_);
    }

    // Creates the form by key, sets its open mode from the given string, then runs RunCreate
    // before showing it; processEvents lets the first layout and signals settle before the test
    // acts.
    Window& open(const char* formKey, const char* mode) {
        window = dynamic_cast<Window*>(WindowRegistry::global().create(QLatin1String(formKey)));
        EXPECT_NE(window, nullptr) << formKey;
        window->FOpenMode = QLatin1String(mode);
        window->RunCreate();
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // The window as it looks, for a look at the layout.
    void grab(const char* file) {
        // A fixed size so grabs compare; the file is written under /tmp.
        window->resize(1000, 600);
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("/tmp/") + QLatin1String(file)));
    }

    // A goods line typed into the current line of the shown document.
    void typeLine(const char* code, double quantity) {
        // Goes through the model's code entry, as if the code were typed, then sets SL and posts
        // the line.
        window->model()->goodsCodeEntered(QLatin1String(code));
        lines.fieldByName("SL").setValue(Value(quantity));
        lines.post();
    }

    // Text typed into a header edit (the binding writes it when the edit is left).
    static void typeInto(QLineEdit* edit, const QString& text) {
        // setText alone does not emit textEdited, so the signal is emitted by hand for the binding
        // to see a user edit.
        edit->setText(text);
        emit edit->textEdited(text);
    }

    // Guarded so it becomes null when the window is deleted elsewhere.
    QPointer<Window> window;
    ClientDataSet paymentMethods{QStringLiteral("Sfkfs")};
    ClientDataSet warehouses{QStringLiteral("Ck")};
    std::optional<PickResult> pickResult;
    QStringList picked, contextsAsked;
    // Codes G7 and G9 resolve to IDs 7 and 9.
    std::vector<PartyRow> suppliers{{7, QStringLiteral("G7"), QStringLiteral("华东五金")},
                                    {9, QStringLiteral("G9"), QStringLiteral("南方建材")}};
    std::map<QString, EmployeeRow> employees{{QStringLiteral("E01"), {21, QStringLiteral("赵六")}}};
    std::optional<EmployeeRow> loggedIn;
    qz::testing::MessageCapture messages;

private:
    DocumentEnvironment savedEnvironment_;
    DocumentLookups savedLookups_;
    DocumentMethodsProvider previousProvider_;
};

}  // namespace qz::client::testing
