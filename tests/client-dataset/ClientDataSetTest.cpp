// The client dataset against a server in process: packets, fields, navigation, editing, the
// change log and its apply, several datasets in one transaction, deferred memo and BLOB contents,
// the local file, sorting, locate, events.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "client/dataset/ClientDataSet.h"
#include "server/ServerFixture.h"

namespace qz::client {
namespace {

using server::testing::ServerFixture;

// Default row count for fill(). With packets of 10 it takes three packets, so every whole-data
// check has to fetch past the first packet.
constexpr int kRows = 25;

// T: ID, MC, SL, JE, RQ, ZT, BZ (memo), PIC (blob); row i has ID i, MC "名称i", SL 1.5 * i.
class DataSetServerTest : public ServerFixture {
protected:
    // Each test creates table T on a fresh server. ZT defaults to 0, so inserts that leave ZT out
    // still succeed.
    void SetUp() override {
        ServerFixture::SetUp();
        conn_ = login();
        run("create table T (ID integer primary key, MC varchar(20), SL float, JE currency, RQ date, "
            "ZT boolean not null default 0, BZ longtext, PIC image)");
    }
    void TearDown() override {
        conn_.reset();
        ServerFixture::TearDown();
    }

    void run(const std::string& sql) { exec(*conn_, sql); }

    // Row i gets SL 1.5*i, JE i, a day-of-month date padded to two digits, ZT 1 for odd i and the
    // memo "note i"; PIC stays null. For example, i=3 gives SL 4.5, JE 3 and ZT 1.
    void fill(int n = kRows) {
        for (int i = 1; i <= n; ++i)
            run("insert into T (ID, MC, SL, JE, RQ, ZT, BZ) values (" + std::to_string(i) + ", '名称" + std::to_string(i) +
                "', " + std::to_string(1.5 * i) + ", " + std::to_string(i) + ", #2024-01-" + (i < 10 ? "0" : "") +
                std::to_string(i) + "#, " + (i % 2 ? "1" : "0") + ", 'note " + std::to_string(i) + "')");
    }

    // Builds an unopened dataset over the pTmp provider with free SQL. Packet -1 fetches all rows
    // at open, a positive value fetches that many per packet, and 0 opens with fields only.
    std::unique_ptr<ClientDataSet> dataSet(const QString& sql = "select * from T order by ID", int packet = -1,
                                           const QString& provider = "pTmp") {
        auto ds = std::make_unique<ClientDataSet>("cdsT");
        ds->setConnection(conn_.get());
        ds->providerName = provider;
        ds->commandText = sql;
        ds->packetRecords = packet;
        return ds;
    }

    // Both helpers read the first column of the first row straight from the server, bypassing any
    // dataset; at() throws if the query returns no row.
    std::int64_t scalar(const std::string& sql) { return open(*conn_, "pTmp", sql).rows.at(0).at(0).asInteger(); }
    std::string text(const std::string& sql) { return open(*conn_, "pTmp", sql).rows.at(0).at(0).asText(); }

