// The expense and other-income documents: a payment method brings its default account, a typed
// employee code becomes the name, a class code fills the class (of either kind, as typed), an
// amount without a class is reported instead of dropped, the header total is the lines' sum, and
// the windows carry their twins' names and open the class picker of their own kind.
#include "DocumentFixture.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QLabel>
#include <QLineEdit>

#include "client/business/documents/CashBill.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentMethodsProvider.h"
#include "client/business/documents/Fykz.h"
#include "client/business/documents/Qtsr.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"

namespace qz::client::testing {
namespace {

class FakeCashSource : public CashSource {
public:
    std::optional<Class> ClassByCode(const QString& code) override {
        for (const Class& c : classes)
            if (c.code == code) return c;
        return std::nullopt;
    }
    std::optional<QString> EmployeeName(const QString& code) override {
        if (code == QLatin1String("E01")) return QStringLiteral("王五");
        return std::nullopt;
    }
    std::optional<Method> MethodById(std::int64_t id) override {
        if (id == 1) return Method{QStringLiteral("现金"), 4};
        if (id == 2) return Method{QStringLiteral("支票"), 0};
        return std::nullopt;
    }
    QString AccountName(std::int64_t id) override { return id == 4 ? QStringLiteral("现金柜") : QStringLiteral("工行") + QString::number(id); }

    // ZC01 an expense class, SR01 an income class.
    std::vector<Class> classes{{21, QStringLiteral("ZC01"), QStringLiteral("差旅费")}, {31, QStringLiteral("SR01"), QStringLiteral("利息收入")}};
};

class SourceView : public CashSource {
public:
    explicit SourceView(CashSource& s) : s_(s) {}
    std::optional<Class> ClassByCode(const QString& c) override { return s_.ClassByCode(c); }
    std::optional<QString> EmployeeName(const QString& c) override { return s_.EmployeeName(c); }
    std::optional<Method> MethodById(std::int64_t id) override { return s_.MethodById(id); }
    QString AccountName(std::int64_t id) override { return s_.AccountName(id); }

private:
    CashSource& s_;
};

class CashBillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(qz::testing::ensureApplication());
        using K = FieldKind;
        for (auto [name, kind, size] : std::initializer_list<std::tuple<const char*, K, int>>{
                 {"ID", K::Integer, 0},     {"DJBH", K::String, 12},    {"RQ", K::Date, 0},        {"uFlag", K::Integer, 0},
                 {"AuditName", K::String, 50}, {"CZY", K::String, 8},   {"SFKFSID", K::SmallInt, 0}, {"ZHID", K::SmallInt, 0},
                 {"PH", K::String, 50},     {"JSR", K::String, 8},      {"JE", K::Float, 0},       {"BZ", K::String, 100},
                 {"YGID", K::Integer, 0},   {"GYSID", K::Integer, 0},   {"KHID", K::Integer, 0},   {"aSFKFSMC", K::String, 16},
                 {"aZHMC", K::String, 20},  {"aGYSMC", K::String, 50},  {"aKHMC", K::String, 50}})
            header.addField(QString::fromLatin1(name), kind, size);
        header.createDataSet();
        for (auto [name, kind, size] : std::initializer_list<std::tuple<const char*, K, int>>{
                 {"RECID", K::String, 25}, {"ZBID", K::Integer, 0}, {"HH", K::Integer, 0}, {"RQ", K::Date, 0},
                 {"SRZCLBID", K::Integer, 0}, {"JE", K::Float, 0},  {"ZY", K::String, 100}, {"aBH", K::String, 6},
                 {"aMC", K::String, 20}})
            lines.addField(QString::fromLatin1(name), kind, size);
        context.rights = DocumentRights::All();
        context.userName = QStringLiteral("张三");
        context.localFolder = QString::fromStdString(folder.path().string());
    }

    CashBill& open(const CashKind& kind) {
        bill = std::make_unique<CashBill>(kind, source);
        model = std::make_unique<DocumentModel>(kind.config, CashTraits(), header, lines, services, prompts, bill.get());
        model->setContext(context);
        model->setMethods(&methods);
        model->setMode(OpenMode::New);
        model->open();
        return *bill;
    }
    void setHeader(const char* field, const Value& v) {
        if (header.state() == DataSetState::Browse) header.edit();
        header.fieldByName(QLatin1String(field)).setValue(v);
    }
    void setLine(int row, const char* field, const Value& v) {
        lines.setRecNo(row);
        lines.edit();
        lines.fieldByName(QLatin1String(field)).setValue(v);
        lines.post();
    }

