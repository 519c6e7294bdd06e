// The other stock-change types "其它库存变动类型资料" and their editor against a server in
// process: new types inbound, a quote in the name, the duplicate-name test, and the delete of a
// type still used by a document refused with its own message.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "MasterWindowFixture.h"
#include "client/business/masterdata/DBBoolRadioGroup.h"
#include "client/business/masterdata/Qtkcbdlx.h"
#include "client/business/masterdata/QtkcbdlxEdit.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"

using namespace qz;
using namespace qz::client;
using qz::client::testing::typeInto;

namespace {

// The list opens by its form key, and QTKCBDLX is named as the fixture's empty table.
class StockChangeTypeWindow : public qz::client::testing::MasterWindow<TfrmQtkcbdlx, TfrmQtkcbdlxEdit> {
protected:
    const char* formKey() const override { return "TfrmQtkcbdlx"; }
    QString emptyTable() const override { return "QTKCBDLX"; }

    QStringList names() { return rows("select ID, MC from QTKCBDLX order by ID"); }
    // The step is queued before aNew is triggered, because the edit dialog opens during the
    // trigger. The step then runs on that dialog.
    void add(const QString& name, int kindItem) {
        steps_.push_back([=](TfrmQtkcbdlxEdit& e) {
            EXPECT_EQ(e.DBRadioGroup1->itemIndex(), 0) << "a new type is inbound";
            typeInto(e.DBEdit_MC, name);
            // Item 0 is the default, inbound. Any other index is clicked to change the kind.
            if (kindItem != 0) e.DBRadioGroup1->item(kindItem)->click();
            e.btnOk_New->click();
        });
        window_->aNew->trigger();
    }
};

}  // namespace

TEST_F(StockChangeTypeWindow, ListsWithChineseTitles) {
    EXPECT_EQ(window_->windowTitle(), "其它库存变动类型资料");
    EXPECT_EQ(window_->FTableName, "QTKCBDLX");
    ASSERT_EQ(window_->DBGrid1->columnCount(), 3);
    EXPECT_EQ(window_->DBGrid1->column(0).caption(), "名称");
    EXPECT_EQ(window_->DBGrid1->column(1).caption(), "类别");
    EXPECT_FALSE(window_->DBGrid1->column(2).visible()) << "the return flag is not shown";
}

TEST_F(StockChangeTypeWindow, AddWithQuoteAndDuplicateRefused) {
    add("O'Brien领用", 0);
    add("报损", 1);
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(names(), QStringList({"1:O'Brien领用", "2:报损"}));
    // Only the type saved with item 0, the inbound one, has RKL set to a non-zero value.
    EXPECT_EQ(rows("select ID from QTKCBDLX where RKL <> 0 order by ID"), QStringList{"1"});

    // The same name again is refused with the duplicate-name message, and no third row is added.
    add("O'Brien领用", 0);
    EXPECT_EQ(messages_.shown, QStringList{"【名称】不能重复，请重新输入！"});
    EXPECT_EQ(names().size(), 2);
    messages_.shown.clear();

    // Saving a type under its own name is no duplicate.
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    steps_.push_back([](TfrmQtkcbdlxEdit& e) {
        EXPECT_EQ(e.DBRadioGroup1->itemIndex(), 1);
        e.DBRadioGroup1->item(0)->click();
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(rows("select ID from QTKCBDLX where RKL <> 0 order by ID"), QStringList({"1", "2"}));
}

TEST_F(StockChangeTypeWindow, DeleteOfUsedTypeRefused) {
    exec("insert into QTKCBDLX (ID, MC, RKL) values (1, '领用', 0)");
    exec("insert into QTKCBDLX (ID, MC, RKL) values (2, '报损', 0)");
    exec("insert into QTKCBDZB (ID, DJBH, QTKCBDLXID) values (1, 'QT2024010001', 1)");
    // The rows were inserted directly, so the list is reopened to show them.
    window_->OpenDataSet();
    // The question would be answered Yes, so the refusal for type 1 comes from the document that
    // uses it.
    messages_.answer = MsgAnswer::Yes;
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    window_->aDel->trigger();
    // The refusal is the only message: the delete question is never asked for a type that is in
    // use.
    EXPECT_EQ(messages_.shown, QStringList{"其它库存变动类型资料被【其它库存变动】引用,不能删除！"});
    EXPECT_EQ(names().size(), 2);

    messages_.shown.clear();
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    window_->aDel->trigger();
    // The unused type is asked about and then deleted, which leaves only type 1.
    EXPECT_EQ(messages_.shown, QStringList{"确定要删除此项资料吗?"});
    EXPECT_EQ(names(), QStringList{"1:领用"});
}