    std::unique_ptr<wire::RemoteConnection> conn_;
};

// Walks from the first row to eof collecting IDs. Moving past the fetched rows makes the dataset
// fetch more, so the cursor ends at eof.
std::vector<std::int64_t> ids(ClientDataSet& ds) {
    std::vector<std::int64_t> out;
    ds.first();
    while (!ds.eof()) {
        out.push_back(ds.fieldByName("ID").asInteger());
        ds.next();
    }
    return out;
}

// Each case opens with packets of 10, so 10 of 25 rows are present. The check must pull in the
// rest, after which allFetched turns true.
TEST_F(DataSetServerTest, WholeDataOperationsFetchTheRemainingPackets) {
    fill();
    double total = 0;
    // Expected sum of SL: 1.5 * (1+2+...+25) = 1.5 * 325 = 487.5.
    for (int i = 1; i <= kRows; ++i) total += 1.5 * i;
    struct Case {
        const char* what;
        std::function<void(ClientDataSet&)> check;
    } cases[] = {
        {"record count", [](ClientDataSet& ds) { EXPECT_EQ(ds.recordCount(), kRows); }},
        {"last", [](ClientDataSet& ds) {
             ds.last();
             EXPECT_EQ(ds.fieldByName("ID").asInteger(), kRows);
         }},
        {"locate", [](ClientDataSet& ds) { EXPECT_TRUE(ds.locate("ID", {Value(kRows - 1)})); }},
        {"sort", [](ClientDataSet& ds) {
             ds.addIndex("byIdDown", "ID", "ID");
             ds.setIndexName("byIdDown");
             ds.first();
             EXPECT_EQ(ds.fieldByName("ID").asInteger(), kRows);
         }},
        {"filter", [](ClientDataSet& ds) {
             ds.setFilter("ID > 20");
             ds.setFiltered(true);
             // IDs 21 to 25 pass the filter, which is kRows - 20 = 5 rows.
             EXPECT_EQ(ds.visibleRowCount(), kRows - 20);
         }},
        {"sum", [&](ClientDataSet& ds) { EXPECT_DOUBLE_EQ(ds.sum("SL"), total); }},
        {"count", [](ClientDataSet& ds) { EXPECT_EQ(ds.count("MC"), kRows); }},
        {"scrolling past the fetched rows", [](ClientDataSet& ds) {
             const auto seen = ids(ds);
             ASSERT_EQ(seen.size(), std::size_t(kRows));
             for (int i = 0; i < kRows; ++i) EXPECT_EQ(seen[std::size_t(i)], i + 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = dataSet("select * from T order by ID", 10);
        ds->open();
        EXPECT_EQ(ds->visibleRowCount(), 10);
        EXPECT_FALSE(ds->allFetched());
        c.check(*ds);
        EXPECT_TRUE(ds->allFetched());
    }
}

// On a server with a 64 KiB frame limit, all rows come in many pieces.
class DataSetStreamTest : public DataSetServerTest {
protected:
    // The server ini text sets a 64 KiB transport frame, so a large result has to arrive in
    // several frames.
    std::string serverIni() const override { return "[Transport]\r\nFrameKB=64\r\n"; }
};

// A dataset that asks for all rows gets every row of a result larger than a frame, in order,
// when it opens and when it refreshes.
TEST_F(DataSetStreamTest, AllRowsBeyondOneFrameOpenWholeAndInOrder) {
    fill(20);
    // Starting from 20 rows, each pass copies every row with its ID shifted by n and a
    // 100-character memo. n runs 20, 40, ..., 640, doubling the rows six times to 1280, which is
    // well past one frame.
    for (int n = 20; n < 1280; n *= 2)
        run("insert into T (ID, MC, SL, BZ) select ID + " + std::to_string(n) + ", MC, SL, '" + std::string(100, 'x') +
            "' from T");
    auto ds = dataSet("select ID, MC, BZ from T order by ID", -1);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "open" : "refresh");
        if (pass == 0) ds->open();
        else ds->refresh();
        EXPECT_TRUE(ds->allFetched());
        const auto seen = ids(*ds);
        ASSERT_EQ(seen.size(), 1280u);
        int outOfOrder = 0;
        // Counts positions whose ID is not position+1, so any gap, duplicate or swap between
        // frames shows as a non-zero count.
        for (std::size_t i = 0; i < seen.size(); ++i) outOfOrder += seen[i] != std::int64_t(i + 1);
        EXPECT_EQ(outOfOrder, 0);
    }
}

// Two ways to get no rows: a false condition with all rows requested, and packet 0 over a table
// that has rows. Both must still give typed fields, with MC sized 20 from its varchar(20).
TEST_F(DataSetServerTest, FieldsComeFromTypedColumnsWithoutRows) {
    fill(3);
    for (int packet : {-1, 0}) {
        SCOPED_TRACE(packet);
        auto ds = dataSet(packet < 0 ? "select ID, MC, SL, JE, RQ, ZT from T where 1=2" : "select ID, MC, SL, JE, RQ, ZT from T",
                          packet);
        ds->open();
        EXPECT_TRUE(ds->isEmpty());
        EXPECT_TRUE(ds->bof() && ds->eof());
        EXPECT_TRUE(ds->allFetched());
        const std::pair<const char*, FieldKind> kinds[] = {{"ID", FieldKind::Integer}, {"MC", FieldKind::String},
                                                           {"SL", FieldKind::Float},   {"JE", FieldKind::Currency},
                                                           {"RQ", FieldKind::DateTime}, {"ZT", FieldKind::Boolean}};
        ASSERT_EQ(ds->fieldCount(), 6);
        for (const auto& [name, kind] : kinds) EXPECT_EQ(ds->fieldByName(name).kind(), kind) << name;
        // The field lookup ignores case here: "mc" finds MC.
        EXPECT_EQ(ds->fieldByName("mc").size(), 20);
        // Null-safe accessors on the empty dataset.
        EXPECT_EQ(ds->fieldByName("SL").asFloat(), 0);
        EXPECT_EQ(ds->fieldByName("MC").asString(), "");
        ds->append();
        ds->fieldByName("ID").setAsInteger(7);
        // A date given as text is converted, and it shows in the same form through displayText.
        ds->fieldByName("RQ").setAsString("2024-02-03");
        ds->post();
        EXPECT_EQ(ds->recordCount(), 1);
        EXPECT_EQ(ds->fieldByName("RQ").displayText(), "2024-02-03");
    }
}

// Declared fields choose which columns the dataset exposes, and onCalcFields fills the calculated
// cDouble for each row.
TEST_F(DataSetServerTest, PersistentFieldsChooseTheColumnsAndMissingOnesFailTheOpen) {
    fill(3);
    auto ds = dataSet();
    ds->addField("MC", FieldKind::String, 20);
    ds->addField("SL", FieldKind::Float);
    ds->addField("cDouble", FieldKind::Float, 0, FieldClass::Calculated);
    ds->events.onCalcFields = [](ClientDataSet& d) {
        d.fieldByName("cDouble").setAsFloat(d.fieldByName("SL").asFloat() * 2);
    };
    ds->open();
    ASSERT_EQ(ds->fieldCount(), 3);
    EXPECT_EQ(ds->findField("ID"), nullptr);
    ds->last();
    // The last row is ID 3 with SL 4.5, so cDouble is 9. Row 0 has SL 1.5, so valueAt reads 3.
    EXPECT_EQ(ds->fieldByName("cDouble").asFloat(), 9);
    EXPECT_EQ(ds->valueAt(0, ds->fieldByName("cDouble").index()).asFloat(), 3);
    // A column without a field stays in the rows and locates the change on the server.
    ds->edit();
    ds->fieldByName("MC").setAsString("changed");
    ds->post();
    const wire::ChangeLog log = ds->changeLog();
    ASSERT_EQ(log.rows.size(), 1u);
    // All eight columns of T go into the log, including ID, which has no field.
    EXPECT_EQ(log.columns.size(), 8u);
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(text("select MC from T where ID = 3"), "changed");
    ds->close();
    EXPECT_EQ(ds->fieldCount(), 3);  // persistent fields outlive the close

    auto missing = dataSet();
    missing->addField("NOPE", FieldKind::Integer);
    // The open must fail with a DataSetError naming the field and leave the dataset closed.
    try {
        missing->open();
        FAIL() << "opened without its field";
    } catch (const DataSetError& e) {
        EXPECT_NE(std::string(e.what()).find("Field 'NOPE' not found"), std::string::npos);
    }
    EXPECT_FALSE(missing->active());
}

// A wage list's 合计 is a field the client keeps: the rows that come from the server, in the first
// packet or a later one, show it computed, and nothing is left to save.
TEST_F(DataSetServerTest, KeptFieldsAreComputedForFetchedRows) {
    // Seven rows give SL sums of 1.5*(1+...+7) = 1.5*28, so cTwice sums to 84. Packet 3 makes rows
    // 4 to 7 arrive in later packets, and they must be computed too.
    fill(7);
    for (const int packet : {-1, 3}) {
        auto ds = dataSet("select * from T order by ID", packet);
        ds->addField("cTwice", FieldKind::Float, 0, FieldClass::InternalCalc);
        ds->events.onCalcFields = [](ClientDataSet& d) {
            d.fieldByName("cTwice").setAsFloat(d.fieldByName("SL").asFloat() * 2);
        };
        ds->open();
        std::vector<double> got, want;
        for (ds->first(); !ds->eof(); ds->next()) {
            got.push_back(ds->fieldByName("cTwice").asFloat());
            want.push_back(ds->fieldByName("SL").asFloat() * 2);
        }
        EXPECT_EQ(got, want) << "packet " << packet;
        EXPECT_EQ(ds->sum("cTwice"), 1.5 * 28 * 2) << "packet " << packet;
        EXPECT_EQ(ds->changeCount(), 0) << "packet " << packet;
    }
}

TEST_F(DataSetServerTest, MovingPostsAnEditAndDropsAnUntouchedInsert) {
    fill(5);
    auto ds = dataSet();
    ds->open();
    EXPECT_TRUE(ds->bof());
    // prior on the first row stays on row 1, with bof still set.
    ds->prior();
    EXPECT_EQ(ds->recNo(), 1);
    EXPECT_TRUE(ds->bof());

    ds->edit();
    ds->fieldByName("MC").setAsString("edited");
    // Moving while editing posts the edit first, leaving Browse state and one logged change.
    ds->next();
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->changeCount(), 1);
    ds->prior();
    EXPECT_EQ(ds->fieldByName("MC").asString(), "edited");
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(ds->fieldByName("MC").oldValue()->asText(), "名称1");

    ds->append();
    ds->first();  // nothing typed: the new row goes
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_EQ(ds->changeCount(), 1);

    // A new row with a typed value is posted by the move, so it stays as an insert at index 5.
    ds->append();
    ds->fieldByName("ID").setAsInteger(6);
    ds->first();
    EXPECT_EQ(ds->recordCount(), 6);
    EXPECT_EQ(ds->changeCount(), 2);
    EXPECT_EQ(ds->updateStatusAt(5), UpdateStatus::Inserted);

    ds->last();
    // last sets eof while row 6 stays current, and next from there stays on row 6.
    EXPECT_TRUE(ds->eof());
    ds->next();
    EXPECT_EQ(ds->recNo(), 6);
    // moveBy returns how far it really moved: from row 6, -3 reaches row 3, and from there -10 can
    // only go 2 rows, to row 1, setting bof.
    EXPECT_EQ(ds->moveBy(-3), -3);
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(ds->moveBy(-10), -2);
    EXPECT_TRUE(ds->bof());

    // Edit on an empty dataset inserts, as the platform does.
    auto empty = dataSet("select * from T where 1=2");
    empty->open();
    empty->edit();
    EXPECT_EQ(empty->state(), DataSetState::Insert);
}

TEST_F(DataSetServerTest, BookmarksFollowTheirRowThroughSortingAndDieWithIt) {
    fill(6);
    auto ds = dataSet();
    ds->open();
    ASSERT_TRUE(ds->locate("ID", {Value(4)}));
    const auto mark = ds->bookmark();
    ds->addIndex("down", "ID", "ID");
    ds->setIndexName("down");
    EXPECT_EQ(ds->fieldByName("ID").asInteger(), 4) << "sorting keeps the current row";
    ds->first();
    ds->gotoBookmark(mark);
    EXPECT_EQ(ds->fieldByName("ID").asInteger(), 4);
    ds->deleteRecord();
    // Deleting the marked row invalidates the bookmark, so going to it throws.
    EXPECT_FALSE(ds->bookmarkValid(mark));
    EXPECT_THROW(ds->gotoBookmark(mark), DataSetError);
    ds->first();
    const auto other = ds->bookmark();
    // Reopening invalidates bookmarks taken before the close, even for rows that load again.
    ds->close();
    ds->open();
    EXPECT_FALSE(ds->bookmarkValid(other));
}

TEST_F(DataSetServerTest, TheChangeLogGoesInOneRequestAndMergesAfterTheCommit) {
    fill(3);
    auto ds = dataSet();
    ds->open();
    ds->edit();
    ds->fieldByName("MC").setAsString("changed");
    ds->post();
    ds->append();
    ds->fieldByName("ID").setAsInteger(100);
    ds->fieldByName("MC").setAsString("new");
    ds->post();
    ASSERT_TRUE(ds->locate("ID", {Value(2)}));
    ds->deleteRecord();

    // The log lists rows in change order: modify of row 1, insert of 100, delete of row 2. Only
    // the fields that changed carry a new value.
    const wire::ChangeLog log = ds->changeLog();
    ASSERT_EQ(log.rows.size(), 3u);
    const int mc = ds->fieldByName("MC").index(), id = ds->fieldByName("ID").index();
    EXPECT_EQ(log.rows[0].kind, wire::UpdateKind::Modify);
    EXPECT_EQ(log.rows[0].oldValues[std::size_t(mc)]->asText(), "名称1");
    EXPECT_EQ(log.rows[0].newValues[std::size_t(mc)]->asText(), "changed");
    EXPECT_FALSE(log.rows[0].newValues[std::size_t(id)].has_value()) << "unchanged fields are unassigned";
    EXPECT_EQ(log.rows[1].kind, wire::UpdateKind::Insert);
    EXPECT_FALSE(log.rows[1].newValues[std::size_t(ds->fieldByName("SL").index())].has_value());
    EXPECT_EQ(log.rows[2].kind, wire::UpdateKind::Delete);
    EXPECT_EQ(log.rows[2].oldValues[std::size_t(id)]->asInteger(), 2);

    // applyUpdates(0) returns 0 failures, and the log is then merged, so rows read as Unmodified
    // and carry no new values.
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(text("select MC from T where ID = 1"), "changed");
    EXPECT_EQ(text("select MC from T where ID = 100"), "new");
    EXPECT_EQ(scalar("select count(*) as n from T where ID = 2"), 0);
    ds->first();
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Unmodified);
    EXPECT_FALSE(ds->fieldByName("MC").newValue().has_value());
}

TEST_F(DataSetServerTest, RevertCancelAndMergeTheChangeLog) {
    fill(3);
    auto ds = dataSet();
    auto change = [&] {
        ds->first();
        ds->edit();
        ds->fieldByName("MC").setAsString("changed");
        ds->post();
        ds->next();
        ds->deleteRecord();
        ds->append();
        ds->fieldByName("ID").setAsInteger(9);
        ds->post();
    };
    auto column = [&] {
        QStringList out;
        for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName("ID").asString() + ":" + ds->fieldByName("MC").asString();
        return out;
    };
    ds->open();
    change();
    ds->first();
    // Reverting row 1 undoes only its edit; the delete and the insert stay logged, giving 2
    // changes.
    ds->revertRecord();
    EXPECT_EQ(ds->fieldByName("MC").asString(), "名称1");
    EXPECT_EQ(ds->changeCount(), 2);
    ds->last();
    ds->revertRecord();  // an inserted row goes
    EXPECT_EQ(column(), (QStringList{"1:名称1", "3:名称3"}));
    EXPECT_EQ(ds->changeCount(), 1);

    ds->close();
    ds->open();
    change();
    // cancelUpdates drops all three changes: deleted row 2 returns and inserted row 9 goes.
    ds->cancelUpdates();
    EXPECT_EQ(column(), (QStringList{"1:名称1", "2:名称2", "3:名称3"}));
    EXPECT_EQ(ds->changeCount(), 0);

    change();
    // mergeChangeLog accepts the changes locally only. The delete and the insert become plain
    // data, with row 9 left with no MC.
    ds->mergeChangeLog();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(column(), (QStringList{"1:changed", "3:名称3", "9:"}));
    ds->first();
    EXPECT_EQ(ds->fieldByName("MC").oldValue()->asText(), "changed") << "merged values are the new originals";
    EXPECT_EQ(scalar("select count(*) as n from T"), 3) << "nothing went to the server";
}

// Values a program works out once the rows are in (a report's running balances) are stored as
// read: they show in the row and its view, leave nothing to save and send nothing to the server.
TEST_F(DataSetServerTest, ValuesStoredAsReadShowWithoutAChangeToSave) {
    fill(3);
    auto ds = dataSet();
    ds->open();
    Field& sl = ds->fieldByName("SL");
    Field& mc = ds->fieldByName("MC");
    std::vector<int> changedRows;
    QObject::connect(ds.get(), &ClientDataSet::dataChanged, [&](int row) { changedRows.push_back(row); });

    // Row index 1 is the second row (ID 2). The integer 7 is stored as a Float because SL is a
    // float field, and MC becomes null.
    ds->storeAsRead(1, {{&sl, Value(std::int64_t{7})}, {&mc, Value()}});
    EXPECT_EQ(changedRows, std::vector<int>{1}) << "the grid repaints the row";
    EXPECT_EQ(ds->valueAt(1, sl.index()).type(), Value::Type::Float) << "stored in the field's kind";
    EXPECT_DOUBLE_EQ(ds->valueAt(1, sl.index()).asFloat(), 7);
    EXPECT_TRUE(ds->valueAt(1, mc.index()).isNull());
    EXPECT_EQ(ds->valueAt(0, mc.index()).asText(), "名称1") << "other rows keep theirs";
    // setRecNo counts from 1, so 2 is the row just stored.
    ds->setRecNo(2);
    EXPECT_DOUBLE_EQ(sl.asFloat(), 7);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(ds->updateStatusAt(1), UpdateStatus::Unmodified);
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(text("select MC from T where ID = 2"), "名称2") << "nothing went to the server";

    auto other = dataSet();
    other->open();
    // storeAsRead throws for a field of another dataset, for index 3 when there are 3 rows, and
    // for a row in edit state.
    EXPECT_THROW(ds->storeAsRead(0, {{&other->fieldByName("SL"), Value(1.0)}}), DataSetError) << "a field of another dataset";
    EXPECT_THROW(ds->storeAsRead(3, {{&sl, Value(1.0)}}), DataSetError) << "beyond the rows";
    ds->edit();
    EXPECT_THROW(ds->storeAsRead(0, {{&sl, Value(1.0)}}), DataSetError) << "a row being edited";
    ds->cancel();
    // The refused store left row 0 at its read value 1.5.
    EXPECT_DOUBLE_EQ(ds->valueAt(0, sl.index()).asFloat(), 1.5);
}

// Without a handler, the failures come back as one DataSetError. With limit 0, the one failing
// insert (ID 1 duplicates the filled row) rolls back all three rows, so all 3 stay logged; with -1
// the other two commit and only the failed row stays.
TEST_F(DataSetServerTest, WithoutAHandlerFailuresAreListedAndTheErrorLimitDecidesWhatIsCommitted) {
    fill(1);
    struct Case {
        int maxErrors;
        std::int64_t committedRows;
        int changesLeft;
    } cases[] = {{0, 0, 3}, {-1, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxErrors);
        // Clears any rows committed by the previous case.
        run("delete from T where ID > 1");
        auto ds = dataSet();
        ds->open();
        for (int key : {200, 1, 201}) {
            ds->append();
            ds->fieldByName("ID").setAsInteger(key);
            ds->post();
        }
        try {
            ds->applyUpdates(c.maxErrors);
            FAIL() << "no error raised";
        } catch (const DataSetError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("有 1 条记录未能保存"), std::string::npos) << message;
            EXPECT_NE(message.find("插入"), std::string::npos) << message;
        }
        EXPECT_EQ(scalar("select count(*) as n from T where ID > 1"), c.committedRows);
        EXPECT_EQ(ds->changeCount(), c.changesLeft);
    }
}

