// Reconciling the rows that the server refused, against a server in process. The customers
// provider locates rows by ID; the account set holds the walk-in customer (ID 1, "散客").
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client/dataset/ClientDataSet.h"
#include "server/ServerFixture.h"

namespace qz::client {
namespace {

using server::testing::ServerFixture;

// Logs in once per test and drops the connection in TearDown, before the server fixture's own
// teardown.
class ReconcileTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        conn_ = login();
    }
    void TearDown() override {
        conn_.reset();
        ServerFixture::TearDown();
    }

    // Opens a fresh customers dataset on pKh with no command text of its own, so each call starts
    // with no change log.
    std::unique_ptr<ClientDataSet> customers() {
        auto ds = std::make_unique<ClientDataSet>("Kh");
        ds->setConnection(conn_.get());
        ds->providerName = "pKh";
        ds->open();
        return ds;
    }

    // Appends and posts one row, with BH built as K followed by the ID (3 gives K3). The change
    // only reaches the server on applyUpdates.
    static void addCustomer(ClientDataSet& ds, int id, const QString& name) {
        ds.append();
        ds.fieldByName("ID").setAsInteger(id);
        ds.fieldByName("BH").setAsString(QString("K%1").arg(id));
        ds.fieldByName("MC").setAsString(name);
        ds.post();
    }

    std::string serverName(int id) {
        auto p = open(*conn_, "pTmp", "select MC from KH where ID = " + std::to_string(id));
        return p.rows.empty() ? "<none>" : p.rows[0][0].asText();
    }

    std::int64_t serverCount() { return open(*conn_, "pTmp", "select count(*) as n from KH").rows[0][0].asInteger(); }

    std::unique_ptr<wire::RemoteConnection> conn_;
};

TEST_F(ReconcileTest, TheHandlerSeesTheFailedRow) {
    auto ds = customers();
    addCustomer(*ds, 1, "新客户");  // collides with the walk-in customer
    bool called = false;
    // The handler runs positioned on the failed row. Value and newValue hold the client's insert,
    // oldValue is empty for an insert, and curValue holds the server's value only where it differs
    // from the client's.
    ds->events.onReconcileError = [&](ClientDataSet& d, const ReconcileError& e) {
        called = true;
        EXPECT_EQ(e.kind, wire::UpdateKind::Insert);
        EXPECT_FALSE(e.message.isEmpty());
        const Field& mc = d.fieldByName("MC");
        EXPECT_EQ(mc.value().asText(), "新客户");
        EXPECT_EQ(mc.newValue()->asText(), "新客户");
        EXPECT_FALSE(mc.oldValue().has_value()) << "an insert has no values as read";
        EXPECT_EQ(mc.curValue()->asText(), "散客") << "the server's conflicting value";
        EXPECT_FALSE(d.fieldByName("ID").curValue().has_value()) << "the same on both sides is no conflict";
        return ReconcileAction::Skip;
    };
    // applyUpdates returns the number of rows that failed; with -1 no error limit stops the other
    // rows.
    EXPECT_EQ(ds->applyUpdates(-1), 1);
    EXPECT_TRUE(called);
}

