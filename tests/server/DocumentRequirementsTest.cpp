// What every document type must name before it is stored, on both engines, whatever a client
// leaves out: a receipt without supplier, warehouse or purchase type, a delivery to customer 0, a
// requisition from no warehouse, an assembly without its product were stored and posted to nobody
// and nowhere. Kind fields hold one of their kinds (CGLX 99 was a purchase neither cash nor
// payable), every key names a row, a discount is a factor from 0 to 1 (NZK 1e6 made 1 x 8 an
// amount of 8,000,000) and a tax rate a percentage; a line's warehouse is its header's, as the
// ledger posts it. One table over every document type the server serves.
#include <gtest/gtest.h>

#include <set>

#include "DocumentFixture.h"
#include "server/documents/DocumentTypes.h"
#include "support/PostgresAccountSet.h"

namespace qz::server::testing {
namespace {

// True when `part` occurs anywhere in `text`. The refusal messages are matched by fragment.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A required field and the refusal (a part of it) when it is left out.
struct Required {
    const char* field;
    // A fragment that must occur in the refusal message, not the whole message.
    const char* message;
};

// A document of each type as a clerk completes it, and what it requires.
struct Type {
    const char* table;
    const char* headerProvider;
    const char* lineProvider;
    // A complete header without DJBH and RQ, which saveNew adds.
    Fields header;
    std::vector<Fields> lines;
    // Each required field yields two cases, one leaving the field out and one leaving it blank.
    std::vector<Required> required;
    std::vector<const char*> kinds;  // kind fields: 99 (or a code of no kind) is refused
};

Fields goods(const Fields& extra = {}) {
    Fields f{{"HH", Value(1)}, {"HPID", Value(1)}, {"SL", Value(2.0)}, {"DJ", Value(3.0)}};
    for (const auto& e : extra) {
        auto it = std::find_if(f.begin(), f.end(), [&](const auto& x) { return x.first == e.first; });
        if (it == f.end()) f.push_back(e);
        else it->second = e.second;
    }
    return f;
}
// Adds a RECID of "x" to the goods line, for line tables that hold one.
Fields keyed(Fields extra = {}) {
    extra.push_back({"RECID", Value("x")});
    return goods(extra);
}
// A line without goods: class 1, which SetUp inserts, and an amount of 10.
Fields money() { return {{"HH", Value(1)}, {"SRZCLBID", Value(1)}, {"JE", Value(10.0)}, {"RECID", Value("x")}}; }
// A purchase or sales line; sales lines carry their cost.
Fields trade(bool sales = false) {
    // Warehouse 1, a discount factor of 1 (inside 0 to 1) and a tax rate of 0, so the complete
    // document passes every range check.
    Fields f{{"CKID", Value(1)}, {"NZK", Value(1.0)}, {"NSL", Value(0.0)}};
    if (sales) f.push_back({"CBDJ", Value(1.0)});
    return keyed(f);
}

// Shared refusal fragments. The warehouse one also serves for DCCID and DRCID.
const char* const kWarehouse = "仓库未录入";
const char* const kSupplier = "'供应商'未录入";
const char* const kCustomer = "'客户'未录入";
const char* const kSalesman = "'业务员'未录入";

// Built once, on first call, as a function-local static. Every entry must save as it stands, since
// the test first saves each one complete.
const std::vector<Type>& types() {
    static const std::vector<Type> all = {
        {"CGSQZB", "pCgsqzb", "pCgsq", {}, {goods()}, {}, {}},
        {"CGDDZB", "pCgddzb", "pCgdd", {{"YWY", Value("张三")}}, {keyed()}, {{"YWY", "'员工'未录入"}}, {}},
        {"CGSHZB", "pCgshzb", "pCgsh",
         {{"GYSID", Value(7)}, {"CKID", Value(1)}, {"CGLX", Value(2)}, {"FPLX", Value(1)}, {"YWY", Value("张三")}},
         {trade()},
         {{"GYSID", kSupplier}, {"CKID", kWarehouse}, {"CGLX", "'采购类型'未录入"}, {"FPLX", "'发票类型'未录入"}, {"YWY", kSalesman}},
         {"CGLX", "FPLX"}},
        {"CGTHZB", "pCgthzb", "pCgth", {{"GYSID", Value(7)}, {"CKID", Value(1)}, {"THLX", Value(2)}}, {trade()},
         {{"GYSID", kSupplier}, {"CKID", kWarehouse}, {"THLX", "'退货类型'未录入"}}, {"THLX"}},
        {"CGFKZB", "pCgfkzb", "pCgfk",
         {{"GYSID", Value(7)}, {"FKLX", Value(2)}, {"SFKFSID", Value(1)}, {"ZHID", Value(1)}, {"JE", Value(10.0)}}, {},
         {{"FKLX", "'付款类型'未录入"}, {"GYSID", kSupplier}, {"SFKFSID", "付款方式不能为空！"}}, {"FKLX"}},
        {"XSDDZB", "pXsddzb", "pXsdd", {{"KHID", Value(9)}, {"YWY", Value("张三")}}, {keyed()},
         {{"KHID", kCustomer}, {"YWY", kSalesman}}, {}},
        {"XSKDZB", "pXskdzb", "pXskd",
         {{"KHID", Value(9)}, {"CKID", Value(1)}, {"XSLX", Value(2)}, {"FPLX", Value(1)}, {"YWY", Value("张三")}},
         {trade(true)},
         {{"KHID", kCustomer}, {"CKID", kWarehouse}, {"XSLX", "'销售类型'未录入"}, {"FPLX", "'发票类型'未录入"}, {"YWY", kSalesman}},
         {"XSLX", "FPLX"}},
        {"XSTHZB", "pXsthzb", "pXsth", {{"KHID", Value(9)}, {"CKID", Value(1)}, {"THLX", Value(2)}}, {trade(true)},
         {{"KHID", kCustomer}, {"CKID", kWarehouse}, {"THLX", "'退货类型'未录入"}}, {"THLX"}},
        {"LSKDZB", "pLskdzb", "pLskd", {{"KHID", Value(9)}, {"CKID", Value(1)}, {"XSLX", Value(2)}}, {trade(true)},
         {{"KHID", kCustomer}, {"CKID", kWarehouse}, {"XSLX", "'销售类型'未录入"}}, {"XSLX"}},
        {"XSSKZB", "pXsskzb", "pXssk",
         {{"KHID", Value(9)}, {"FKLX", Value(2)}, {"SFKFSID", Value(1)}, {"ZHID", Value(1)}, {"JE", Value(10.0)}}, {},
         {{"FKLX", "'收款类型'未录入"}, {"KHID", kCustomer}, {"SFKFSID", "收款方式不能为空！"}}, {"FKLX"}},
        {"LLZB", "pLlzb", "pLl", {{"CKID", Value(1)}, {"JSR", Value("张三")}}, {keyed({{"CKID", Value(1)}})},
         {{"CKID", kWarehouse}, {"JSR", "'领用人'未录入"}}, {}},
        {"TLZB", "pTlzb", "pTl", {{"CKID", Value(1)}, {"JSR", Value("张三")}}, {keyed({{"CKID", Value(1)}})},
         {{"CKID", kWarehouse}, {"JSR", "'归还人'未录入"}}, {}},
        {"CPJCZB", "pCpjczb", "pCpjc", {{"CKID", Value(1)}}, {keyed({{"CKID", Value(1)}})}, {{"CKID", kWarehouse}}, {}},
        {"CKDBZB", "pCkdbzb", "pCkdb",
         {{"DCCID", Value(1)}, {"DRCID", Value(2)}, {"DBTYPE", Value("CKDB")}, {"JSR", Value("张三")}},
         {keyed({{"DCCID", Value(1)}, {"DRCID", Value(2)}})},
         {{"DCCID", kWarehouse}, {"DRCID", kWarehouse}, {"DBTYPE", "单据类别无效"}, {"JSR", "'经手人'未录入"}}, {"DBTYPE"}},
        {"KCPDZB", "pKcpdzb", "pKcpd", {{"CKID", Value(1)}, {"BillType", Value("KCTZ")}}, {keyed({{"CKID", Value(1)}})},
         {{"CKID", kWarehouse}, {"BillType", "单据类别无效"}}, {"BillType"}},
        {"QTKCBDZB", "pQtkcbdzb", "pQtkcbd", {{"CKID", Value(1)}, {"QTKCBDLXID", Value(1)}, {"CRLX", Value(2)}},
         {keyed({{"CKID", Value(1)}, {"CRLX", Value(2)}})},
         {{"CKID", kWarehouse}, {"QTKCBDLXID", "库存变动类型不能为空！"}, {"CRLX", "'出入仓库类型'未录入"}}, {"CRLX"}},
        {"CKZZZB", "pCkzzzb", "pCkzz",
         {{"BillType", Value("HPZZ")}, {"CKID", Value(1)}, {"HPID", Value(1)}, {"SL", Value(5.0)}, {"DJ", Value(2.0)}},
         {goods({{"HPID", Value(2)}})},
         {{"BillType", "单据类别无效"}, {"CKID", kWarehouse}, {"HPID", "'货品'未录入"}, {"SL", "'数量'未录入"}}, {"BillType"}},
        {"FYKZZB", "pFykzzb", "pFykz", {{"SFKFSID", Value(1)}, {"ZHID", Value(1)}, {"GYSID", Value(7)}}, {money()},
         {{"SFKFSID", "付款方式不能为空！"}}, {}},
        {"QTSRZB", "pQtsrzb", "pQtsr", {{"SFKFSID", Value(1)}, {"ZHID", Value(1)}, {"KHID", Value(9)}}, {money()},
         {{"SFKFSID", "收款方式不能为空！"}}, {}},
        {"SC_SCJHZB", "pSC_scjhZB", "pSC_scjh", {}, {goods()}, {}, {}},
        {"SC_WLXQJHZB", "pSC_wlxqjhZB", "pSC_wlxqjh", {{"CKID", Value(1)}}, {goods()}, {}, {}},
        {"SC_CGJHZB", "pSC_cgjhZB", "pSC_cgjh", {{"GYSID", Value(7)}}, {goods()}, {}, {}},
        {"SC_BOMZB", "pSC_Bomzb", "pSC_Bom", {{"HPID", Value(1)}}, {goods()}, {}, {}},
        {"SC_PRODUCEORDERZB", "pSC_ProduceOrderZB", "pSC_ProduceOrder", {}, {goods()}, {}, {}},
        {"SC_WTJGZB", "pSC_WtjgZB", "pSC_Wtjg", {{"GYSID", Value(7)}, {"CKID", Value(1)}}, {goods()}, {}, {}},
    };
    return all;
}

// The header keys that name a master row.
const std::set<std::string> kHeaderKeys = {"GYSID", "KHID", "CKID", "DCCID", "DRCID", "SFKFSID", "ZHID", "QTKCBDLXID", "HPID"};

// Runs once per engine parameter, with tables under the prefix qz_req_.
class DocumentRequirementsTest : public EngineDocumentFixture {
protected:
    DocumentRequirementsTest() : EngineDocumentFixture("qz_req_") {}
    // Returns early if the base setup skipped or failed. Otherwise it replaces the master rows the
    // documents name: accounts 1 and 2, payment method 1 on account 1 and method 2 on account 0,
    // inbound stock change type 1, and income/expense class 1.
    void SetUp() override {
        EngineDocumentFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"SFKFS", "ZH", "QTKCBDLX", "SRZCLB"}) sql(std::string("delete from ") + t);
        sql("insert into ZH(ID,MC) values (1,'现金柜')");
        sql("insert into ZH(ID,MC) values (2,'工行')");
        sql("insert into SFKFS(ID,MC,ZHID) values (1,'现金',1)");
        sql("insert into SFKFS(ID,MC,ZHID) values (2,'支票',0)");
        sql("insert into QTKCBDLX(ID,MC,RKL,THBZ) values (1,'赠品入库',1,0)");
        sql("insert into SRZCLB(ID,BH,MC,SRL) values (1,'01','杂费',0)");
    }