TEST_F(DataSetServerTest, SeveralDataSetsApplyInOneTransactionInTheirOrder) {
    run("create table H (ID integer primary key, DJBH varchar(20))");
    run("create table L (RECID varchar(20) primary key, ZBID integer, SL float)");
    run("insert into H (ID, DJBH) values (1, 'existing')");
    auto header = dataSet("select * from H");
    auto lines = dataSet("select * from L");
    header->open();
    lines->open();
    auto addDocument = [&](int id) {
        header->append();
        header->fieldByName("ID").setAsInteger(id);
        header->fieldByName("DJBH").setAsString("CS" + QString::number(id));
        header->post();
        for (int i = 1; i <= 2; ++i) {
            lines->append();
            lines->fieldByName("RECID").setAsString(QString("%1-%2").arg(id).arg(i));
            lines->fieldByName("ZBID").setAsInteger(id);
            lines->post();
        }
    };
    addDocument(1);  // the header collides: the lines must not stay either
    int reconciled = 0;
    header->events.onReconcileError = [&](ClientDataSet&, const ReconcileError&) {
        ++reconciled;
        return ReconcileAction::Skip;
    };
    // Lines are listed before the header, in one transaction. The header insert fails, so nothing
    // is committed, and every change stays logged for the next try.
    EXPECT_EQ(ClientDataSet::applyUpdates({lines.get(), header.get()}, 0), 1);
    EXPECT_EQ(reconciled, 1);
    EXPECT_EQ(scalar("select count(*) as n from L"), 0);
    EXPECT_EQ(lines->changeCount(), 2);
    EXPECT_EQ(header->changeCount(), 1);

    // Corrected, the same request commits both, lines first.
    header->last();
    header->edit();
    header->fieldByName("ID").setAsInteger(2);
    header->post();
    lines->first();
    while (!lines->eof()) {
        lines->edit();
        lines->fieldByName("ZBID").setAsInteger(2);
        // next posts each line's edit before moving on.
        lines->next();
    }
    EXPECT_EQ(ClientDataSet::applyUpdates({lines.get(), header.get()}, 0), 0);
    EXPECT_EQ(scalar("select count(*) as n from L where ZBID = 2"), 2);
    EXPECT_EQ(text("select DJBH from H where ID = 2"), "CS1");
    EXPECT_EQ(lines->changeCount() + header->changeCount(), 0);
    const std::string log = app_->context().log().text();  // newest first
    // The log is newest first, so a header insert found earlier in the text ran after the lines'
    // inserts.
    EXPECT_LT(log.find("insert into H"), log.find("insert into L"));

    auto elsewhere = login();
    auto foreign = std::make_unique<ClientDataSet>("other");
    foreign->setConnection(elsewhere.get());
    foreign->providerName = "pTmp";
    foreign->commandText = "select * from H";
    foreign->open();
    foreign->edit();
    foreign->fieldByName("DJBH").setAsString("x");
    foreign->post();
    header->edit();
    header->fieldByName("DJBH").setAsString("y");
    header->post();
    // The datasets here sit on two different logins, and a joint apply of them is expected to
    // throw.
    EXPECT_THROW(ClientDataSet::applyUpdates({header.get(), foreign.get()}, 0), DataSetError);
}

