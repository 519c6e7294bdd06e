// The provider catalogue: names and lookups, how updates locate rows, and that every stored SQL
// runs on a new account set and fits the table its provider writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "server/ProviderCatalog.h"
#include "server/db/Database.h"
#include "server/schema/Template.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using qz::server::datasBbProviders;
using qz::server::datasProviders;
using qz::server::findProvider;
using qz::server::ProviderConnection;
using qz::server::ProviderDef;
using qz::server::UpdateMode;

namespace {

// Lowers ASCII A to Z only; every other byte, including those of non-ASCII names, is kept.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Splits at commas without trimming: "ID,uFlag" gives {"ID","uFlag"}, "" gives nothing, and "a,"
// gives {"a"}, because the loop stops once the rest is empty.
std::vector<std::string> splitList(std::string_view list) {
    std::vector<std::string> out;
    while (!list.empty()) {
        const auto comma = list.find(',');
        out.emplace_back(list.substr(0, comma));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

// Joined display columns: "a" followed by a capital ("aGYSMC"), never written.
bool isDisplayColumn(std::string_view name) {
    // "aGYSMC" qualifies; "a", "abc" and "AGYS" do not.
    return name.size() > 1 && name[0] == 'a' && name[1] >= 'A' && name[1] <= 'Z';
}

// A temporary folder of this file's tests.
struct TempDir : qz::testing::TempDir {
    TempDir() : qz::testing::TempDir("qzprov") {}
};

// The catalogues hold 166 and 54 providers. Names and queries must each be unique once lowered, so
// no two entries differ only in case.
TEST(ProviderCatalog, EachObjectHasItsProvidersOnceIgnoringCase) {
    struct Case {
        std::span<const ProviderDef> providers;
        std::size_t count;
    };
    for (const Case& c : {Case{datasProviders(), 166}, Case{datasBbProviders(), 54}}) {
        EXPECT_EQ(c.providers.size(), c.count);
        std::set<std::string> names, queries;
        for (const ProviderDef& p : c.providers) {
            EXPECT_TRUE(names.insert(lower(p.name)).second) << p.name;
            EXPECT_TRUE(queries.insert(lower(p.query)).second) << p.query;
        }
    }
}

TEST(ProviderCatalog, LookupIgnoresCase) {
    struct Case {
        bool report;
        std::string_view asked;
        // An empty found expects findProvider to return null.
        std::string_view found;  // empty: none
    };
    // The cases cover exact-case misses resolved by case, names that belong only to the other
    // catalogue, a trailing space, a prefix of a real name, and the empty name.
    const Case cases[] = {
        {false, "pRS_ZJ", "pRs_ZJ"},         {false, "pGZ_JJGZ", "pGz_JJGZ"},
        {false, "pVIPLevel", "pVipLevel"},   {false, "pRS_Work", "pRs_Work"},
        {false, "pGZ_JSGZ", "pGz_JSGZ"},     {false, "PCGSHZB", "pCgshzb"},
        {false, "pSc_scjh", "pSC_scjh"},     {false, "pOa_OverTime", "pOa_Overtime"},
        {false, "dspaccounts", "dspAccounts"}, {true, "pbbpub", "pBbPub"},
        {true, "pXSMSDJ", "pXsMsdj"},        {false, "pKhXsHz", ""},
        {true, "pTmp", ""},                  {false, "pCgshzb ", ""},
        {false, "pCgshz", ""},               {false, "", ""},
    };
    for (const Case& c : cases) {
        // report picks the DatasBb catalogue, so pTmp is looked up there and must not be found.
        const ProviderDef* p =
            findProvider(c.report ? datasBbProviders() : datasProviders(), c.asked);
        if (c.found.empty()) {
            EXPECT_EQ(p, nullptr) << c.asked;
        } else {
            ASSERT_NE(p, nullptr) << c.asked;
            EXPECT_EQ(p->name, c.found);
        }
    }
}

TEST(ProviderCatalog, RowsAreLocatedAsListed) {
    struct Case {
        std::string_view name, query, table, where, key;
        UpdateMode mode;
    };
    // A short alias, because most rows below use WhereAll.
    const UpdateMode all = UpdateMode::WhereAll;
    // whereColumns "*" and an empty keyColumns appear as stored, letter case included; each column
    // must match exactly.
    const Case cases[] = {
        {"pAppUser", "AppUser", "AppUser", "ID", "ID", UpdateMode::WhereChanged},
        {"pAppLog", "AppLog", "AppLog", "*", "", UpdateMode::WhereKeyOnly},
        {"pCgshzb", "Cgshzb", "CGSHZB", "ID", "", all},
        {"pXskdzb", "Xskdzb", "XSKDZB", "ID,uFlag", "", all},
        {"pXsthzb", "Xsthzb", "XSTHZB", "ID", "", all},
        {"pCgfkzb", "Cgfkzb", "CGFKZB", "ID,SYJY", "", all},
        {"pCgdd", "Cgdd", "CGDD", "RECID,SRCNO", "", all},
        {"pXskd", "Xskd", "XSKD", "RECID,BathNo", "", all},
        {"pCgsq", "Cgsq", "CGSQ", "ZBID,HH", "", all},
        {"pWy_ZHBX", "Baoxiu", "Wy_ZHBX", "ZBID,HH,SL", "", all},
        {"pWy_SBWXzb", "SBWXzb", "Wy_SBWXzb", "ID", "", all},
        {"pGz_Month", "Gz_Month", "Gz_Month", "ZBID,YGID", "", all},
        {"pItemType", "ItemType", "Pub_ItemType", "ItemType", "", all},
        {"pProject", "adsProject", "project", "id,Flag", "", all},
        {"pZC_Project", "ZC_Project", "zc_ItemType", "id", "", all},
        {"pZC_Clear", "ZC_Clear", "zc_ql", "BillNO", "", all},
        {"pZC_Move", "ZC_Move", "zc_zy", "BillNo", "", all},
        {"pCompanyInfo", "CompanyInfo", "CompanyInfo", "fAccountID", "", all},
        {"pCY_KDZB", "CY_KDZB", "CY_KDZB", "DJBH", "", all},
        {"pHpsj", "Hpsj", "HPSJ", "SJZLID,HPID", "", all},
        {"pReport_print_rm", "Report_print_rm", "Report_print_rm", "group_code,xh", "", all},
        {"pAppSelect", "AppSelect", "Appselect", "*", "DATASET,FIELDNAME", all},
        {"pHpCkXx", "HpCkXx", "CK", "*", "", all},
        {"pQProducts", "qryQProducts", "HP", "*", "", all},
        {"pCrm_HeTong", "qryCrm_HeTong", "Crm_HeTong", "id", "", all},
        {"pPub_PrintModal", "pub_PrintModal", "Pub_PrintModal", "ID", "", all},
        {"pRs_PX", "RS_PX", "Rs_PX", "ID", "", all},
    };
    for (const Case& c : cases) {
        const ProviderDef* p = findProvider(datasProviders(), c.name);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->query, c.query) << c.name;
        EXPECT_EQ(p->updateTable, c.table) << c.name;
        EXPECT_EQ(p->whereColumns, c.where) << c.name;
        EXPECT_EQ(p->keyColumns, c.key) << c.name;
        EXPECT_EQ(p->mode, c.mode) << c.name;
    }
    // Every column but the department and the date.
    const ProviderDef* jc = findProvider(datasProviders(), "pRs_JC");
    ASSERT_NE(jc, nullptr);
    const auto where = splitList(jc->whereColumns);
    EXPECT_EQ(where.size(), 11u);
    for (const std::string& column : where) {
        EXPECT_NE(lower(column), "f_dept");
        EXPECT_NE(lower(column), "rq");
    }
}

// The listed generic providers and every DatasBb provider carry no stored SQL and no persistent
// fields, and locate rows by "*".
TEST(ProviderCatalog, GenericProvidersServeOnlyClientSql) {
    std::vector<const ProviderDef*> generic;
    for (std::string_view name :
         {"pTmp", "pTmpf", "pTmpl", "pQryPub", "pPub", "pZC_Tree", "pAccountTemp"})
        generic.push_back(findProvider(datasProviders(), name));
    for (const ProviderDef& p : datasBbProviders()) generic.push_back(&p);
    for (const ProviderDef* p : generic) {
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->storedSql.empty()) << p->name;
        EXPECT_FALSE(p->persistentFields) << p->name;
        EXPECT_EQ(p->whereColumns, "*") << p->name;
    }
    for (const ProviderDef& p : datasProviders()) {
        // Exactly these two providers use the account list connection; every other one must use
        // another.
        const bool onList = p.name == "dspAccounts" || p.name == "pAccountTemp";
        EXPECT_EQ(p.connection == ProviderConnection::AccountList, onList) << p.name;
    }
    const ProviderDef* accounts = findProvider(datasProviders(), "dspAccounts");
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->storedSql, "select * from Act_QZSys");
    EXPECT_FALSE(accounts->persistentFields);
}