    qz::testing::TempDir folder{"qzcash"};
    ClientDataSet header{QStringLiteral("Fykzzb")};
    ClientDataSet lines{QStringLiteral("Fykz")};
    FakeServices services;
    ScriptedPrompts prompts;
    FakeMethods methods;
    FakeCashSource source;
    DocumentContext context;
    std::unique_ptr<CashBill> bill;
    std::unique_ptr<DocumentModel> model;
};

// The method's default account fills the account with its name; an account chosen afterwards
// stays, also when a method without a default account is chosen; an employee code becomes the name.
TEST_F(CashBillTest, AMethodBringsItsAccountAndAnEmployeeCodeBecomesTheName) {
    open(ExpenseKind());
    setHeader("SFKFSID", Value(1));
    EXPECT_EQ(header.fieldByName("aSFKFSMC").asString(), "现金");
    EXPECT_EQ(header.fieldByName("ZHID").asInteger(), 4);
    EXPECT_EQ(header.fieldByName("aZHMC").asString(), "现金柜");
    setHeader("ZHID", Value(5));
    EXPECT_EQ(header.fieldByName("aZHMC").asString(), "工行5");
    setHeader("SFKFSID", Value(2));
    EXPECT_EQ(header.fieldByName("ZHID").asInteger(), 5) << "a method without an account wiped the chosen one";
    setHeader("JSR", Value("E01"));
    EXPECT_EQ(header.fieldByName("JSR").asString(), "王五");
    setHeader("JSR", Value("赵六"));
    EXPECT_EQ(header.fieldByName("JSR").asString(), "赵六") << "a name that is no code was changed";
}

// A class code fills the class; an income class typed into an expense is taken as typed; an
// unknown code opens the picker; the statement quotes the code and filters no kind.
TEST_F(CashBillTest, AClassCodeFillsTheClassAndAnUnknownOneOpensThePicker) {
    CashBill& b = open(ExpenseKind());
    QStringList unknown;
    QObject::connect(&b, &CashBill::classNotFound, [&](const QString& code) { unknown << code; });
    setLine(1, "aBH", Value("ZC01"));
    EXPECT_EQ(lines.fieldByName("SRZCLBID").asInteger(), 21);
    EXPECT_EQ(lines.fieldByName("aMC").asString(), "差旅费");
    EXPECT_TRUE(services.codes.isEmpty()) << "a class code was looked up as goods";
    setLine(2, "aBH", Value("SR01"));
    EXPECT_EQ(lines.fieldByName("aMC").asString(), "利息收入");
    setLine(3, "aBH", Value("X9"));
    EXPECT_EQ(unknown, QStringList{"X9"});
    EXPECT_EQ(CashClassSql(QStringLiteral("A'B")), "select * from SRZCLB where BH = 'A''B'");
    EXPECT_EQ(CashEmployeeSql(QStringLiteral("E'1")), "select XM from YG where BH = 'E''1'");
}

// An amount typed without a class is reported, not dropped with the blank lines; with the class
// the document saves its lines and the header total is their sum.
TEST_F(CashBillTest, AnAmountWithoutAClassIsReportedAndTheTotalIsTheLinesSum) {
    open(OtherIncomeKind());
    ASSERT_EQ(lines.recordCount(), 15) << "a new document starts with blank lines";
    setHeader("SFKFSID", Value(1));
    setLine(1, "aBH", Value("SR01"));
    setLine(1, "JE", Value(300.0));
    setLine(2, "JE", Value(500.0));
    EXPECT_FALSE(model->save());
    EXPECT_EQ(prompts.texts().value(0), "明细的第2行收入类别为空，不能保存！");
    EXPECT_TRUE(methods.saves.empty());
    setLine(2, "aBH", Value("SR01"));
    ASSERT_TRUE(model->save()) << prompts.texts().join(u'|').toStdString();
    ASSERT_EQ(methods.saves.size(), 1u);
    const DocumentSaveRequest& r = methods.saves[0];
    EXPECT_EQ(r.headerTable, "QTSRZB");
    EXPECT_EQ(r.lines.rows.size(), 2u) << "the blank lines went to the server";
    EXPECT_DOUBLE_EQ(logValue(r.header, 0, "JE")->asFloat(), 800);
}

