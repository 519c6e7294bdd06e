// The stock documents over local datasets: warehouses, change types, goods and stock of a small
// firm, scripted services and prompts, document methods that record what they are sent, and the
// program's environment pointed at all of it so that the windows can be opened as the lists open
// them.
#pragma once

#include <QApplication>
#include <QPointer>

#include <functional>
#include <map>

#include "DocumentFixture.h"
#include "client/business/documents/ComDczb.h"
#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentMethodsProvider.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"

namespace qz::client::testing {

using FieldSpec = std::tuple<const char*, FieldKind, int>;

// Adds each (name, kind, size) spec in the order given; sizes of 0 are used for the numeric, date
// and boolean fields.
inline void addFields(ClientDataSet& ds, std::initializer_list<FieldSpec> fields) {
    for (const auto& [name, kind, size] : fields) ds.addField(QString::fromLatin1(name), kind, size);
}

// The window's services, forwarding to the fixture's fake (the window owns its services).
class ForwardingStockServices : public DocumentServices {
public:
    // Keeps a reference to the fixture's fake and forwards every call to it, so stock reads made
    // through a window's services are counted in the same fake the tests inspect; the fake is a
    // fixture member and outlives each forwarder.
    explicit ForwardingStockServices(FakeServices& f) : f_(f) {}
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

// SetUp fills the warehouse and change-type datasets, the goods, the user's context and the global
// environment; a subclass then calls makeDataSets before makeModel, openWindow or openList, and
// TearDown puts the previous environment and methods provider back.
class StockDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The windows need a running application; an ASSERT here ends the test before any widget
        // is made.
        ASSERT_TRUE(qz::testing::ensureApplication());
        addFields(ck, {{"ID", FieldKind::Integer, 0}, {"MC", FieldKind::String, 16}});
        ck.createDataSet();
        // Warehouse IDs 1 to 3 with their names; tests check a warehouse's name after setting its
        // ID, e.g. CKID 2 gives 二号仓.
        for (auto [id, name] : {std::pair{1, "一号仓"}, std::pair{2, "二号仓"}, std::pair{3, "门市仓"}}) {
            ck.append();
            ck.fieldByName("ID").setValue(Value(id));
            ck.fieldByName("MC").setValue(Value(name));
            ck.post();
        }
        // Merging the change log makes the appended rows the dataset's base data rather than
        // pending inserts.
        ck.mergeChangeLog();
        addFields(types, {{"ID", FieldKind::Integer, 0}, {"MC", FieldKind::String, 20}, {"RKL", FieldKind::Boolean, 0},
                          {"THBZ", FieldKind::Boolean, 0}});
        types.createDataSet();
        // RKL marks the inbound type: true for the first row, false for the second.
        for (auto [id, name, inbound] : {std::tuple{1, "盘盈入库", true}, std::tuple{2, "报损出库", false}}) {
            types.append();
            types.fieldByName("ID").setValue(Value(id));
            types.fieldByName("MC").setValue(Value(name));
            types.fieldByName("RKL").setValue(Value(inbound));
            types.post();
        }
        types.mergeChangeLog();
        // Goods 11 and 12 are the IDs that the subclasses' stock map uses as keys, paired with a
        // warehouse ID.
        services.goods[QStringLiteral("A001")] = GoodsRow{11, "A001", "螺丝", "M6", "个", "五金", 2.5, 4.0, 3.8, 3.6, 5.0, 0, {}};
        services.goods[QStringLiteral("B002")] = GoodsRow{12, "B002", "垫圈", "M6", "个", "五金", 0.5, 1.0, 0.9, 0.8, 1.2, 1, {}};
        context.rights = DocumentRights::All();
        context.userCode = QStringLiteral("SYS");
        context.userName = QStringLiteral("张三");
        context.auditLevels = 1;
        // New documents start in warehouse 1, the warehouse the count test expects in the header.
        context.defaultStockId = 1;
        context.localFolder = QString::fromStdString(folder.path().string());

