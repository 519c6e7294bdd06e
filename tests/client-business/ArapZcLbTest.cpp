// The income and expense classes "收入支出类别资料" and their editor against a server in process:
// the kind label of the list, the code numbered from the ID, a quote in the name, the
// duplicate-name test, and the delete of a class still used by an expense line refused.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "MasterWindowFixture.h"
#include "client/business/masterdata/ArapZcLb.h"
#include "client/business/masterdata/DBBoolRadioGroup.h"
#include "client/business/masterdata/SrzclbEdit.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

using namespace qz;
using namespace qz::client;
using qz::client::testing::typeInto;

namespace {

// Fixture for the income and expense classes list and its editor. Each test queues an editor step
// in steps_ before triggering aNew or aModify.
class IncomeClassWindow : public qz::client::testing::MasterWindow<TfrmArapZcLb, TfrmSrzclbEdit> {
protected:
    const char* formKey() const override { return "TfrmArapZcLb"; }
    QString emptyTable() const override { return "SRZCLB"; }

    // Rows come as ID:BH:MC:BZ in ID order. An empty note leaves a trailing colon, e.g.
    // "2:0002:差旅费:".
    QStringList classes() { return rows("select ID, BH, MC, BZ from SRZCLB order by ID"); }
    // kindItem is the radio item clicked. As the tests below expect, item 0 is stored with SRL not
    // 0 and shown as 收入类, and item 1 is stored with SRL 0.
    void add(const QString& name, int kindItem, const QString& note) {
        steps_.push_back([=](TfrmSrzclbEdit& e) {
            typeInto(e.DBEdit_MC, name);
            e.DBRadioGroup1->item(kindItem)->click();
            typeInto(e.DBEdit_BZ, note);
            e.btnOk_New->click();
        });
        window_->aNew->trigger();
    }
};

}  // namespace

TEST_F(IncomeClassWindow, ListsKindLabelsInCodeOrder) {
    EXPECT_EQ(window_->windowTitle(), "收入支出类别资料");
    QStringList titles;
    for (int i = 0; i < window_->DBGrid1->columnCount(); ++i) titles << window_->DBGrid1->column(i).caption();
    EXPECT_EQ(titles, QStringList({"名称", "类别", "说明"}));
    // The codes run against the ID order, so the listed order (利息 before 房租) shows that the list
    // is sorted by BH, not by ID.
    exec("insert into SRZCLB (ID, BH, MC, SRL) values (1, '0002', '房租', 0)");
    exec("insert into SRZCLB (ID, BH, MC, SRL) values (2, '0001', '利息', 1)");
    window_->OpenDataSet();
    QStringList shown;
    for (window_->FDataSet->first(); !window_->FDataSet->eof(); window_->FDataSet->next())
        shown << window_->FDataSet->fieldByName("MC").asString() + ":" + window_->FDataSet->fieldByName("aSRL").asString();
    // aSRL is the kind label: SRL 1 gives 收入类 and SRL 0 gives 支出类.
    EXPECT_EQ(shown, QStringList({"利息:收入类", "房租:支出类"}));
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

TEST_F(IncomeClassWindow, AddWithQuoteAndDuplicateRefused) {
    add("O'Hara咨询费", 0, "说明'一");
    add("差旅费", 1, "");
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    // BH is numbered from the ID as four digits: ID 1 gives 0001 and ID 2 gives 0002. The quotes
    // in name and note are stored as typed.
    EXPECT_EQ(classes(), QStringList({"1:0001:O'Hara咨询费:说明'一", "2:0002:差旅费:"}));
    EXPECT_EQ(rows("select ID from SRZCLB where SRL <> 0"), QStringList{"1"});

    // The duplicate test goes by name alone, so a different kind does not let the same name pass.
    add("O'Hara咨询费", 1, "");
    EXPECT_EQ(messages_.shown, QStringList{"【名称】不能重复，请重新输入！"});
    EXPECT_EQ(classes().size(), 2);
    messages_.shown.clear();

    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    steps_.push_back([](TfrmSrzclbEdit& e) {
        // Editing class 1 shows its stored kind. Saving with only the note changed must not count
        // its own name as a duplicate.
        EXPECT_EQ(e.DBRadioGroup1->itemIndex(), 0);
        typeInto(e.DBEdit_BZ, "改");
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(classes().first(), "1:0001:O'Hara咨询费:改");
}

TEST_F(IncomeClassWindow, DeleteOfUsedClassRefused) {
    exec("insert into SRZCLB (ID, BH, MC, SRL) values (1, '0001', '房租', 0)");
    exec("insert into SRZCLB (ID, BH, MC, SRL) values (2, '0002', '利息', 1)");
    // An expense line in FYKZ names class 1 through SRZCLBID and so holds it. Class 2 has no such
    // line and is deleted after the confirmation is answered Yes.
    exec("insert into FYKZ (RECID, ZBID, HH, SRZCLBID) values ('1-1', 1, 1, 1)");
    window_->OpenDataSet();
    messages_.answer = MsgAnswer::Yes;
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{QString::fromUtf8(kDefaultDeleteMessage)});
    EXPECT_EQ(classes().size(), 2);

    messages_.shown.clear();
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"确定要删除此项资料吗?"});
    EXPECT_EQ(classes(), QStringList{"1:0001:房租:"});
}
