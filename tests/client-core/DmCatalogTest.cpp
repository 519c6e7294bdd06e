// The data modules' catalogue against the server's provider catalogue, and the modules as they
// stand after construction (names, providers, packets, connections, handlers bound).
#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <fstream>
#include <set>

#include "client/core/DataModuleCatalog.h"
#include "client/core/Dm.h"
#include "client/core/DmBb.h"
#include "server/ProviderCatalog.h"

namespace qz::client {
namespace {

namespace fs = std::filesystem;

// Uses the view's size rather than a terminator, so a string_view that is not null-terminated
// still converts in full.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Splits a comma-separated list of dataset names. SkipEmptyParts drops empty entries, so an empty
// list or a trailing comma yields no names rather than an empty name that no lookup could find:
// "Cgdd,,Cgsh," gives Cgdd and Cgsh. Spaces around names are not trimmed.
std::vector<std::string> split(std::string_view list) {
    std::vector<std::string> out;
    for (const QString& n : qs(list).split(QLatin1Char(','), Qt::SkipEmptyParts)) out.push_back(n.toStdString());
    return out;
}

// A client folder of its own for each test.
struct Home {
    fs::path dir;
    explicit Home(const std::string& ini = {}) {
        // The folder name carries the process id and the test name, so tests running at the same
        // time in other processes, or other tests of this run, never share a folder.
        dir = fs::temp_directory_path() /
              ("qzclient-dm-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything an earlier crashed run left under the same name before the test starts.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The ini is written only when one is given, so a default Home has no SysConfig.ini and
        // TData falls back to its built-in settings (see ConnectionSettings).
        if (!ini.empty()) std::ofstream(dir / "SysConfig.ini") << ini;
    }
    // Runs even when an ASSERT fails, because a failing ASSERT returns from the test body and
    // destructors still run.
    ~Home() { fs::remove_all(dir); }
};

// Each dataset's provider must exist in the provider catalogue paired with its module: main
// datasets against datasProviders, report datasets against datasBbProviders.
TEST(DmCatalog, EveryProviderIsServedByItsObject) {
    for (const DataSetDef& d : dataDataSets())
        EXPECT_NE(server::findProvider(server::datasProviders(), d.provider), nullptr) << d.name << " -> " << d.provider;
    for (const DataSetDef& d : dataBbDataSets())
        EXPECT_NE(server::findProvider(server::datasBbProviders(), d.provider), nullptr) << d.name << " -> " << d.provider;
}

TEST(DmCatalog, NamesAreUnique) {
    for (auto defs : {dataDataSets(), dataBbDataSets()}) {
        std::set<std::string> seen;
        // Names are compared lower-cased because lookup by name ignores case, so two names
        // differing only in case would leave one unreachable. The set is rebuilt for each module,
        // so a name may appear in both modules.
        for (const DataSetDef& d : defs) EXPECT_TRUE(seen.insert(qs(d.name).toLower().toStdString()).second) << d.name;
    }
}

// "p" + the name, but for these.
TEST(DmCatalog, ProviderRuleAndItsExceptions) {
    // Datasets whose provider breaks the "p" + name rule. Each entry is also looked up below, so a
    // renamed or removed dataset fails here instead of quietly staying in the list.
    const std::vector<std::pair<std::string, std::string>> exceptions{
        {"GysHelp", "pGys"},         {"HpHelp", "pHp"},
        {"KhHelp", "pKh"},           {"SrzclbHelp", "pSrzclb"},
        {"XsSkgc", "pTmp"},          {"CgFkgc", "pTmp"},
        {"XsThgc", "pTmp"},          {"QtkcbdHpHelp", "pTmp"},
        {"cdsLookUp", "pTmp"},       {"cdsQryPub", "pQryPub"},
        {"cdsPub", "pPub"},          {"cdsSingletem", "pProject"},
        {"cdsXiaoqu", "pXiaoqu"},    {"cdsZhts", "pZHTS"},
        {"cdsClientRoom", "pClientRoom"}, {"cdsPublicSet", "pPublicSet"},
        {"cdsCarPos", "pCarPos"},    {"cdsGoods", "pGoods"},
        {"cdsCltCarPos", "pCltCarPos"}, {"cdsCltSearch", "pCltSearch"},
        {"cdsCltFyRec", "pCltFyRec"}, {"cdsCltFkRec", "pCltFkRec"},
        {"BaoXiuzb", "pWy_ZHBXzb"},  {"BaoXiu", "pWy_ZHBX"},
        {"SBWXzb", "pWy_SBWXzb"},    {"SBWX", "pWy_SBWX"},
        {"ClientDataSet2", "pWy_Project"}, {"Crm_DataSet", "pCrm_LinkMan"},
    };
    for (const auto& [name, provider] : exceptions) {
        const DataSetDef* d = findDataSetDef(dataDataSets(), name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->provider, provider) << name;
    }
    for (const DataSetDef& d : dataDataSets()) {
        bool listed = false;
        // An exact, case-sensitive match on the name; any dataset not listed must follow the rule.
        for (const auto& e : exceptions) listed |= e.first == d.name;
        if (!listed) {
            // The rule is checked ignoring case, so Kh passes with provider pKh in any letter
            // case.
            EXPECT_EQ(qs(d.provider).compare(QStringLiteral("p") + qs(d.name), Qt::CaseInsensitive), 0) << d.name;
        }
    }
}

TEST(DmCatalog, ReportModuleProviders) {
    struct Case {
        const char* name;
        const char* provider;
    };
    // HpCwb and XsMsdj both name pXsMsdj, so two report datasets can read from one provider.
    for (const Case& c : {Case{"HpCwb", "pXsMsdj"}, Case{"ZlFxt", "pFxt"}, Case{"XsMsdj", "pXsMsdj"}, Case{"CqYfk", "pCqYfk"}}) {
        const DataSetDef* d = findDataSetDef(dataBbDataSets(), c.name);
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->provider, c.provider) << c.name;
    }
}

TEST(DmCatalog, StoredCommandTexts) {
    // One query text shared by three datasets; comparing each of them with this one string shows
    // they are identical.
    const std::string lines = "select Z.DJBH,Z.RQ,Z.JE as ZJE,M.JE as BCJE from XSSKZB Z,XSSK M where Z.ID=M.ZBID";
    // The comparison is exact, so the trailing space of ZC_gh counts. An empty expected text
    // checks datasets that carry no command text, such as Kh and cdsLookUp.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"AppGroupDesktopClass", "select * from AppGroupDesktopClass"},
        {"AppMenu", "select * from AppMenu order by mIndex"},
        {"QProducts", "SELECT BH,PM,GG,ZJM from Hp order by BH"},
        {"XsSkgc", lines},
        {"CgFkgc", lines},
        {"XsThgc", lines},
        {"QtkcbdHpHelp", "select H.BH as aBH, H.PM as aPM, H.DW as aDW from HP H,QTKCBD Q where H.ID=Q.HPID"},
        {"ZC_Move", "select * from zc_zy"},
        {"ZC_Print", "select * from zc_item"},
        {"ZC_wx", "select * from zc_wx"},
        {"ZC_Item", "select * from zc_item"},
        {"ZC_Change", "select * from zc_bg"},
        {"ZC_Clear", "select * from zc_ql"},
        {"ZC_JieChu", "select * from zc_jc"},
        {"ZC_gh", "select * from zc_gh where 1=2 "},
        {"Kh", ""},
        {"cdsLookUp", ""},
    };
    for (const auto& [name, sql] : cases) {
        const DataSetDef* d = findDataSetDef(dataDataSets(), name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->commandText, sql) << name;
    }
}

// A typo in a rule's dataset or in a chain's target would leave the rule unbound.
TEST(DmCatalog, RulesNameDatasetsOfTheirModule) {
    // Pairs each rule's dataset list with a label for the rule kind, so a failure names both the
    // kind of rule and the unknown dataset.
    std::vector<std::pair<std::string_view, const char*>> lists;
    for (const auto& r : dataGetTexts()) lists.emplace_back(r.dataSets, "get text");
    for (const auto& r : dataFieldProperties()) lists.emplace_back(r.dataSets, "field property");
    for (const auto& r : dataComputedFields()) lists.emplace_back(r.dataSets, "computed field");
    for (const auto& r : dataCalcs()) lists.emplace_back(r.dataSets, "calc");
    for (const auto& r : dataBeforeOpens()) {
        lists.emplace_back(r.dataSets, "before open");
        // Before-open rules carry two lists: the datasets they bind to and the datasets opened
        // before them. Both lists must name datasets of the main module.
        lists.emplace_back(r.opens, "opened before");
    }
    for (const auto& r : dataNewRecords()) lists.emplace_back(r.dataSets, "new record");
    for (const auto& [list, what] : lists)
        for (const std::string& name : split(list))
            EXPECT_NE(findDataSetDef(dataDataSets(), name), nullptr) << what << ": " << name;
    // Copy rules belong to the report module, so their names are checked against its catalogue
    // instead.
    for (const auto& r : dataBbCopies())
        for (const std::string& name : split(r.dataSets)) EXPECT_NE(findDataSetDef(dataBbDataSets(), name), nullptr) << name;
}

TEST(DmCatalog, ListContainsIgnoresCase) {
    EXPECT_TRUE(listContains("Cgdd,Cgsh", "cgsh"));
    EXPECT_TRUE(listContains("Cgdd", "CGDD"));
    // Whole entries are matched, so Cgdd is not found inside Cgddzb and a prefix does not count.
    EXPECT_FALSE(listContains("Cgddzb,Cgsh", "Cgdd"));
    // An empty list contains nothing.
    EXPECT_FALSE(listContains("", "Cgdd"));
}

// --- TData and TDataBb after construction ---------------------------------------------------

TEST(Dm, HoldsTheCatalogueInOrderOnCn) {
    Home home;
    // TData reads its settings from the given folder; this Home has no ini, so defaults apply.
    TData data(home.dir);
    // ASSERT ends the test before the loop, so dataSet(i) never indexes past a module that holds
    // fewer datasets.
    ASSERT_EQ(data.dataSetCount(), 165);
    // Datasets are held in catalogue order, so index i pairs with the i-th definition.
    int i = 0;
    for (const DataSetDef& d : dataDataSets()) {
        ClientDataSet& ds = data.dataSet(i++);
        EXPECT_EQ(ds.name(), qs(d.name));
        EXPECT_EQ(ds.providerName, qs(d.provider)) << d.name;
        EXPECT_EQ(ds.commandText, qs(d.commandText)) << d.name;
        EXPECT_EQ(ds.connection(), &data.cn) << d.name;
        // The stored packet sizes (50, 10, 5, all rows) give way to 2,000.
        EXPECT_EQ(ds.packetRecords, 2000) << d.name;
        // Every dataset gets a reconcile-error handler at construction, not only those named by
        // rules.
        EXPECT_TRUE(bool(ds.events.onReconcileError)) << d.name;
        // Construction creates the datasets without opening any of them.
        EXPECT_FALSE(ds.active()) << d.name;
    }
    // Neither connection is opened by constructing the module.
    EXPECT_FALSE(data.cn.connected());
    EXPECT_FALSE(data.CnBb.connected());
}

TEST(Dm, DataSetByNameIgnoresCaseAndRefusesUnknownNames) {
    Home home;
    TData data(home.dir);
    // Both spellings must return the very same object, not merely datasets with equal names.
    EXPECT_EQ(&data.dataSet(QStringLiteral("kh")), &data.dataSet(QStringLiteral("Kh")));
    // The stored name keeps its catalogue spelling whatever case is used to find it.
    EXPECT_EQ(data.dataSet(QStringLiteral("OA_OVERTIME")).name(), QStringLiteral("Oa_OverTime"));
    // findDataSet returns null for an unknown name, while dataSet throws DataSetError. Khh also
    // shows that a near name does not fall back to Kh.
    EXPECT_EQ(data.findDataSet(QStringLiteral("Khh")), nullptr);
    EXPECT_THROW(data.dataSet(QStringLiteral("Khh")), DataSetError);
}

TEST(Dm, ConnectionSettings) {
    struct Case {
        const char* name;
        std::string ini;
        int port;
    };
    // Port 211 is used when there is no file, when port sits under another section, or when the
    // value is not a number. Only a numeric port under [login] overrides it.
    for (const Case& c : {Case{"no file", "", 211}, Case{"port set", "[login]\r\nhostname=10.0.0.5\r\nport=3211\r\n", 3211},
                          Case{"port elsewhere", "[hostname]\r\nport=4000\r\n", 211},
                          Case{"not a port", "[login]\r\nport=abc\r\n", 211}}) {
        Home home(c.ini);
        TData data(home.dir);
        EXPECT_EQ(data.cn.port(), c.port) << c.name;
        EXPECT_EQ(data.cn.host(), "127.0.0.1") << c.name;
        EXPECT_EQ(data.cn.serverName(), "XeuS.datas") << c.name;
        EXPECT_EQ(data.CnBb.serverName(), "XeuS.DatasBb") << c.name;
        EXPECT_EQ(data.CnBb.host(), "127.0.0.1") << c.name;
    }
}

TEST(Dm, GetTextHandlersAreBoundByFieldName) {
    Home home;
    TData data(home.dir);
    for (const GetTextDef& r : dataGetTexts())
        for (const std::string& name : split(r.dataSets)) {
            const auto& fields = data.dataSet(qs(name)).events.fields;
            bool bound = false;
            // A rule counts as bound only when a field entry matches its field name ignoring case
            // and also carries an onGetText handler. An entry without a handler does not count.
            for (const auto& f : fields) bound |= f.field.compare(qs(r.field), Qt::CaseInsensitive) == 0 && bool(f.onGetText);
            EXPECT_TRUE(bound) << name << "." << r.field;
        }
    // 2,557 fields but only these carry handlers: Kh has none.
    EXPECT_TRUE(data.dataSet(QStringLiteral("Kh")).events.fields.empty());
}

TEST(Dm, ComputedFieldsExistBeforeOpen) {
    Home home;
    TData data(home.dir);
    struct Case {
        const char* dataSet;
        const char* field;
        FieldClass fieldClass;
    };
    // The cases check which of the two classes a field gets. JE is InternalCalc in GZ_JJGZ but
    // Calculated in GZ_JSGZ.
    for (const Case& c : {Case{"Cgsh", "cJE", FieldClass::InternalCalc}, Case{"Xskd", "cLRJE", FieldClass::InternalCalc},
                          Case{"Yg", "cYGLBMC", FieldClass::InternalCalc}, Case{"GZ_JJGZ", "JE", FieldClass::InternalCalc},
                          Case{"CY_KD", "cJE", FieldClass::Calculated}, Case{"GZ_JSGZ", "JE", FieldClass::Calculated},
                          Case{"Cgfk", "aWFJE", FieldClass::Calculated}, Case{"Xssk", "aWSJE", FieldClass::Calculated}}) {
        // findField is called on datasets that were never opened, so computed fields must already
        // exist after construction.
        Field* f = data.dataSet(QString::fromUtf8(c.dataSet)).findField(QString::fromUtf8(c.field));
        ASSERT_NE(f, nullptr) << c.dataSet << "." << c.field;
        EXPECT_EQ(f->fieldClass(), c.fieldClass) << c.dataSet << "." << c.field;
    }
    // Numeric computed columns follow the module's number formats too.
    Field& amount = data.dataSet(QStringLiteral("CY_KD")).fieldByName(QStringLiteral("cJE"));
    // cJE gets the default pair #,0.## and 0.##, the same pair that an empty stored format yields
    // in DmNumberFormats.
    EXPECT_EQ(amount.displayFormat, QStringLiteral("#,0.##"));
    EXPECT_EQ(amount.editFormat, QStringLiteral("0.##"));
}

TEST(DmBb, ReportDatasetsOnCnBb) {
    Home home;
    TData data(home.dir);
    TDataBb bb(data);
    // ASSERT on the count guards the index loop below.
    ASSERT_EQ(bb.dataSetCount(), 53);
    for (int i = 0; i < bb.dataSetCount(); ++i) EXPECT_EQ(bb.dataSet(i).connection(), &data.CnBb) << i;
    EXPECT_EQ(bb.dataSet(QStringLiteral("HpCwb")).providerName, QStringLiteral("pXsMsdj"));
    EXPECT_EQ(bb.dataSet(QStringLiteral("ZlFxt")).providerName, QStringLiteral("pFxt"));
    // Kh exists only in the main module, so the report module throws for it.
    EXPECT_THROW(bb.dataSet(QStringLiteral("Kh")), DataSetError);
    // The report module also creates its computed field before open.
    EXPECT_NE(bb.dataSet(QStringLiteral("YwyXsHz")).findField(QStringLiteral("cYWY")), nullptr);
    EXPECT_FALSE(data.CnBb.connected());
}

TEST(Dm, ModulesCanBeFreedAndCreatedAgain) {
    Home home;
    for (int round = 0; round < 2; ++round) {
        // Each round builds a fresh pair, and the second round shows that construction still works
        // after the first pair was freed.
        auto data = std::make_unique<TData>(home.dir);
        auto bb = std::make_unique<TDataBb>(*data);
        // Data and DataBb are globals. They point at this round's modules and are cleared after
        // the modules are freed, so no round leaves them dangling.
        Data = data.get();
        DataBb = bb.get();
        EXPECT_EQ(Data->dataSetCount(), 165);
        EXPECT_EQ(DataBb->dataSet(QStringLiteral("HpCwb")).connection(), &Data->CnBb);
        // The report module goes first: its datasets point at the main module's CnBb, so the main
        // module must outlive it.
        bb.reset();
        data.reset();
        Data = nullptr;
        DataBb = nullptr;
    }
}

}  // namespace
}  // namespace qz::client