// One new account set and account list for the tests that run stored SQL.
class StoredSql : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        qz::schema::createAccountSet(dir_->file("QzData.mdb"));
        qz::schema::createAccountList(dir_->file("QzSys.mdb"));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string setFile() { return dir_->file("QzData.mdb"); }
    static std::string listFile() { return dir_->file("QzSys.mdb"); }

    static TempDir* dir_;
};
TempDir* StoredSql::dir_ = nullptr;

// Runs each stored SQL on its database and checks it against the table its provider writes:
// the table and the locating columns exist, the columns never written are delivered, and every
// other delivered column but the "a..." display columns is a column of that table.
TEST_F(StoredSql, RunsAndFitsTheWrittenTable) {
    qz::db::Database set(setFile());
    qz::db::Database list(listFile());
    int run = 0;
    for (const ProviderDef& p : datasProviders()) {
        if (p.storedSql.empty()) continue;
        SCOPED_TRACE(std::string(p.name));
        // Account list providers run on QzSys.mdb; all others run on the account set.
        qz::db::Database& db = p.connection == ProviderConnection::AccountList ? list : set;
        qz::db::ResultSet result;
        // A failing SQL is recorded and skipped, so one broken query does not hide the checks of
        // the rest; run counts only the queries that succeeded.
        try {
            result = db.query(p.storedSql);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << p.storedSql;
            continue;
        }
        ++run;
        ASSERT_FALSE(p.updateTable.empty());
        const qz::db::TableInfo* table = db.table(p.updateTable);
        ASSERT_NE(table, nullptr) << p.updateTable;

        // Column names must be unique once lowered.
        std::set<std::string> delivered;
        for (const auto& column : result.columns)
            EXPECT_TRUE(delivered.insert(lower(column.name)).second) << "twice: " << column.name;

        // "*" skips the locating checks. Otherwise each locating column must exist in the table
        // and be delivered, and each key column must be one of them, compared case-insensitively.
        if (p.whereColumns != "*") {
            ASSERT_FALSE(p.whereColumns.empty());
            const auto where = splitList(p.whereColumns);
            for (const std::string& column : where) {
                EXPECT_NE(table->column(column), nullptr) << column;
                EXPECT_TRUE(delivered.count(lower(column))) << column;
            }
            for (const std::string& key : splitList(p.keyColumns)) {
                bool inWhere = false;
                for (const std::string& column : where) inWhere |= lower(column) == lower(key);
                EXPECT_TRUE(inWhere) << key;
            }
        }
        // "*" skips the column checks. Otherwise the never-written columns must be delivered, and
        // every other delivered column except display columns must be in the table.
        if (p.neverWritten == "*") continue;
        std::set<std::string> never;
        for (const std::string& column : splitList(p.neverWritten)) {
            EXPECT_TRUE(delivered.count(lower(column))) << "not delivered: " << column;
            never.insert(lower(column));
        }
        for (const auto& column : result.columns) {
            if (isDisplayColumn(column.name) || never.count(lower(column.name))) continue;
            EXPECT_NE(table->column(column.name), nullptr) << "written but not in the table: "
                                                          << column.name;
        }
    }
    // All the stored SQL ran: 159 providers have one, and a failure above would lower the count.
    EXPECT_EQ(run, 159);
}