        // The environment is copied before its members are overwritten, so that TearDown can
        // restore it and no later test calls lambdas that capture a destroyed fixture.
        saved_ = documentEnvironment();
        DocumentEnvironment& env = documentEnvironment();
        // Names the data module uses resolve to the fixture's datasets; any other name gives
        // nullptr.
        env.dataSet = [this](const QString& name) -> ClientDataSet* {
            if (name == QLatin1String("Ck")) return &ck;
            if (name == QLatin1String("Qtkcbdlx")) return &types;
            if (name == headerName) return &header;
            if (name == linesName) return &lines;
            return nullptr;
        };
        // Each object name a window asks its context for is recorded, so a test can check the menu
        // key of the first request.
        env.context = [this](const QString& objectName) {
            contextAskedFor << objectName;
            return context;
        };
        env.tableColumns = [](const QString&) { return std::vector<TableColumnSetting>{}; };
        // Each call hands out a new forwarder that the caller owns.
        env.services = [this] { return std::make_unique<ForwardingStockServices>(services); };
        // Records "key:kind" for each pick and returns pickResult, which stays empty unless a test
        // sets it.
        env.pick = [this](const QString& key, const PickRequest& request) -> std::optional<PickResult> {
            picked << key + QStringLiteral(":") + request.kind;
            return pickResult;
        };
        // Documents fetch their methods from the provider, so each save lands in methods.saves;
        // the old provider is kept for TearDown.
        previousProvider_ = SetDocumentMethodsProvider([this] { return &methods; });
        // Questions shown through the message capture are answered Yes.
        messages.answer = MsgAnswer::Yes;
    }

    // Windows a test left open are closed and deleted while the fixture's environment is still
    // installed; a QPointer that is already null means the test deleted its window itself.
    void TearDown() override {
        if (window) {
            window->Close();
            delete window.data();
        }
        if (list) {
            list->Close();
            delete list.data();
        }
        // Deferred deletions run before the environment is swapped back.
        qz::testing::flushDeletes();
        documentEnvironment() = saved_;
        SetDocumentMethodsProvider(previousProvider_);
    }

    // The document's header and line datasets under the data module's names: the columns every
    // stock document has, then its own.
    void makeDataSets(const char* headerDataSet, const char* linesDataSet, std::initializer_list<FieldSpec> headerMore,
                      std::initializer_list<FieldSpec> linesMore) {
        // These names are the ones env.dataSet answers with the header and lines, e.g. "Kcpdzb"
        // and "Kcpd" for the stock count.
        headerName = QLatin1String(headerDataSet);
        linesName = QLatin1String(linesDataSet);
        addFields(header, {{"ID", FieldKind::Integer, 0},
                           {"DJBH", FieldKind::String, 12},
                           {"RQ", FieldKind::Date, 0},
                           {"JE", FieldKind::Float, 0},
                           {"BZ", FieldKind::String, 40},
                           {"CZY", FieldKind::String, 8},
                           {"uFlag", FieldKind::Integer, 0},
                           {"JSR", FieldKind::String, 20},
                           {"YGID", FieldKind::Integer, 0},
                           {"BillType", FieldKind::String, 20}});
        // The document's own columns follow the shared ones, and the header is created only after
        // all of its fields exist.
        addFields(header, headerMore);
        header.createDataSet();
        addFields(lines, {{"RECID", FieldKind::String, 25},
                          {"ZBID", FieldKind::Integer, 0},
                          {"HH", FieldKind::Integer, 0},
                          {"RQ", FieldKind::Date, 0},
                          {"HPID", FieldKind::Integer, 0},
                          {"SL", FieldKind::Float, 0},
                          {"DJ", FieldKind::Float, 0},
                          {"DJBH", FieldKind::String, 14},
                          {"SRCNO", FieldKind::String, 20},
                          {"aBH", FieldKind::String, 20},
                          {"aPM", FieldKind::String, 50},
                          {"aGG", FieldKind::String, 20},
                          {"aDW", FieldKind::String, 8}});
        addFields(lines, linesMore);
        // cJE is an internal calculated field added after every stored column.
        lines.addField(QStringLiteral("cJE"), FieldKind::Float, 0, FieldClass::InternalCalc);
        lines.fieldByName(QStringLiteral("RECID")).required = true;
    }

