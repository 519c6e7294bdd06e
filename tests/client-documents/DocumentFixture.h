// A purchase-receipt-like document over two local datasets, with scripted services, prompts and
// document methods that record what the model sends.
#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <deque>
#include <map>
#include <memory>

#include "client/business/documents/DocumentModel.h"
#include "client/core/DocumentMethods.h"
#include "client/dataset/ClientDataSet.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

// Readable failures for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Google Test prints a value in an assertion failure through a PrintTo overload; this one joins a
// list with " | ", so a failed comparison shows each text rather than raw bytes.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace qz::client::testing {

// Answers prompts in order (then `otherwise`) and records them.
class ScriptedPrompts : public DocumentPrompts {
public:
    // Every prompt is recorded before it is answered. Scripted answers are used front first, and
    // once they run out every further prompt gets `otherwise`, so a test that scripts too few
    // answers carries on with Yes.
    PromptAnswer Ask(const Prompt& p) override {
        asked.push_back(p);
        if (answers.empty()) return otherwise;
        const PromptAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // Field names are kept in the order the model asks to focus them.
    void FocusField(const QString& field) override { focused << field; }
    // The texts of all prompts asked, in order, so a test can compare them with one QStringList.
    QStringList texts() const {
        QStringList out;
        for (const Prompt& p : asked) out << p.text;
        return out;
    }
    std::vector<Prompt> asked;
    std::deque<PromptAnswer> answers;
    PromptAnswer otherwise = PromptAnswer::Yes;
    QStringList focused;
};

// Goods, stock and lines of a small firm; LoadLines gives the stored lines of the header ID in
// the statement.
class FakeServices : public DocumentServices {
public:
    // A fixed server date keeps date-derived values steady; bill numbers drawn on it carry 202612.
    QDate ServerDate() override { return QDate(2026, 12, 5); }
    QString DrawBillNumber(const QString& prefix, const QDate& date) override {
        // The counter is raised before formatting and padded to four digits, so with prefix "CS"
        // the first call gives "CS2026120001" and the second "CS2026120002".
        return prefix + date.toString(QStringLiteral("yyyyMM")) + QStringLiteral("%1").arg(++counter, 4, 10, QChar(u'0'));
    }
    // The statement is recorded before anything else, so a failing load still appears in
    // loadedSql.
    void LoadLines(ClientDataSet& lines, const QString& sql) override {
        loadedSql << sql;
        // The throw comes before the dataset is created or emptied, so a failed load leaves the
        // lines as they were.
        if (failLoad) throw std::runtime_error("no such table");
        if (!lines.active()) lines.createDataSet();
        else lines.emptyDataSet();
        // The rows come as the server's would, whatever the dataset's read-only flag, and without
        // the values the client calculates (a packet carries none).
        const bool readOnly = std::exchange(lines.readOnly, false);
        // The calculation handler is detached while rows are filled, so no client-calculated value
        // is computed during the load. It is put back, with the read-only flag, after the cursor
        // is set.
        const auto calc = std::exchange(lines.events.onCalcFields, nullptr);
        // The ID is read from the "ZBID = n" text. "select * from CGSH where ZBID = 5" gives 5; a
        // statement without that text yields an empty capture, which converts to 0.
        const std::int64_t id = QRegularExpression(QStringLiteral("ZBID = (-?\\d+)")).match(sql).captured(1).toLongLong();
        // operator[] gives an empty row list for an ID with no stored lines, so such a load ends
        // with an empty dataset.
        for (const auto& row : storedLines[id]) {
            lines.append();
            for (const auto& [name, value] : row) lines.fieldByName(name).setValue(value);
            lines.post();
        }
        // Merging the change log makes the loaded rows count as stored, so a later change log
        // holds only what happens after the load.
        lines.mergeChangeLog();
        lines.first();
        lines.events.onCalcFields = calc;
        lines.readOnly = readOnly;
    }
    // The header the server "stored": what the test put there for the ID.
    std::vector<std::pair<QString, Value>> StoredHeader(const QString&, std::int64_t id) override {
        // An ID the test never stored answers an empty header.
        const auto it = storedHeaders.find(id);
        return it == storedHeaders.end() ? std::vector<std::pair<QString, Value>>{} : it->second;
    }
    // Every code looked up is recorded, including lookups made through a barcode or an ID, since
    // both end here.
    std::optional<GoodsRow> GoodsByCode(const QString& code, const QString&) override {
        codes << code;
        auto it = goods.find(code);
        return it == goods.end() ? std::nullopt : std::optional<GoodsRow>(it->second);
    }
    std::optional<GoodsRow> GoodsByBarcode(const QString& barcode, const QString& attrs) override {
        auto it = barcodes.find(barcode);
        // A known barcode is turned into its code and looked up by code. Barcode 690001 therefore
        // yields A001 and also records "A001" in codes.
        return it == barcodes.end() ? std::nullopt : GoodsByCode(it->second, attrs);
    }
    std::optional<GoodsRow> GoodsById(std::int64_t id, const QString& attrs) override {
        // This is a linear scan in code order, returning the first goods with that ID.
        for (const auto& [code, g] : goods)
            if (g.id == id) return GoodsByCode(code, attrs);
        return std::nullopt;
    }
    double StockQty(std::int64_t goodsId, const QDate&, std::int64_t warehouseId) override {
        stockAsked++;
        // A goods and warehouse pair that was never set reads as 0 stock.
        return stock[{goodsId, warehouseId}];
    }
    // Every goods, date and warehouse gets the same average price.
    double AveragePrice(std::int64_t, const QDate&, std::int64_t) override { return averagePrice; }
    std::int64_t MethodAccount(std::int64_t method) override {
        const auto it = methodAccounts.find(method);
        // A payment method without its own account answers 0.
        return it == methodAccounts.end() ? 0 : it->second;
    }