TEST_F(DataSetServerTest, MemoAndBlobContentsAreFetchedWhenAFieldReadsThem) {
    fill(2);
    // Gives row 2 a short binary value in PIC.
    run("update T set PIC = X'00FF10' where ID = 2");
    auto ds = dataSet();
    ds->open();
    const int bz = ds->fieldByName("BZ").index();
    EXPECT_TRUE(ds->valueAt(0, bz).isNull()) << "the grid does not fetch";
    // Reading through the field fetches the memo and stores it in the row, so valueAt sees it
    // afterwards.
    EXPECT_EQ(ds->fieldByName("BZ").asString(), "note 1");
    EXPECT_EQ(ds->valueAt(0, bz).asText(), "note 1");
    ds->next();
    EXPECT_EQ(ds->fieldByName("PIC").value().blob().bytes, std::string("\x00\xFF\x10", 3));

    // A change of another field leaves the contents out of the change log.
    ds->first();
    ds->edit();
    ds->fieldByName("SL").setAsFloat(9);
    ds->post();
    ds->next();
    ds->edit();
    ds->fieldByName("BZ").setAsString("new note");
    ds->post();
    const auto log = ds->changeLog();
    ASSERT_EQ(log.rows.size(), 2u);
    // Editing SL on row 1 leaves BZ unassigned, so the memo is not resent; only row 2, whose BZ
    // was set, carries it.
    EXPECT_FALSE(log.rows[0].newValues[std::size_t(bz)].has_value());
    EXPECT_EQ(log.rows[1].newValues[std::size_t(bz)]->asText(), "new note");
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(text("select left(BZ, 50) as X from T where ID = 2"), "new note");
    EXPECT_EQ(text("select left(BZ, 50) as X from T where ID = 1"), "note 1");
}