// Each case inserts ID 1 over the seeded row, lets the handler answer, then applies again with
// Skip. Cancel drops the local row, and Refresh replaces it with the server's row. Correct moves
// the row to ID 2, so the second apply inserts it. Merge turns it into a modify of the server row
// (oldValue becomes 散客), so the second apply renames row 1.
TEST_F(ReconcileTest, EachActionDoesWhatThePlatformMeansByIt) {
    struct Case {
        ReconcileAction action;
        int changesLeft;
        int rowsLeft;              // rows of the local dataset
        const char* localName;     // MC of the last local row
        UpdateStatus localStatus;  // of the last local row
        int errorsOnReapply;       // a second apply, skipping any failure
        std::string serverNameOf1, serverNameOf2;
    } cases[] = {
        {ReconcileAction::Skip, 1, 2, "新客户", UpdateStatus::Inserted, 1, "散客", "<none>"},
        {ReconcileAction::Abort, 1, 2, "新客户", UpdateStatus::Inserted, 1, "散客", "<none>"},
        {ReconcileAction::Correct, 1, 2, "新客户", UpdateStatus::Inserted, 0, "散客", "新客户"},
        {ReconcileAction::Cancel, 0, 1, "散客", UpdateStatus::Unmodified, 0, "散客", "<none>"},
        {ReconcileAction::Refresh, 0, 2, "散客", UpdateStatus::Unmodified, 0, "散客", "<none>"},
        {ReconcileAction::Merge, 1, 2, "新客户", UpdateStatus::Modified, 0, "新客户", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.action));
        auto ds = customers();
        addCustomer(*ds, 1, "新客户");
        ds->events.onReconcileError = [&](ClientDataSet& d, const ReconcileError&) {
            // Only Correct edits the row inside the handler; the edited ID is what the next apply
            // sends.
            if (c.action == ReconcileAction::Correct) d.fieldByName("ID").setAsInteger(2);
            return c.action;
        };
        EXPECT_EQ(ds->applyUpdates(-1), 1);
        EXPECT_EQ(ds->changeCount(), c.changesLeft);
        EXPECT_EQ(ds->recordCount(), c.rowsLeft);
        ds->last();
        EXPECT_EQ(ds->fieldByName("MC").asString(), c.localName);
        EXPECT_EQ(ds->updateStatus(), c.localStatus);
        if (c.action == ReconcileAction::Merge) {
            EXPECT_EQ(ds->fieldByName("MC").oldValue()->asText(), "散客");
        }

        // The second handler only skips, so errorsOnReapply counts what the first action left
        // failing.
        ds->events.onReconcileError = [](ClientDataSet&, const ReconcileError&) { return ReconcileAction::Skip; };
        EXPECT_EQ(ds->applyUpdates(-1), c.errorsOnReapply);
        EXPECT_EQ(serverName(1), c.serverNameOf1);
        EXPECT_EQ(serverName(2), c.serverNameOf2);

        // Back to the seed for the next case.
        exec(*conn_, "delete from KH where ID <> 1");
        exec(*conn_, "update KH set MC = '散客' where ID = 1");
    }
}

// Two rows with ID 1 fail and the ID 3 row goes through. After Abort the handler is not called for
// the second failure, yet both failures are still counted and stay logged.
TEST_F(ReconcileTest, AbortStopsReconcilingTheRestAndEverythingStaysLogged) {
    for (auto action : {ReconcileAction::Skip, ReconcileAction::Abort}) {
        auto ds = customers();
        addCustomer(*ds, 1, "甲");
        addCustomer(*ds, 1, "乙");
        addCustomer(*ds, 3, "丙");
        int calls = 0;
        ds->events.onReconcileError = [&](ClientDataSet&, const ReconcileError&) {
            ++calls;
            return action;
        };
        EXPECT_EQ(ds->applyUpdates(-1), 2);
        EXPECT_EQ(calls, action == ReconcileAction::Abort ? 1 : 2);
        EXPECT_EQ(ds->changeCount(), 2) << "the row that went through is merged";
        exec(*conn_, "delete from KH where ID <> 1");
    }
}

// With a limit of 0, one failure rolls back the whole apply, so the good row 5 is not committed
// but stays in the log. Cancel removes only the bad row.
TEST_F(ReconcileTest, WithErrorLimitZeroNothingIsMergedBesidesWhatTheHandlerDecides) {
    auto ds = customers();
    addCustomer(*ds, 5, "好");
    addCustomer(*ds, 1, "坏");
    ds->events.onReconcileError = [](ClientDataSet&, const ReconcileError&) { return ReconcileAction::Cancel; };
    EXPECT_EQ(ds->applyUpdates(0), 1);
    EXPECT_EQ(serverCount(), 1) << "rolled back";
    EXPECT_EQ(ds->changeCount(), 1) << "the good row waits for the next apply; the bad one was cancelled";
    // The second apply holds only row 5, which now succeeds.
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(serverName(5), "好");
}