class CashWindowTest : public CashBillTest {
protected:
    void SetUp() override {
        CashBillTest::SetUp();
        saved_ = documentEnvironment();
        DocumentEnvironment& env = documentEnvironment();
        env.dataSet = [this](const QString& name) -> ClientDataSet* {
            if (name.endsWith(QLatin1String("zb"))) return &header;
            if (name == "Fykz" || name == "Qtsr") return &lines;
            return nullptr;
        };
        env.context = [this](const QString&) { return context; };
        env.tableColumns = [](const QString&) { return std::vector<TableColumnSetting>{}; };
        env.services = [this] { return std::make_unique<FakeServices>(services); };
        previousProvider_ = SetDocumentMethodsProvider([this] { return &methods; });
        messages.answer = MsgAnswer::No;  // closing drops the unsaved document
    }
    void TearDown() override {
        if (window) {
            window->Close();
            delete window.data();
        }
        qz::testing::flushDeletes();
        documentEnvironment() = saved_;
        SetDocumentMethodsProvider(previousProvider_);
    }
    template <class W>
    W& show() {
        auto* w = new W(nullptr, std::make_unique<SourceView>(source));
        window = w;
        w->FOpenMode = QStringLiteral("I");
        w->classPicker = [this](TfrmCashBill&, const QString& caption, const QString& text) { pickerCalls << caption + "|" + text; };
        w->RunCreate();
        w->show();
        QApplication::processEvents();
        return *w;
    }

    QPointer<TfrmCashBill> window;
    QStringList pickerCalls;
    qz::testing::MessageCapture messages;
    DocumentEnvironment saved_;
    DocumentMethodsProvider previousProvider_;
};

// Each twin shows its own counterparty and labels, and its class column opens the picker of its
// own kind with the typed text (never the goods picker).
TEST_F(CashWindowTest, EachTwinOpensTheClassPickerOfItsKind) {
    struct Case {
        const char* key;
        const char* formName;
        const char* caption;
        const char* party;
        const char* pickerCaption;
    };
    for (const Case& c : {Case{"TfrmFykz", "frmFykz", "费用开支", "CombVendor", "选择收支类别 - 支出类"},
                          Case{"TfrmQtsr", "frmQtsr", "其它收入", "CombCust", "选择收支类别 - 收入类"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(WindowRegistry::global().contains(QLatin1String(c.key)));
        pickerCalls.clear();
        TfrmCashBill& w = QLatin1String(c.key) == QLatin1String("TfrmFykz") ? static_cast<TfrmCashBill&>(show<TfrmFykz>())
                                                                            : static_cast<TfrmCashBill&>(show<TfrmQtsr>());
        EXPECT_EQ(w.objectName(), c.formName);
        EXPECT_EQ(w.Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w.CombParty->objectName(), c.party);
        EXPECT_FALSE(w.PanelBottom->isVisible()) << "a barcode panel on a cash document";
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
        setLine(1, "aBH", Value("ZZ"));  // unknown: the picker opens
        QApplication::processEvents();
        w.DBGrid1->onDblClick();         // the column's button
        EXPECT_EQ(pickerCalls, (QStringList{QString::fromUtf8(c.pickerCaption) + "|ZZ", QString::fromUtf8(c.pickerCaption) + "|ZZ"}));
        window->resize(900, 480);
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("/tmp/%1.png").arg(QLatin1String(c.key))));
        window->Close();
        delete window.data();
        model.reset();
        header.emptyDataSet();
        lines.close();
    }
}

// A class code typed into the 编号 cell and Enter take the class, as a goods code does in a goods
// document; an unknown code opens the class picker with it. The typing was swallowed: the cell
// waited for the goods drop-down, which lines without goods never show.
TEST_F(CashWindowTest, AClassCodeTypedAndEnterTakesTheClass) {
    struct Case {
        const char* key;
        const char* typed;
        const char* name;  // the class taken; none: the picker opens with the text
    };
    for (const Case& c : {Case{"TfrmFykz", "ZC01", "差旅费"}, Case{"TfrmQtsr", "SR01", "利息收入"}, Case{"TfrmFykz", "ZZ", nullptr}}) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        pickerCalls.clear();
        TfrmCashBill& w = QLatin1String(c.key) == QLatin1String("TfrmFykz") ? static_cast<TfrmCashBill&>(show<TfrmFykz>())
                                                                            : static_cast<TfrmCashBill&>(show<TfrmQtsr>());
        w.activateWindow();
        w.DBGrid1->setFocus();
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 0));
        QApplication::processEvents();
        for (const QChar ch : QString::fromLatin1(c.typed)) {  // the first opens the cell's editor
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        lines.first();
        EXPECT_EQ(lines.fieldByName("aBH").asString(), QLatin1String(c.typed));
        if (c.name) {
            EXPECT_EQ(lines.fieldByName("aMC").asString(), QString::fromUtf8(c.name));
            EXPECT_TRUE(pickerCalls.isEmpty()) << pickerCalls.join('|').toStdString();
            EXPECT_EQ(w.DBGrid1->currentIndex().column(), 2) << "on to 金额";
        } else {
            ASSERT_EQ(pickerCalls.size(), 1);
            EXPECT_TRUE(pickerCalls.front().endsWith("|ZZ")) << pickerCalls.front().toStdString();
        }
        window->Close();
        delete window.data();
        model.reset();
        header.emptyDataSet();
        lines.close();
    }
}

}  // namespace
}  // namespace qz::client::testing
