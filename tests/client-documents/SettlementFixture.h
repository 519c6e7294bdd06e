// A purchase payment or sales receipt over local datasets, with a scripted source of receipts,
// parties and balances, scripted prompts and the recording document methods.
#pragma once

#include "DocumentFixture.h"

#include "client/business/documents/SettlementBill.h"

namespace qz::client::testing {

class FakeSettlementSource : public SettlementSource {
public:
    // Stored lines for the payment win whenever that list is non-empty, whatever the party;
    // otherwise the party's open receipts are returned. Because `open[partyId]` uses `operator[]`,
    // an unscripted party gets an empty list, so the bill shows no lines. Each call is logged in
    // `asked`.
    std::vector<SettlementItem> Items(const SettlementKind&, std::int64_t paymentId, std::int64_t partyId) override {
        asked << QStringLiteral("items %1 %2").arg(paymentId).arg(partyId);
        if (auto it = stored.find(paymentId); it != stored.end() && !it->second.empty()) return it->second;
        return open[partyId];
    }
    // Only the open lists are searched, across every party, and the first matching id wins. A
    // stored line's receipt that is not also open, or an id such as 999, yields nullopt.
    std::optional<SettlementItem> Item(const SettlementKind&, std::int64_t targetId) override {
        for (const auto& [party, items] : open)
            for (const SettlementItem& i : items)
                if (i.id == targetId) return i;
        return std::nullopt;
    }
    // Unscripted parties read 0 through `operator[]`; the third argument is ignored.
    double Balance(const SettlementKind&, std::int64_t partyId, std::int64_t) override { return balance[partyId]; }
    // The search is linear and the first match wins. A pushed party whose id already exists is
    // still found by its own code, but `PartyById` returns the earlier entry.
    std::optional<Party> PartyByCode(const SettlementKind&, const QString& code) override {
        for (const Party& p : parties)
            if (p.code == code) return p;
        return std::nullopt;
    }
    std::optional<Party> PartyById(const SettlementKind&, std::int64_t id) override {
        for (const Party& p : parties)
            if (p.id == id) return p;
        return std::nullopt;
    }