    // A model of the document over the datasets, opened in the mode.
    DocumentModel& makeModel(const DocumentConfig& config, const DocumentTraits& traits, DocumentHooks* hooks,
                             OpenMode mode = OpenMode::NewFromList) {
        // The model works on the fixture's datasets and fakes by reference; a second call replaces
        // and destroys the earlier model.
        model = std::make_unique<DocumentModel>(config, traits, header, lines, services, prompts, hooks);
        // Context, methods and mode are set before open() so that opening sees them.
        model->setContext(context);
        model->setMethods(&methods);
        model->setMode(mode);
        model->open();
        return *model;
    }

    // Types a goods code into the current line and a quantity, and posts the line.
    void enterLine(const QString& code, double quantity) {
        // The goods code fills the line through the model, and the quantity is set afterwards so
        // that it is not overwritten; to enter a second line a test calls lines.next() first.
        model->goodsCodeEntered(code);
        lines.fieldByName(QStringLiteral("SL")).setValue(Value(quantity));
        lines.post();
    }

    // The window of the form key as its list opens it: `before` runs between creation and showing
    // (the kind a list passes).
    template <class W>
    W& openWindow(const char* formKey, const char* mode, const std::function<void(W&)>& before = {}) {
        // The window is made through the registry, as a list makes it, and `before` runs ahead of
        // the mode and RunCreate so that a kind set there is in place when creation reads it.
        window = static_cast<W*>(WindowRegistry::global().create(QLatin1String(formKey)));
        EXPECT_TRUE(window) << formKey;
        W& w = *static_cast<W*>(window.data());
        if (before) before(w);
        w.FOpenMode = QLatin1String(mode);
        w.RunCreate();
        w.show();
        // Pending events are processed so the window is fully shown before the test inspects it.
        QApplication::processEvents();
        return w;
    }

    template <class L>
    L& openList(const char* formKey) {
        list = static_cast<L*>(WindowRegistry::global().create(QLatin1String(formKey)));
        EXPECT_TRUE(list) << formKey;
        L& l = *static_cast<L*>(list.data());
        l.RunCreate();
        l.show();
        QApplication::processEvents();
        return l;
    }

    // Saves what the window shows to /tmp, for a look at the layout.
    static void grab(QWidget& w, const char* file) {
        // A fixed size keeps the saved image's layout the same on every run.
        w.resize(1000, 600);
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(QStringLiteral("/tmp/") + QLatin1String(file)));
    }

    // The titles of the grid's shown columns, in order.
    static QStringList shownTitles(const DBGrid& grid) {
        QStringList out;
        // Hidden columns are skipped, so the result matches what the user sees.
        for (int i = 0; i < grid.columnCount(); ++i)
            if (grid.column(i).visible()) out << grid.column(i).title();
        return out;
    }

    // Its path becomes the context's local folder.
    qz::testing::TempDir folder{"qzstock"};
    // The object names "Ck" and "Qtkcbdlx" are the names env.dataSet answers with these datasets.
    ClientDataSet ck{QStringLiteral("Ck")};
    ClientDataSet types{QStringLiteral("Qtkcbdlx")};
    ClientDataSet header{QStringLiteral("Header")};
    ClientDataSet lines{QStringLiteral("Lines")};
    QString headerName, linesName;
    FakeServices services;
    ScriptedPrompts prompts;
    FakeMethods methods;
    DocumentContext context;
    std::unique_ptr<DocumentModel> model;
    // QPointer turns null once the widget is deleted, which TearDown relies on.
    QPointer<TfrmComDj> window;
    QPointer<TfrmComDczb> list;
    // When empty, the picker returns no result.
    std::optional<PickResult> pickResult;
    QStringList picked, contextAskedFor;
    qz::testing::MessageCapture messages;
    DocumentEnvironment saved_;
    DocumentMethodsProvider previousProvider_;
};

}  // namespace qz::client::testing