TEST_F(ReconcileTest, MergeKeepsWhatTheClientChangedAndTakesTheRestFromTheServer) {
    // The users provider finds a row by its key alone, so a refused change comes back with the row.
    exec(*conn_, "insert into AppUser (ID, uCode, uName, gName) values (2, 'U2', 'n', 'g0')");
    auto ds = std::make_unique<ClientDataSet>("AppUser");
    ds->setConnection(conn_.get());
    ds->providerName = "pAppUser";
    ds->open();
    ASSERT_TRUE(ds->locate("ID", {Value(2)}));
    ds->edit();
    ds->fieldByName("ID").setAsInteger(1);  // taken: the update fails
    ds->fieldByName("uName").setAsString("client");
    ds->post();
    exec(*conn_, "update AppUser set gName = 'G' where ID = 2");  // another user, meanwhile

    ds->events.onReconcileError = [](ClientDataSet& d, const ReconcileError& e) {
        EXPECT_EQ(e.kind, wire::UpdateKind::Modify);
        EXPECT_EQ(d.fieldByName("gName").curValue()->asText(), "G");
        EXPECT_FALSE(d.fieldByName("uName").curValue().has_value()) << "unchanged on the server";
        EXPECT_EQ(d.fieldByName("uName").oldValue()->asText(), "n");
        return ReconcileAction::Merge;
    };
    // Merge keeps the client's uName and takes gName from the server as both the value and the new
    // original, so the next update does not send gName back over the other user's change.
    EXPECT_EQ(ds->applyUpdates(-1), 1);
    ASSERT_TRUE(ds->locate("uCode", {Value("U2")}));
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(ds->fieldByName("gName").asString(), "G");
    EXPECT_EQ(ds->fieldByName("gName").oldValue()->asText(), "G");
    EXPECT_EQ(ds->fieldByName("uName").asString(), "client");

    // Moving the ID back to 2 lets the update succeed. The server row must end up with the
    // client's uName and the other user's gName.
    ds->edit();
    ds->fieldByName("ID").setAsInteger(2);
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    auto row = open(*conn_, "pTmp", "select uName, gName from AppUser where ID = 2");
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows[0][0].asText(), "client");
    EXPECT_EQ(row.rows[0][1].asText(), "G") << "the other user's change survives";
}

// Rows 7 and 8 join the seeded row. Each case changes row 7, then moves it to ID 70 on the server
// so the apply cannot find it. Refresh then drops the local row (2 of 3 left), and Cancel on a
// delete brings the row back (3 rows).
TEST_F(ReconcileTest, RowsGoneFromTheServer) {
    exec(*conn_, "insert into KH (ID, BH, MC) values (7, 'K7', '七')");
    exec(*conn_, "insert into KH (ID, BH, MC) values (8, 'K8', '八')");
    struct Case {
        const char* what;
        std::function<void(ClientDataSet&)> change;
        ReconcileAction action;
        int rowsLeft, changesLeft;
    } cases[] = {
        {"modify, refresh", [](ClientDataSet& d) {
             d.edit();
             d.fieldByName("MC").setAsString("改");
             d.post();
         },
         ReconcileAction::Refresh, 2, 0},
        {"delete, cancel", [](ClientDataSet& d) { d.deleteRecord(); }, ReconcileAction::Cancel, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = customers();
        ASSERT_TRUE(ds->locate("ID", {Value(7)}));
        c.change(*ds);
        exec(*conn_, "update KH set ID = 70 where ID = 7");  // the row is no longer where the client read it
        bool sawNoServerRow = false;
        ds->events.onReconcileError = [&](ClientDataSet& d, const ReconcileError&) {
            // With no server row there is no curValue, while oldValue still holds the ID 7 that
            // the client read.
            sawNoServerRow = !d.fieldByName("MC").curValue().has_value() && d.fieldByName("ID").oldValue()->asInteger() == 7;
            return c.action;
        };
        EXPECT_EQ(ds->applyUpdates(-1), 1);
        EXPECT_TRUE(sawNoServerRow);
        EXPECT_EQ(ds->recordCount(), c.rowsLeft);
        EXPECT_EQ(ds->changeCount(), c.changesLeft);
        // Moves the server row back to ID 7 for the next case.
        exec(*conn_, "update KH set ID = 7 where ID = 70");
    }
}

}  // namespace
}  // namespace qz::client