TEST_F(DataSetServerTest, TheLocalFileKeepsRowsAndChangeLog) {
    fill(4);
    QTemporaryDir dir;
    const QString path = dir.filePath("frmTest.cds");
    auto ds = dataSet();
    ds->open();
    ds->edit();
    ds->fieldByName("MC").setAsString("changed");
    ds->post();
    ds->next();
    ds->deleteRecord();
    ds->append();
    ds->fieldByName("ID").setAsInteger(50);
    ds->fieldByName("RQ").setAsString("2024-03-04 10:30:00");
    ds->post();
    // The file keeps rows and change log: 4 rows show (one deleted, one inserted), with 3 logged
    // changes.
    ds->saveToFile(path);

    auto loaded = dataSet();
    loaded->loadFromFile(path);
    EXPECT_EQ(loaded->recordCount(), 4);
    EXPECT_EQ(loaded->changeCount(), 3);
    std::vector<UpdateStatus> statuses;
    for (int row = 0; row < loaded->visibleRowCount(); ++row) statuses.push_back(loaded->updateStatusAt(row));
    EXPECT_EQ(statuses, (std::vector<UpdateStatus>{UpdateStatus::Modified, UpdateStatus::Unmodified,
                                                   UpdateStatus::Unmodified, UpdateStatus::Inserted}));
    loaded->last();
    EXPECT_EQ(loaded->fieldByName("RQ").displayText(), "2024-03-04 10:30:00");
    EXPECT_EQ(loaded->changeLog(), ds->changeLog());
    // The loaded log applies as the saved one would: the server keeps 4 rows, ID 2 gone and 50
    // added.
    EXPECT_EQ(loaded->applyUpdates(0), 0);
    EXPECT_EQ(scalar("select count(*) as n from T"), 4);
    EXPECT_EQ(text("select MC from T where ID = 1"), "changed");

    // A damaged file leaves the dataset as it was.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Halving the file makes loadFromFile throw, and the four rows already loaded stay open.
    file.resize(file.size() / 2);
    file.close();
    EXPECT_THROW(loaded->loadFromFile(path), DataSetError);
    EXPECT_TRUE(loaded->active());
    EXPECT_EQ(loaded->recordCount(), 4);
    EXPECT_THROW(loaded->loadFromFile(dir.filePath("missing.cds")), DataSetError);
}