    int counter = 0;
    bool failLoad = false;
    QStringList loadedSql, codes;
    std::map<QString, GoodsRow> goods;
    std::map<QString, QString> barcodes;
    // Stock quantities keyed by (goods ID, warehouse ID).
    std::map<std::pair<std::int64_t, std::int64_t>, double> stock;
    int stockAsked = 0;
    double averagePrice = 0;
    std::map<std::int64_t, std::int64_t> methodAccounts;  // a payment method's own account
    // The stored lines for each header ID: each row is a list of field and value pairs that
    // LoadLines sets by field name.
    std::map<std::int64_t, std::vector<std::vector<std::pair<QString, Value>>>> storedLines;
    std::map<std::int64_t, std::vector<std::pair<QString, Value>>> storedHeaders;
};

// Records every call and answers the scripted result (ok by default).
class FakeMethods : public DocumentMethods {
public:
    DocumentResult saveDocument(const DocumentSaveRequest& r) override {
        // Each save request is kept whole for inspection. calls holds every call as text in order,
        // for example "audit CGSHZB 5 1" for an audit of ID 5 expecting level 1.
        saves.push_back(r);
        calls << QStringLiteral("save");
        return saveResult;
    }
    DocumentResult auditDocument(const QString& t, std::int64_t id, int expected) override {
        calls << QStringLiteral("audit %1 %2 %3").arg(t).arg(id).arg(expected);
        return auditResult;
    }
    DocumentResult unauditDocument(const QString& t, std::int64_t id, int expected) override {
        calls << QStringLiteral("unaudit %1 %2 %3").arg(t).arg(id).arg(expected);
        return unauditResult;
    }
    DocumentResult deleteDocument(const QString& t, std::int64_t id) override {
        calls << QStringLiteral("delete %1 %2").arg(t).arg(id);
        return deleteResult;
    }
    std::vector<DocumentSaveRequest> saves;
    QStringList calls;
    DocumentResult saveResult{true, {}, 2026120007, QStringLiteral("CS2026120007"), 0};
    DocumentResult auditResult{true, {}, 0, {}, 1};
    DocumentResult unauditResult{true, {}, 0, {}, 0};
    DocumentResult deleteResult{true, {}, 0, {}, 0};
};

// A receipt-like configuration: header table CGSHZB and line table CGSH, with the header's ID
// copied into the lines' ZBID.
inline DocumentConfig ReceiptLikeConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("CGSHZB");
    c.lineTable = QStringLiteral("CGSH");
    c.objectName = QStringLiteral("mnuCgsh");
    c.formName = QStringLiteral("frmPurIn");
    c.caption = QStringLiteral("采购入库单");
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID;DJBH,DJBH"));
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH;RQ;AGYSMC;CKID"));
    c.keyFields = {QStringLiteral("aBH")};
    c.posted = true;
    // FakeServices::LoadLines finds the ID by matching "ZBID = n", so this statement must keep
    // that exact form.
    c.lineSelect = QStringLiteral("select * from CGSH where ZBID = %1");
    return c;
}