    // A new document of `type` with its header's and lines' fields replaced by (or, for a null
    // Value named in `drop`, left out of) the changes.
    wire::DocumentReply saveNew(const Type& type, const Fields& header = {}, const Fields& line = {},
                                const std::string& drop = "") {
        // The document starts from DJBH and RQ, then takes the type's header without the dropped
        // field. A dropped field is absent from the sent header, unlike a blank one, which is sent
        // as 0 or spaces.
        Fields h{{"DJBH", Value("新单")}, {"RQ", Value("2026-12-05")}};
        for (const auto& f : type.header)
            if (f.first != drop) h.push_back(f);
        // The changes are merged after dropping, so a change can still set a field of the same
        // name.
        merge(h, header);
        std::vector<Fields> lines = type.lines;
        for (auto& l : lines) {
            l.push_back({"RQ", Value("2026-12-05")});
            merge(l, line);
        }
        // Both insert logs are sent together in one save.
        return saveAsSent(*conn_, type.table, insertLog(type.headerProvider, {h}), insertLog(type.lineProvider, lines));
    }
    // Overwrites the value of a field already present by name, or appends the field. The order of
    // `into` is kept.
    static void merge(Fields& into, const Fields& changes) {
        for (const auto& c : changes) {
            auto it = std::find_if(into.begin(), into.end(), [&](const auto& f) { return f.first == c.first; });
            if (it == into.end()) into.push_back(c);
            else it->second = c.second;
        }
    }
    // Counts every row in the header table. Each complete save is removed right away, so any count
    // above 0 after a refused case means that case stored a row.
    std::int64_t stored(const Type& type) { return count(std::string("select count(*) from ") + type.table); }
    // The `where 1=0` returns no rows but still reports the columns. Names are upper-cased because
    // PostgreSQL reports unquoted identifiers in lower case, while the checks below use upper
    // case.
    std::set<std::string> columnsOf(const std::string& table) {
        std::set<std::string> names;
        for (const auto& c : rows("select * from " + table + " where 1=0").columns) {
            std::string upper = c.name;
            for (auto& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
            names.insert(upper);
        }
        return names;
    }
};

// Parameter 0 names the SQLite instance and 1 the PostgreSQL one.
std::string engineName(const ::testing::TestParamInfo<int>& p) { return p.param == 0 ? "SQLite" : "PostgreSQL"; }

TEST_P(DocumentRequirementsTest, EveryTypeRefusesWhatItsWindowWouldNotSave) {
    // Every type the server serves is in the table.
    std::set<std::string> covered;
    for (const Type& t : types()) covered.insert(t.table);
    // Every header table in documentTypes() must have an entry in types(), so a newly served type
    // cannot go untested.
    for (const auto& t : documents::documentTypes()) EXPECT_TRUE(covered.count(std::string(t.headerTable))) << t.headerTable;

    for (const Type& type : types()) {
        SCOPED_TRACE(type.table);
        // The complete document is saved (and deleted again).
        const auto complete = saveNew(type);
        ASSERT_TRUE(complete.ok) << complete.message;
        // Deleted so that stored() reads 0 before the refusal cases.
        ASSERT_TRUE(remove(*conn_, type.table, complete.id).ok);

        struct Case {
            std::string what;
            Fields header, line;
            std::string drop;
            std::string message;
        };
        std::vector<Case> cases;
        // Left-out cases go through `drop`, so the field is absent from the header entirely.
        for (const Required& r : type.required) cases.push_back({std::string(r.field) + " left out", {}, {}, r.field, r.message});
        for (const Required& r : type.required) {
            const std::string f = r.field;
            // Name and kind-code fields are blanked as two spaces, keys and numeric kinds as 0.
            // GYSID set to 0, for example, must bring the supplier refusal.
            const bool text = f == "YWY" || f == "JSR" || f == "DBTYPE" || f == "BillType";
            cases.push_back({std::string(r.field) + " blank", {{r.field, text ? Value("  ") : Value(0)}}, {}, "", r.message});
        }
        for (const char* kind : type.kinds) {
            // The code kinds get an unknown code and the numeric kinds 99. Only the fragment
            // shared by all invalid-kind refusals is expected.
            const bool code = kind == std::string("DBTYPE") || kind == std::string("BillType");
            cases.push_back({std::string(kind) + " out of its list", {{kind, code ? Value("XXXX") : Value(99)}}, {}, "", "无效"});
        }
        for (const auto& f : type.header)
            if (kHeaderKeys.count(f.first)) cases.push_back({f.first + " of no row", {{f.first, Value(999)}}, {}, "", "不存在"});
        const auto lineColumns = columnsOf(std::string(documents::findDocumentType(type.table)->lineTable));
        const auto headerColumns = columnsOf(type.table);
        // The line checks apply only to types that have lines; the two payment types have none.
        // Each check also requires its column in the line table.
        if (!type.lines.empty()) {
            if (lineColumns.count("HPID")) cases.push_back({"line goods of no row", {}, {{"HPID", Value(999)}}, "", "货品不存在"});
            if (lineColumns.count("SRZCLBID"))
                cases.push_back({"line class of no row", {}, {{"SRZCLBID", Value(999)}}, "", "收支类别不存在"});
            if (lineColumns.count("NZK")) {
                // The bounds are probed from both sides: 1e6 and -0.5 around 0 to 1, and -50 and
                // 150 around 0 to 100.
                cases.push_back({"line discount 1e6", {}, {{"NZK", Value(1e6)}}, "", "折扣应在 0 至 1 之间"});
                cases.push_back({"line discount -0.5", {}, {{"NZK", Value(-0.5)}}, "", "折扣应在 0 至 1 之间"});
            }
            if (lineColumns.count("NSL")) {
                cases.push_back({"line tax -50", {}, {{"NSL", Value(-50.0)}}, "", "税率应在 0 至 100 之间"});
                cases.push_back({"line tax 150", {}, {{"NSL", Value(150.0)}}, "", "税率应在 0 至 100 之间"});
            }
        }
        // A header discount is checked only for types that post to the ledger.
        if (headerColumns.count("NZK") && documents::findDocumentType(type.table)->posting.form != documents::PostingForm::None)
            cases.push_back({"header discount 1e6", {{"NZK", Value(1e6)}}, {}, "", "折扣应在 0 至 1 之间"});

        // Every case must be refused, its message must contain the expected fragment, and no
        // header row may remain.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const auto reply = saveNew(type, c.header, c.line, c.drop);
            EXPECT_FALSE(reply.ok) << "stored as " << reply.number;
            EXPECT_TRUE(contains(reply.message, c.message)) << reply.message;
            EXPECT_EQ(stored(type), 0);
        }
    }
    // Nothing in this test is audited, so the ledger must be empty on this engine.
    EXPECT_EQ(count("select count(*) from Inv_ItemList"), 0);
}

