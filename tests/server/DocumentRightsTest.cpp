// The document methods check the rights the client shows, whatever a client sends: the function
// of the document's window, Insert for a new document, the audit level, UnAudit and Delete. SYS
// holds every right. A refusal changes nothing.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "common/Rights.h"

namespace qz::server::testing {
namespace {

enum class Method { Create, Change, Audit1, Audit2, Unaudit, Delete };

// Gives each method the text that SCOPED_TRACE prints, so a failure names the method as well as
// the user code.
const char* nameOf(Method m) {
    switch (m) {
        case Method::Create: return "create";
        case Method::Change: return "change";
        case Method::Audit1: return "audit level 1";
        case Method::Audit2: return "audit level 2";
        case Method::Unaudit: return "unaudit";
        case Method::Delete: return "delete";
    }
    // Only reached by a value outside the enumerators, since the switch returns for each of them.
    return "";
}

class DocumentRightsTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // Run before any case, so that the Audit2 and Unaudit calls in call() work at index 1 on a
        // receipt that SYS first audits at index 0.
        sql("update CompanyInfo set fAuditNum = 2");
        // One group per set of item rights on the receipt's function; group 9 holds another window.
        const std::vector<std::pair<int, std::string>> groups = {
            {1, ""}, {2, "Insert"}, {3, "Auditing1"}, {4, "Auditing2,Auditing1"}, {5, "UnAudit"}, {6, "Delete"},
            {7, "Insert,Delete,UnAudit,Auditing1,Auditing2,Print"}};
        // Groups 1 to 7 all hold function '0402' / 'mnuCgsh'. Group 1's empty item list still
        // opens the window, which is why its user may only change a receipt.
        for (const auto& [id, items] : groups) {
            sql("insert into AppUserGroup (ID, gName, bmid) values (" + std::to_string(id) + ", 'g', 1)");
            sql("insert into Sys_GroupFuncRight values ('QZ', " + std::to_string(id) + ", '0402', 'mnuCgsh', '" + items +
                "', '2024-01-31')");
        }
        // Group 9 holds Insert, Delete, UnAudit and Auditing1 only on 'mnuXskd'. The "sales" case
        // expects none of them to count on a receipt.
        sql("insert into AppUserGroup (ID, gName, bmid) values (9, 'g', 1)");
        sql("insert into Sys_GroupFuncRight values ('QZ', 9, '0502', 'mnuXskd', 'Insert,Delete,UnAudit,Auditing1', "
            "'2024-01-31')");
    }

    // A receipt made by SYS in the state the method starts from; the method as `c` calls it.
    wire::DocumentReply call(wire::RemoteConnection& c, Method m, std::int64_t& id) {
        // Create runs as `c` itself; a refusal leaves reply.id at 0 and `id` at 0.
        if (m == Method::Create) {
            auto r = saveReceipt(c);
            id = r.id;
            return r;
        }
        // The receipt is saved by SYS through conn_, so every other method meets an existing
        // document whatever `c` may do.
        id = saveReceipt(*conn_).id;
        // Audit level 2 and unaudit at index 1 both start from a receipt already at the first
        // level.
        if (m == Method::Audit2 || m == Method::Unaudit) {
            EXPECT_TRUE(audit(*conn_, "CGSHZB", id, 0).ok);
        }
        switch (m) {
            case Method::Change: {
                auto p = rowsOf(c, "pCgshzb", "ID", id);
                // Sets BZ to "改" on the receipt's header row. The refusal check reads BZ back and
                // expects it still null.
                return save(c, "CGSHZB", changeLog("pCgshzb", p, p.rows[0], {{"BZ", Value("改")}}), emptyLog("pCgsh"));
            }
            case Method::Audit1: return audit(c, "CGSHZB", id, 0);
            case Method::Audit2: return audit(c, "CGSHZB", id, 1);
            case Method::Unaudit: return unaudit(c, "CGSHZB", id, 1);
            case Method::Delete: return remove(c, "CGSHZB", id);
            default: return {};
        }
    }
};