class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // If no application can be made, the test stops before any widget or dataset is touched.
        ASSERT_TRUE(qz::testing::ensureApplication());
        auto& h = header;
        for (auto [name, kind, size] : std::initializer_list<std::tuple<const char*, FieldKind, int>>{
                 {"ID", FieldKind::Integer, 0},       {"DJBH", FieldKind::String, 20},   {"RQ", FieldKind::Date, 0},
                 {"uFlag", FieldKind::Integer, 0},    {"AuditName", FieldKind::String, 20}, {"CZY", FieldKind::String, 8},
                 {"CKID", FieldKind::Integer, 0},     {"GYSID", FieldKind::Integer, 0},  {"aGYSMC", FieldKind::String, 50},
                 {"NZK", FieldKind::Float, 0},        {"JE", FieldKind::Float, 0},       {"YFJE", FieldKind::Float, 0},
                 {"BZ", FieldKind::String, 40},       {"PriceLevel", FieldKind::String, 20}})
            h.addField(QString::fromLatin1(name), kind, size);
        // All header fields are added before the dataset is created; the lines follow the same
        // order below.
        h.createDataSet();
        for (auto [name, kind, size] : std::initializer_list<std::tuple<const char*, FieldKind, int>>{
                 {"RECID", FieldKind::String, 25}, {"ZBID", FieldKind::Integer, 0}, {"DJBH", FieldKind::String, 20},
                 {"RQ", FieldKind::Date, 0},       {"CKID", FieldKind::Integer, 0}, {"HH", FieldKind::Integer, 0},
                 {"HPID", FieldKind::Integer, 0},  {"aBH", FieldKind::String, 20},  {"aPM", FieldKind::String, 50},
                 {"aGG", FieldKind::String, 20},   {"aDW", FieldKind::String, 8},   {"SL", FieldKind::Float, 0},
                 {"DJ", FieldKind::Float, 0},      {"NZK", FieldKind::Float, 0},    {"CBDJ", FieldKind::Float, 0},
                 {"SRCNO", FieldKind::String, 20}, {"SRCSEQ", FieldKind::Integer, 0}, {"BZ", FieldKind::String, 50}})
            lines.addField(QString::fromLatin1(name), kind, size);
        // cJE is a client-calculated field. LoadLines detaches the calculation handler, so loaded
        // rows carry no value for it until the model calculates one.
        lines.addField(QStringLiteral("cJE"), FieldKind::Float, 0, FieldClass::InternalCalc);
        // As the server's packet marks it (RECID is NOT NULL): new lines must still post without
        // a key, which the server draws.
        lines.fieldByName(QStringLiteral("RECID")).required = true;
        // The first GoodsRow value is the goods ID: 11 for A001 and 12 for B002. GoodsById matches
        // on it, and storeDocument writes it into HPID.
        services.goods[QStringLiteral("A001")] = GoodsRow{11, "A001", "螺丝", "M6", "个", "五金", 2.5, 4.0, 3.8, 3.6, 5.0, 0, {}};
        services.goods[QStringLiteral("B002")] = GoodsRow{12, "B002", "垫圈", "M6", "个", "五金", 0.5, 1.0, 0.9, 0.8, 1.2, 1, {}};
        services.barcodes[QStringLiteral("690001")] = QStringLiteral("A001");
        context.rights = DocumentRights::All();
        context.userCode = QStringLiteral("SYS");
        context.userName = QStringLiteral("张三");
        context.auditLevels = 1;
        context.discountRate = 1;
        // The default stock ID 3 matches the CKID that storeDocument gives each stored header.
        context.defaultStockId = 3;
        context.localFolder = QString::fromStdString(folder.path().string());
    }

    // A model over the datasets, opened in the mode.
    DocumentModel& makeModel(OpenMode mode, DocumentTraits traits = {}, DocumentConfig config = ReceiptLikeConfig()) {
        // setContext, setMethods and setMode are all called before open(), so opening sees the
        // context, the recorded methods and the mode.
        model = std::make_unique<DocumentModel>(config, traits, header, lines, services, prompts);
        model->setContext(context);
        model->setMethods(&methods);
        model->setMode(mode);
        model->open();
        return *model;
    }

    // A saved header in the header dataset with its stored lines (goods, quantity, price).
    void storeDocument(std::int64_t id, int flag, const std::vector<std::tuple<QString, double, double>>& rows) {
        // Only the header goes into the dataset, and its change log is merged so it counts as
        // saved. The lines go into services.storedLines and reach the lines dataset only when the
        // model loads them with ZBID = id.
        header.append();
        header.fieldByName("ID").setValue(Value(id));
        // The bill number is "CS" followed by the ID, so ID 5 gets "CS5".
        header.fieldByName("DJBH").setValue(Value("CS" + std::to_string(id)));
        header.fieldByName("RQ").setAsDateTime(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        header.fieldByName("uFlag").setValue(Value(flag));
        header.fieldByName("CKID").setValue(Value(3));
        header.fieldByName("GYSID").setValue(Value(7));
        header.fieldByName("aGYSMC").setValue(Value("华东五金"));
        header.fieldByName("CZY").setValue(Value("李四"));
        // The auditor's name is set only for a nonzero flag, that is, an audited document.
        header.fieldByName("AuditName").setValue(Value(flag ? "王五" : ""));
        header.fieldByName("YFJE").setValue(Value(50.0));
        header.fieldByName("NZK").setValue(Value(1.0));
        header.post();
        header.mergeChangeLog();
        // Line numbers start at 1 for each document, so ID 5 gets RECIDs "R5_1", "R5_2" and so on.
        int hh = 0;
        for (const auto& [code, sl, dj] : rows) {
            // at() throws for a code that is not in services.goods, so rows may name only A001 or
            // B002.
            const GoodsRow& g = services.goods.at(code);
            services.storedLines[id].push_back({{"RECID", Value("R" + std::to_string(id) + "_" + std::to_string(++hh))},
                                                {"ZBID", Value(id)}, {"HH", Value(hh)}, {"HPID", Value(g.id)},
                                                {"aBH", Value(code.toStdString())}, {"aPM", Value(g.pm.toStdString())},
                                                {"SL", Value(sl)}, {"DJ", Value(dj)}, {"NZK", Value(1.0)},
                                                {"SRCNO", Value("CQ2026110001")}, {"SRCSEQ", Value(2)}});
        }
    }

    qz::testing::TempDir folder{"qzdoc"};
    ClientDataSet header{QStringLiteral("Cgshzb")};
    ClientDataSet lines{QStringLiteral("Cgsh")};
    FakeServices services;
    ScriptedPrompts prompts;
    FakeMethods methods;
    DocumentContext context;
    // Members are destroyed in reverse order, so the model goes first, before the datasets,
    // services, prompts and methods it was built with.
    std::unique_ptr<DocumentModel> model;
};

// The value of a field in a change-log row (unassigned when the row does not change it).
inline std::optional<Value> logValue(const wire::ChangeLog& log, std::size_t row, const char* field) {
    // Column names match without regard to case, so "abh" finds aBH.
    for (std::size_t c = 0; c < log.columns.size(); ++c)
        if (QString::fromStdString(log.columns[c].name).compare(QLatin1String(field), Qt::CaseInsensitive) == 0) {
            const auto& r = log.rows.at(row);
            // An assigned new value wins. Otherwise the old value is returned, and a column past
            // both vectors gives nothing. A row index out of range throws through at().
            if (c < r.newValues.size() && r.newValues[c]) return r.newValues[c];
            if (c < r.oldValues.size()) return r.oldValues[c];
            return std::nullopt;
        }
    return std::nullopt;
}

}  // namespace qz::client::testing