TEST_F(DataSetServerTest, SortsTextByTheDatabaseOrderAndIndexesDescend) {
    const std::pair<const char*, double> rows[] = {{"b", 1}, {"张三", 2}, {"A", 2}, {"李四", 1}, {"a", 3}};
    int id = 0;
    for (const auto& [name, sl] : rows)
        run("insert into T (ID, MC, SL) values (" + std::to_string(++id) + ", '" + name + "', " + std::to_string(sl) + ")");
    auto ds = dataSet("select * from T");
    ds->open();
    auto column = [&](const char* field) {
        QStringList out;
        ds->first();
        for (; !ds->eof(); ds->next()) out << ds->fieldByName(field).asString();
        return out;
    };
    ds->setIndexFieldNames("MC");
    EXPECT_EQ(column("MC"), (QStringList{"a", "A", "b", "李四", "张三"})) << "ASCII first, then pinyin order";
    // addIndex takes a name, the sort fields and the descending fields. SL descends and ties
    // follow MC ascending: SL 3, then the two SL 2 rows, then the SL 1 rows.
    ds->addIndex("iSL", "SL;MC", "SL");
    ds->setIndexName("iSL");
    // Choosing a named index clears indexFieldNames.
    EXPECT_TRUE(ds->indexFieldNames().isEmpty());
    EXPECT_EQ(column("MC"), (QStringList{"a", "A", "张三", "b", "李四"}));
    EXPECT_THROW(ds->setIndexName("nothing"), DataSetError);
    EXPECT_THROW(ds->setIndexFieldNames("NOFIELD"), DataSetError);
    EXPECT_EQ(ds->indexName(), "iSL") << "a refused index leaves the old one";

    // A posted row takes its place in the order.
    ds->append();
    ds->fieldByName("ID").setAsInteger(9);
    ds->fieldByName("MC").setAsString("c");
    ds->fieldByName("SL").setAsFloat(2.5);
    ds->post();
    // Row c with SL 2.5 sorts after a (SL 3) and before the SL 2 rows, so it is at recNo 2.
    EXPECT_EQ(ds->recNo(), 2);
    ds->setIndexFieldNames("");
    EXPECT_EQ(column("ID"), (QStringList{"1", "2", "3", "4", "5", "9"})) << "no index: the natural order";
}