// A user without the right saved, audited, unaudited or deleted documents as he liked.
TEST_F(DocumentRightsTest, EachMethodNeedsItsRight) {
    struct Case {
        std::string code, gID;
        std::vector<Method> allowed;
    };
    using M = Method;
    // "badlist" sends "1) or (1=1" as its group list. The reader below rejects that text, so the
    // user gets no rights at all.
    const std::vector<Case> cases = {
        {"SYS", "", {M::Create, M::Change, M::Audit1, M::Audit2, M::Unaudit, M::Delete}},
        {"nogroup", "", {}},
        {"badlist", "1) or (1=1", {}},
        {"window", "(1)", {M::Change}},
        {"clerk", "(2)", {M::Create, M::Change}},
        {"audit1", "(3)", {M::Change, M::Audit1}},
        {"audit2", "(4)", {M::Change, M::Audit1, M::Audit2}},
        {"reverser", "(5)", {M::Change, M::Unaudit}},
        {"deleter", "(6)", {M::Change, M::Delete}},
        {"union", "(2,6)", {M::Create, M::Change, M::Delete}},
        {"all", "(7)", {M::Create, M::Change, M::Audit1, M::Audit2, M::Unaudit, M::Delete}},
        {"sales", "(9)", {}},
    };
    for (const auto& c : cases) {
        auto conn = c.code == "SYS" ? login() : user(c.code, c.gID);
        for (Method m : {M::Create, M::Change, M::Audit1, M::Audit2, M::Unaudit, M::Delete}) {
            SCOPED_TRACE(c.code + ": " + nameOf(m));
            const bool allowed = std::find(c.allowed.begin(), c.allowed.end(), m) != c.allowed.end();
            // The ledger row count is taken before the call, so a refused call can be shown to
            // have posted nothing.
            const std::int64_t before = count("select count(*) from Inv_ItemList");
            std::int64_t id = 0;
            const wire::DocumentReply reply = call(*conn, m, id);
            EXPECT_EQ(reply.ok, allowed) << reply.message;
            // Allowed calls are only checked for ok; what they wrote is not examined.
            if (allowed) continue;
            EXPECT_FALSE(reply.message.empty());
            // Nothing of a refused call is written.
            const std::string where = " from CGSHZB where ID=" + std::to_string(id);
            switch (m) {
                case M::Create: EXPECT_EQ(reply.id, 0); break;
                case M::Change: EXPECT_TRUE(value("select BZ" + where).isNull()); break;
                // A refused first audit leaves uFlag at 0.
                case M::Audit1: EXPECT_EQ(count("select uFlag" + where), 0); break;
                case M::Audit2:
                // Both methods start from uFlag 1, set by SYS's audit in call(), and a refusal
                // must leave it there.
                case M::Unaudit: EXPECT_EQ(count("select uFlag" + where), 1); break;
                case M::Delete: EXPECT_EQ(count("select count(*)" + where), 1); break;
            }
            EXPECT_EQ(count("select count(*) from Inv_ItemList"), before);
        }
    }
}

// The reader both programs share: group lists and item rights as the rights editor writes them.
TEST(RightsReader, GroupListsAndItemRights) {
    struct GroupCase {
        std::string text;
        std::optional<std::vector<std::int64_t>> ids;
    };
    // Nullopt marks text the reader rejects. Blanks are skipped, so " ( 2 , 2 ,5) " yields {2,5}
    // with the duplicate 2 dropped. A bare "4" is accepted, and "" and "()" both give an empty
    // list.
    const std::vector<GroupCase> groups = {
        {"(1,3)", std::vector<std::int64_t>{1, 3}}, {" ( 2 , 2 ,5) ", std::vector<std::int64_t>{2, 5}},
        {"4", std::vector<std::int64_t>{4}},        {"", std::vector<std::int64_t>{}},
        {"()", std::vector<std::int64_t>{}},        {"(1", std::nullopt},
        {"1) or (1=1", std::nullopt},              {"(1,,2)", std::nullopt},
        {"(-1)", std::nullopt},                     {"(1234567890123456789)", std::nullopt},
    };
    for (const auto& g : groups) EXPECT_EQ(rights::parseGroupIds(g.text), g.ids) << g.text;

    // " Auditing2" counts once its blank is trimmed and grants level 2. "Auditingx", "Auditing02"
    // and "Auditing0" grant no level, though "Auditing02" and "Auditing0" both still set canAudit.
    const auto r = rights::ItemRights::parse("Insert, Auditing2,Auditingx,Auditing02,UnAudit,Auditing0");
    EXPECT_TRUE(r.canInsert && r.canAudit && r.canUnAudit);
    EXPECT_FALSE(r.canDelete || r.canPrint);
    EXPECT_EQ(r.auditLevels, (std::vector<std::int64_t>{2}));
    // "Delete" must be a whole piece: "Deleted" grants nothing.
    EXPECT_FALSE(rights::ItemRights::parse("Deleted,insert").canDelete);
    // "insert" in lower case grants no Insert, so item names are matched with their case.
    EXPECT_FALSE(rights::ItemRights::parse("Deleted,insert").canInsert);
    // The administrator code is matched without regard to case, but only as the whole word.
    EXPECT_TRUE(rights::isAdministratorCode("sYs"));
    EXPECT_FALSE(rights::isAdministratorCode("SYS1"));
    // The purchase-return table maps to the receipt's function 'mnuCgsh'. "LSKDZB" maps to no
    // function.
    EXPECT_EQ(rights::documentFunction("cgthzb"), "mnuCgsh");
    EXPECT_EQ(rights::documentFunction("LSKDZB"), "");
}

}  // namespace
}  // namespace qz::server::testing