TEST_F(StoredSql, DefaultsOfTheOrderHeaderAndTheAssetReturn) {
    // Works on a copy, so rows inserted here do not reach the suite's shared account set;
    // overwrite_existing lets the copy be remade.
    const std::string copy = setFile() + ".orders";
    fs::copy_file(setFile(), copy, fs::copy_options::overwrite_existing);
    qz::db::Database db(copy);
    // The #...# literals are dates. Three orders dated the 30th, 31st and 29th; the provider's SQL
    // must return just DD1.
    db.execute("insert into XSDDZB (ID, DJBH, RQ, KHID) values (1, 'DD1', #2008-08-30#, 1)");
    db.execute("insert into XSDDZB (ID, DJBH, RQ, KHID) values (2, 'DD2', #2008-08-31#, 1)");
    db.execute("insert into XSDDZB (ID, DJBH, RQ, KHID) values (3, 'DD3', #2008-08-29#, 1)");
    db.execute("insert into zc_gh (RQ, ItemID, SL) values (#2008-08-30#, 1, 1)");

    const auto orders = db.query(findProvider(datasProviders(), "pXsddzb")->storedSql);
    ASSERT_EQ(orders.rows.size(), 1u);
    std::size_t djbh = 0;
    while (djbh < orders.columns.size() && orders.columns[djbh].name != "DJBH") ++djbh;
    ASSERT_LT(djbh, orders.columns.size());
    EXPECT_EQ(orders.rows[0][djbh].asText(), "DD1");

    EXPECT_EQ(db.query("select * from zc_gh").rows.size(), 1u);
    // The asset return row exists in zc_gh, yet pZC_Gh's stored SQL returns no rows on this data.
    EXPECT_TRUE(db.query(findProvider(datasProviders(), "pZC_Gh")->storedSql).rows.empty());
}

}  // namespace