TEST_F(DataSetServerTest, LocateAndLookupHonourTheirOptions) {
    const char* names[] = {"Alpha", "alphabet", "Beta", "张三"};
    for (int i = 0; i < 4; ++i)
        run("insert into T (ID, MC, SL) values (" + std::to_string(i + 1) + ", '" + names[i] + "', " +
            std::to_string(i * 10) + ")");
    // Row 5 has a null MC, and the last case finds it by locating a null value.
    run("insert into T (ID, SL) values (5, 40)");
    auto ds = dataSet();
    ds->open();
    struct Case {
        const char* keys;
        std::vector<Value> values;
        // As the cases show, the first flag ignores case and the second matches a prefix: "alph"
        // with the prefix flag finds alphabet (ID 2), while "ALPH" with both finds Alpha first.
        LocateOptions options;
        std::int64_t expectedId;  // 0: not found
    } cases[] = {
        {"MC", {Value("Alpha")}, {}, 1},
        {"MC", {Value("alpha")}, {}, 0},
        {"MC", {Value("alpha")}, {true, false}, 1},
        {"MC", {Value("alph")}, {false, true}, 2},
        {"MC", {Value("ALPH")}, {true, true}, 1},
        {"MC", {Value("Alph")}, {}, 0},
        {"MC", {Value("张")}, {false, true}, 4},
        {"mc;SL", {Value("Beta"), Value(20)}, {}, 3},
        {"MC;SL", {Value("Beta"), Value(30)}, {}, 0},
        {"ID", {Value("4")}, {}, 4},
        {"SL", {Value(30.0)}, {}, 4},
        {"MC", {Value()}, {}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " " + c.values[0].asText());
        ds->first();
        const bool found = ds->locate(c.keys, c.values, c.options);
        EXPECT_EQ(found, c.expectedId != 0);
        EXPECT_EQ(ds->fieldByName("ID").asInteger(), found ? c.expectedId : 1) << "a miss does not move";
    }
    ds->first();
    EXPECT_EQ(ds->lookup("MC", {Value("Beta")}, "SL").asFloat(), 20);
    EXPECT_TRUE(ds->lookup("MC", {Value("none")}, "SL").isNull());
    EXPECT_EQ(ds->recNo(), 1) << "lookup does not move";
    // Text that cannot convert to the key's kind throws, while "4" for ID converts and finds row
    // 4.
    EXPECT_THROW(ds->locate("ID", {Value("x")}), DataSetError);
}