// A line's warehouse is its header's: a line sent with warehouse 99 (or another than the header's)
// is stored with the header's, and the ledger and the line agree.
TEST_P(DocumentRequirementsTest, ALinesWarehouseIsItsHeaders) {
    // Warehouse 3 exists, so a DCCID or DRCID of 3 names a real row yet differs from the header's
    // 1 or 2. CKID 99 names no row at all. The save must succeed either way, because the header's
    // value replaces the line's.
    sql("insert into CK(ID,MC) values (3,'三号仓')");
    for (const Type& type : types()) {
        const auto* t = documents::findDocumentType(type.table);
        // Types that do not post have no warehouse to carry into the ledger.
        if (t->posting.form == documents::PostingForm::None) continue;
        SCOPED_TRACE(type.table);
        const std::string lines(t->lineTable);
        const auto columns = columnsOf(lines);
        Fields wrong;
        for (const char* c : {"CKID", "DCCID", "DRCID"})
            if (columns.count(c)) wrong.push_back({c, Value(c == std::string("CKID") ? 99 : 3)});
        if (wrong.empty()) continue;
        const auto saved = saveNew(type, {}, wrong);
        ASSERT_TRUE(saved.ok) << saved.message;
        const std::string id = std::to_string(saved.id);
        // For each column sent wrong, every line of the document must hold the header's value.
        for (const auto& [column, sent] : wrong)
            EXPECT_EQ(count("select count(*) from " + lines + " L, " + type.table + " H where L.ZBID=H.ID and H.ID=" + id +
                            " and L." + column + "=H." + column),
                      std::int64_t(type.lines.size()))
                << column << " of the lines is not the header's";
        const auto audited = audit(*conn_, type.table, saved.id, 0);
        ASSERT_TRUE(audited.ok) << audited.message;
        // A ledger row matched to its line by goods must carry that line's warehouse.
        if (columns.count("CKID"))
            EXPECT_EQ(count("select count(*) from Inv_ItemList I, " + lines + " L where I.DJBH='" + saved.number +
                            "' and L.ZBID=" + id + " and I.HPID=L.HPID and I.CKID<>L.CKID"),
                      0)
                << "the ledger posts another warehouse than the line holds";
        // Neither 99 nor 3 may reach the ledger; only the headers' warehouses 1 and 2 may appear.
        EXPECT_EQ(count("select count(*) from Inv_ItemList where DJBH='" + saved.number + "' and CKID not in (1,2)"), 0);
    }
}

// Runs the suite once on SQLite (0) and once on PostgreSQL (1).
INSTANTIATE_TEST_SUITE_P(Engines, DocumentRequirementsTest, ::testing::Values(0, 1), engineName);

}  // namespace
}  // namespace qz::server::testing