    // `open` is keyed by party id; `stored` is keyed by payment id.
    std::map<std::int64_t, std::vector<SettlementItem>> open, stored;
    std::map<std::int64_t, double> balance;
    std::vector<Party> parties{{7, QStringLiteral("G7"), QStringLiteral("华东五金")}, {8, QStringLiteral("G8"), QStringLiteral("南方建材")}};
    QStringList asked;
};

// Builds one header and one lines dataset whose fields cover both the supplier and the customer
// variant, so either settlement kind can be opened over them.
class SettlementFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        using K = FieldKind;
        // Both `GYSID`/`aGYSBH`/`aGYSMC` and `KHID`/`aKHBH`/`aKHMC` are present, so the kind's
        // party fields always resolve on this one header.
        for (auto [name, kind, size] : std::initializer_list<std::tuple<const char*, K, int>>{
                 {"ID", K::Integer, 0},      {"DJBH", K::String, 12},    {"RQ", K::Date, 0},        {"uFlag", K::Integer, 0},
                 {"AuditName", K::String, 50}, {"CZY", K::String, 8},    {"GYSID", K::Integer, 0},  {"KHID", K::Integer, 0},
                 {"FKLX", K::Integer, 0},    {"aFKLX", K::String, 255},  {"SFKFSID", K::SmallInt, 0}, {"ZHID", K::SmallInt, 0},
                 {"PH", K::String, 20},      {"SYJY", K::Boolean, 0},    {"JE", K::Float, 0},       {"JEA", K::Float, 0},
                 {"YFJE", K::Float, 0},      {"FKJE", K::Float, 0},      {"BZ", K::String, 40},     {"aGYSBH", K::String, 12},
                 {"aGYSMC", K::String, 50},  {"aKHBH", K::String, 12},   {"aKHMC", K::String, 50}})
            header.addField(QString::fromLatin1(name), kind, size);
        header.createDataSet();
        for (auto [name, kind, size] : std::initializer_list<std::tuple<const char*, K, int>>{
                 {"RECID", K::String, 25}, {"ZBID", K::Integer, 0}, {"HH", K::Integer, 0},   {"RQ", K::DateTime, 0},
                 {"DDID", K::Integer, 0},  {"JE", K::Float, 0},     {"aDDBH", K::String, 12}, {"aDDRQ", K::DateTime, 0},
                 {"aSKQX", K::DateTime, 0}, {"aDDJE", K::Float, 0}, {"aYFJE", K::Float, 0},   {"aMFJE", K::Float, 0},
                 {"aYSJE", K::Float, 0},   {"aMSJE", K::Float, 0}})
            lines.addField(QString::fromLatin1(name), kind, size);
        // These are internal-calc fields, so they are derived on the client rather than fed by the
        // source. For example, `aWFJE` reads 60 once 40 of a 100 receipt is settled elsewhere.
        lines.addField(QStringLiteral("aWFJE"), K::Float, 0, FieldClass::InternalCalc);
        lines.addField(QStringLiteral("aWSJE"), K::Float, 0, FieldClass::InternalCalc);
        lines.fieldByName(QStringLiteral("RECID")).required = true;
        context.rights = DocumentRights::All();
        context.userName = QStringLiteral("张三");
        context.localFolder = QString::fromStdString(folder.path().string());
        // Pairs with `defaultMethod` below, which returns method 3, so a new payment starts with
        // `SFKFSID` 3.
        services.methodAccounts = {{3, 1}};  // the default method pays from account 1
    }

    // The order matters: the bill must exist before the model takes its pointer, the bill is
    // attached back to the model, and context, methods and mode are all set before `open()` reads
    // them. Calling it again replaces both objects.
    SettlementBill& open(const SettlementKind& kind, OpenMode mode = OpenMode::New) {
        bill = std::make_unique<SettlementBill>(kind, source);
        bill->defaultMethod = [] { return std::int64_t(3); };
        model = std::make_unique<DocumentModel>(kind.config, SettlementTraits(), header, lines, services, prompts, bill.get());
        bill->attach(model.get());
        model->setContext(context);
        model->setMethods(&methods);
        model->setMode(mode);
        model->open();
        return *bill;
    }

    // Types the party's code and the amount into the new payment.
    void enter(const QString& code, double amount) {
        // The header is left in edit and never posted. Setting the kind's party code field is what
        // looks the party up and reloads the lines.
        header.edit();
        header.fieldByName(bill->kind().partyCodeField).setAsString(code);
        header.fieldByName(QStringLiteral("JE")).setAsFloat(amount);
    }

    // Walks every line and then leaves the cursor on the first line, so callers lose their current
    // record.
    std::vector<double> column(const char* field) {
        std::vector<double> out;
        for (lines.first(); !lines.eof(); lines.next()) out.push_back(lines.fieldByName(QLatin1String(field)).asFloat());
        lines.first();
        return out;
    }

    qz::testing::TempDir folder{"qzpay"};
    // These names match the window environment's lookup, which maps names ending in "zb" and
    // "Cgfk" to these datasets.
    ClientDataSet header{QStringLiteral("Cgfkzb")};
    ClientDataSet lines{QStringLiteral("Cgfk")};
    FakeServices services;
    ScriptedPrompts prompts;
    FakeMethods methods;
    FakeSettlementSource source;
    DocumentContext context;
    std::unique_ptr<SettlementBill> bill;
    std::unique_ptr<DocumentModel> model;
};

// The day is `id % 28 + 1`, so the date is always valid. For example, id 101 gives 101 % 28 = 17,
// which is 18 November 2026. `applied` defaults to 0 for open receipts.
inline SettlementItem item(std::int64_t id, const char* number, double total, double settled, double applied = 0) {
    return SettlementItem{id, QString::fromLatin1(number), QDate(2026, 11, int(id % 28) + 1), total, settled, applied};
}

}  // namespace qz::client::testing