TEST_F(DataSetServerTest, ABeforeEventStopsItsActionAndTheAbortReachesTheCaller) {
    fill(3);
    // Throwing Abort from a before-event cancels the action and reaches the caller.
    auto abort = [](ClientDataSet&) { throw Abort(); };
    struct Case {
        const char* what;
        // Pointer to the DataSetEvents member to arm, so one loop can cover each event.
        DataSetEvents::Notify DataSetEvents::*event;
        std::function<void(ClientDataSet&)> prepare, action, check;
    } cases[] = {
        {"insert", &DataSetEvents::beforeInsert, nullptr, [](ClientDataSet& d) { d.append(); },
         [](ClientDataSet& d) {
             EXPECT_EQ(d.state(), DataSetState::Browse);
             EXPECT_EQ(d.recordCount(), 3);
         }},
        {"new record", &DataSetEvents::onNewRecord, nullptr, [](ClientDataSet& d) { d.insert(); },
         [](ClientDataSet& d) {
             EXPECT_EQ(d.state(), DataSetState::Browse);
             EXPECT_EQ(d.recordCount(), 3);
             // The aborted insert leaves no new row, and the cursor stays on row 2.
             EXPECT_EQ(d.recNo(), 2);
         }},
        {"edit", &DataSetEvents::beforeEdit, nullptr, [](ClientDataSet& d) { d.edit(); },
         [](ClientDataSet& d) { EXPECT_EQ(d.state(), DataSetState::Browse); }},
        {"post", &DataSetEvents::beforePost,
         [](ClientDataSet& d) {
             d.edit();
             d.fieldByName("MC").setAsString("typed");
         },
         [](ClientDataSet& d) { d.post(); },
         [](ClientDataSet& d) {
             EXPECT_EQ(d.state(), DataSetState::Edit);
             EXPECT_EQ(d.fieldByName("MC").asString(), "typed");
             EXPECT_EQ(d.changeCount(), 0);
         }},
        {"moving posts first", &DataSetEvents::beforePost,
         [](ClientDataSet& d) {
             d.edit();
             d.fieldByName("MC").setAsString("typed");
         },
         [](ClientDataSet& d) { d.next(); },
         [](ClientDataSet& d) {
             EXPECT_EQ(d.state(), DataSetState::Edit);
             // beforePost was aborted during next, so the move did not happen and the edit stays
             // open.
             EXPECT_EQ(d.recNo(), 2);
         }},
        {"cancel", &DataSetEvents::beforeCancel, [](ClientDataSet& d) { d.edit(); }, [](ClientDataSet& d) { d.cancel(); },
         [](ClientDataSet& d) { EXPECT_EQ(d.state(), DataSetState::Edit); }},
        {"delete", &DataSetEvents::beforeDelete, nullptr, [](ClientDataSet& d) { d.deleteRecord(); },
         [](ClientDataSet& d) {
             EXPECT_EQ(d.recordCount(), 3);
             EXPECT_EQ(d.changeCount(), 0);
         }},
        {"scroll", &DataSetEvents::beforeScroll, nullptr, [](ClientDataSet& d) { d.last(); },
         [](ClientDataSet& d) { EXPECT_EQ(d.recNo(), 2); }},
        {"close", &DataSetEvents::beforeClose, nullptr, [](ClientDataSet& d) { d.close(); },
         [](ClientDataSet& d) { EXPECT_TRUE(d.active()); }},
        {"apply", &DataSetEvents::beforeApplyUpdates,
         [](ClientDataSet& d) {
             d.edit();
             d.fieldByName("MC").setAsString("typed");
             d.post();
         },
         [](ClientDataSet& d) { d.applyUpdates(0); }, [](ClientDataSet& d) { EXPECT_EQ(d.changeCount(), 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = dataSet();
        ds->open();
        // Every case starts on row 2, which the checks compare against.
        ds->next();
        if (c.prepare) c.prepare(*ds);
        ds->events.*(c.event) = abort;
        EXPECT_THROW(c.action(*ds), Abort);
        c.check(*ds);
    }
    auto closed = dataSet();
    closed->events.beforeOpen = abort;
    EXPECT_THROW(closed->open(), Abort);
    EXPECT_FALSE(closed->active());
}

TEST_F(DataSetServerTest, TheEventSetIsSavedReplacedAndRestored) {
    fill(3);
    auto ds = dataSet();
    int ownScrolls = 0, borrowedScrolls = 0;
    ds->events.afterScroll = [&](ClientDataSet&) { ++ownScrolls; };
    // Field entries in the event set are attached by name to the fields made at open.
    ds->events.fields.push_back({"MC", [](Field& f, QString& t, bool) { t = "own:" + f.asString(); }, {}, {}, {}});
    ds->open();
    EXPECT_EQ(ds->fieldByName("MC").displayText(), "own:名称1") << "field events reach fields made at open";

    // saveEvents copies the dataset's handlers and the field entries; clearEvents removes both, as
    // the plain display text shows.
    const DataSetEvents saved = ds->saveEvents();
    ds->clearEvents();
    EXPECT_EQ(ds->fieldByName("MC").displayText(), "名称1");
    ds->events.afterScroll = [&](ClientDataSet&) { ++borrowedScrolls; };
    // A handler set directly on the field is captured by the next saveEvents as well.
    ds->fieldByName("MC").onGetText = [](Field&, QString& t, bool) { t = "borrowed"; };
    const int before = ownScrolls;
    ds->next();
    EXPECT_EQ(ownScrolls, before);
    EXPECT_EQ(borrowedScrolls, 1);
    EXPECT_EQ(ds->fieldByName("MC").displayText(), "borrowed");

    const DataSetEvents borrowed = ds->saveEvents();
    ds->restoreEvents(saved);
    ds->next();
    EXPECT_EQ(ownScrolls, before + 1);
    EXPECT_EQ(borrowedScrolls, 1);
    // restoreEvents puts back both the scroll handler and the field text handler; next lands on
    // row 3.
    EXPECT_EQ(ds->fieldByName("MC").displayText(), "own:名称3");

    // A copy keeps its handlers whatever happens to the dataset's own.
    ds->close();
    ds->restoreEvents(borrowed);
    ds->open();
    // The restored set reaches the fields made by the new open.
    EXPECT_EQ(ds->fieldByName("MC").displayText(), "borrowed");
}

TEST_F(DataSetServerTest, ValidationRequiredFieldsAndChangeEvents) {
    // pKh with empty command text; ID must be filled before a post.
    auto ds = dataSet("", -1, "pKh");
    ds->open();
    QStringList changes;
    ds->fieldByName("MC").onChange = [&](Field& f) { changes << f.asString(); };
    ds->fieldByName("BH").onValidate = [](Field& f) {
        if (f.asString().size() > 4) throw DataSetError("编号太长");
    };
    ds->append();
    ds->fieldByName("MC").setAsString("客户");
    EXPECT_EQ(changes, QStringList{"客户"});
    EXPECT_THROW(ds->fieldByName("BH").setAsString("123456"), DataSetError);
    EXPECT_TRUE(ds->fieldByName("BH").isNull()) << "a refused value is not kept";
    try {
        ds->post();
        FAIL() << "posted without its key";
    } catch (const DataSetError& e) {
        EXPECT_NE(std::string(e.what()).find("“ID”必须填写"), std::string::npos) << e.what();
    }
    ds->fieldByName("ID").setAsInteger(2);
    ds->post();
    EXPECT_THROW(ds->fieldByName("MC").setAsString("x"), DataSetError) << "not in edit state";
    // Non-numeric text for an integer field throws.
    EXPECT_THROW(ds->fieldByName("ID").setAsString("abc"), DataSetError);
    ds->readOnly = true;
    // With readOnly set, edit throws instead of entering edit state.
    EXPECT_THROW(ds->edit(), DataSetError);
}

TEST_F(DataSetServerTest, RefreshReadsTheServerAgainAndKeepsItsPlace) {
    fill(5);
    auto ds = dataSet();
    ds->open();
    ds->setRecNo(3);
    Field* mc = &ds->fieldByName("MC");
    run("update T set MC = 'elsewhere' where ID = 3");
    ds->refresh();
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(mc, &ds->fieldByName("MC")) << "the fields stay";
    EXPECT_EQ(mc->asString(), "elsewhere");
    ds->edit();
    mc->setAsString("pending");
    ds->post();
    // Refresh with a posted, unapplied change throws rather than dropping it.
    EXPECT_THROW(ds->refresh(), DataSetError);
}

TEST_F(DataSetServerTest, KeysTheServerAssignsComeBackIntoTheRows) {
    // pTableColumns has an auto-increment ID that the server fills on insert. After the apply,
    // each row holds its server key, checked by reading FieldName back through that ID.
    auto ds = dataSet("", -1, "pTableColumns");
    ds->open();
    EXPECT_EQ(ds->fieldByName("ID").kind(), FieldKind::AutoInc);
    for (const char* name : {"BH", "PM"}) {
        ds->append();
        ds->fieldByName("TableName").setAsString("mnuTest");
        ds->fieldByName("FieldName").setAsString(name);
        ds->post();
    }
    EXPECT_EQ(ds->applyUpdates(0), 0);
    for (ds->first(); !ds->eof(); ds->next()) {
        ASSERT_FALSE(ds->fieldByName("ID").isNull());
        EXPECT_EQ(text("select FieldName from TableColumns where ID = " + ds->fieldByName("ID").asString().toStdString()),
                  ds->fieldByName("FieldName").asString().toStdString());
    }
}

TEST_F(DataSetServerTest, ExecuteRunsTheCommandText) {
    fill(4);
    auto ds = dataSet("delete from T where ID > 2");
    // execute runs a non-select command and returns the rows it affected: IDs 3 and 4.
    EXPECT_EQ(ds->execute(), 2);
    EXPECT_EQ(scalar("select count(*) as n from T"), 2);
}

}  // namespace
}  // namespace qz::client
