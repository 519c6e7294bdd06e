// The purchase requisition and the goods request windows and their lists over local datasets,
// scripted services, look-ups and document methods.
#include "DocumentWindowFixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "client/business/documents/Cgdd.h"
#include "client/business/documents/Cgddzb.h"
#include "client/business/documents/Cgsq.h"
#include "client/business/documents/Cgsqzb.h"
#include "client/dataset/DataBinding.h"

namespace qz::client::testing {
namespace {

using PurchaseRequisitionWindowTest = DocumentWindowFixture<TfrmCgsq>;
using GoodsRequestWindowTest = DocumentWindowFixture<TfrmCgdd>;

// A requisition names its employee through the picker and saves as a purchase requisition (the
// type receipts take over from).
TEST_F(PurchaseRequisitionWindowTest, ARequisitionSavesWithItsEmployee) {
    TfrmCgsq& w = open("TfrmCgsq", "I");
    EXPECT_EQ(w.objectName(), "frmCgsq");
    EXPECT_EQ(w.Label1->text(), "采购申请单");
    EXPECT_EQ(w.DBEditBillNo->text(), "CQ2026120001");
    EXPECT_FALSE(w.Menu_Ref->isVisible()) << "a requisition takes over nothing";
    pickResult = PickResult{QStringLiteral("21"), QStringLiteral("赵六")};
    w.btnEmp->click();
    EXPECT_EQ(header.fieldByName("YWY").asString(), "赵六");
    EXPECT_EQ(header.fieldByName("YGID").asInteger(), 21);
    typeLine("B002", 5);
    w.aSave->trigger();
    ASSERT_EQ(methods.saves.size(), 1u) << messages.shown.join('|').toStdString();
    EXPECT_EQ(methods.saves[0].headerTable, "CGSQZB");
    grab("cgsq-new.png");
}

// A request's employee may be typed by code: it becomes his name and ID.
TEST_F(GoodsRequestWindowTest, ATypedEmployeeCodeBecomesTheRequester) {
    TfrmCgdd& w = open("TfrmCgdd", "I");
    EXPECT_EQ(w.DBEditBillNo->text(), "CD2026120001");
    typeInto(w.wwDBComboDlg1, "E01");
    if (DataBinding* b = DataBinding::of(w.wwDBComboDlg1)) b->commit();
    EXPECT_EQ(header.fieldByName("YWY").asString(), "赵六");
    EXPECT_EQ(header.fieldByName("YGID").asInteger(), 21);
    EXPECT_FALSE(w.pnlZt->isVisible()) << "a new request carries no stamp";
    typeLine("A001", 1);
    header.fieldByName("YWY").setAsString("");
    w.aSave->trigger();
    EXPECT_TRUE(methods.saves.empty()) << "the requester is required";
}

// The stamp: stopped whatever was received; completed when every line is received in full
// (a line received above its quantity counts as received); nothing while a line is open or
// when there are no lines.
TEST(GoodsRequestStamp, TheStampFollowsTheStopFlagAndTheReceivedQuantities) {
    using Lines = std::vector<std::pair<double, double>>;
    struct Case {
        bool stopped;
        Lines lines;
        RequestStamp stamp;
    };
    const Case cases[] = {
        {false, {{10, 10}, {10, 12}}, RequestStamp::Completed},
        {false, {{10, 10}, {10, 9}}, RequestStamp::None},
        {false, {{10, 0}}, RequestStamp::None},
        {false, {}, RequestStamp::None},
        {true, {{10, 10}}, RequestStamp::Stopped},
        {true, {{10, 0}}, RequestStamp::Stopped},
    };
    for (const Case& c : cases) EXPECT_EQ(RequestStampOf(c.stopped, c.lines), c.stamp) << c.lines.size();
}

class GoodsRequestStampWindowTest : public GoodsRequestWindowTest {
protected:
    // A stored request with lines of (ordered, received).
    void storeRequest(std::int64_t id, bool stopped, const std::vector<std::pair<double, double>>& quantities) {
        std::vector<std::tuple<QString, double, double>> rows;
        for (const auto& q : quantities) rows.emplace_back(QStringLiteral("A001"), q.first, 2.5);
        storeDocument(id, 1, rows);
        header.edit();
        header.fieldByName("ZT").setValue(Value(stopped));
        header.post();
        header.mergeChangeLog();
        for (std::size_t i = 0; i < quantities.size(); ++i)
            if (quantities[i].second > 0) services.storedLines[id][i].push_back({"aSHSL", Value(quantities[i].second)});
    }
};

TEST_F(GoodsRequestStampWindowTest, AFullyReceivedRequestShowsTheGreenCompletedStamp) {
    storeRequest(41, false, {{10, 10}, {10, 12}});
    TfrmCgdd& w = open("TfrmCgdd", "V");
    EXPECT_TRUE(w.pnlZt->isVisible());
    EXPECT_EQ(w.labZt->text(), "执行完毕");
    EXPECT_TRUE(w.labZt->styleSheet().contains("#008000"));
    grab("cgdd-completed.png");
}

TEST_F(GoodsRequestStampWindowTest, AnOpenLineHidesTheStampAndAStoppedRequestShowsItRed) {
    storeRequest(42, false, {{10, 10}, {10, 9}});
    TfrmCgdd& w = open("TfrmCgdd", "V");
    EXPECT_FALSE(w.pnlZt->isVisible());
    w.Close();
    delete window.data();
    storeRequest(43, true, {{10, 0}});
    TfrmCgdd& stopped = open("TfrmCgdd", "V");
    EXPECT_TRUE(stopped.pnlZt->isVisible());
    EXPECT_EQ(stopped.labZt->text(), "中止执行");
    EXPECT_TRUE(stopped.labZt->styleSheet().contains("#ff0000"));
}

TEST(PurchaseRequestLists, TheListsReadTheirDocumentsAndAreRegistered) {
    EXPECT_TRUE(PurchaseRequisitionListSql(" and uFlag < 1").contains("from (CGSQZB Z left join YG Y on Z.YGID=Y.ID) left join BM B"));
    EXPECT_TRUE(GoodsRequestListSql({}).contains("iif(Z.ZT,'是','否') as aZT"));
    for (const char* key : {"TfrmCgsqzb", "TfrmCgddzb", "TfrmCgsq", "TfrmCgdd"})
        EXPECT_TRUE(WindowRegistry::global().contains(QLatin1String(key))) << key;
}

}  // namespace
}  // namespace qz::client::testing
