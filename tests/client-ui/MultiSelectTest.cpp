// The multi-select dialog "多选": the statements by kind (attribute kinds matched whole), the
// exclusive "所有(0)", pre-checked IDs, the refusals on OK, and IDs and names read back whole.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "client/ui/MultiSelectUnit.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::MessageRequestCapture;

using Rows = std::vector<std::pair<QString, QString>>;

// Builds a query stub that returns the same rows for any statement and, when sql is given, records
// the statement it was called with, so a test can check what LoadChoices asked for without a
// database.
MultiSelectModel::Query answering(Rows rows, QString* sql = nullptr) {
    // rows is captured by value and sql by pointer, so the QString that sql points to must outlive
    // every call of the returned query.
    return [rows, sql](const QString& statement) {
        if (sql) *sql = statement;
        return rows;
    };
}

// Each case loads one kind into a fresh model: a known kind must run exactly its statement and set
// its caption, and an unknown kind must return false without running any query.
TEST(MultiSelectTest, KindsGiveTheirStatementsAndOnlyWholeAttributeNamesAreTaken) {
    struct Case {
        const char* kind;
        const char* sql;  // null: not a kind
        const char* caption;
    };
    // Kinds match regardless of case, as "CUST", "Gys" and "sx2" show, and an attribute kind's
    // column name appears in its statement, so only whole known names are accepted.
    const Case cases[] = {
        {"stock", " select id,mc from ck order by id", "请选择仓库"},
        {"CUST", " select id,mc from kh order by id", "请选择客户"},
        {"Gys", " select id,mc from gys order by id", "请选择供应商"},
        {"GROUP", " select id,gName as mc from AppUserGroup order by id", "请选择用户组"},
        {"sx2", " select distinct SX2,SX2 from HP order by SX2", "请选择货品属性"},
        // Parts of the list "SX1,SX2,SX3" are not kinds: they would go into the statement.
        {"SX", nullptr, nullptr},
        {"X1", nullptr, nullptr},
        {"1,SX2", nullptr, nullptr},
        {"SX1,SX2", nullptr, nullptr},
        {"SX1 from AppUserPassword --", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        MultiSelectModel model;
        QString sql;
        // answering({}, &sql) returns no rows, so only the statement and the caption matter here,
        // and sql stays empty unless the query actually runs.
        const bool known = model.LoadChoices(QString::fromUtf8(c.kind), answering({}, &sql));
        EXPECT_EQ(known, c.sql != nullptr) << c.kind;
        if (!c.sql) {
            // An empty sql proves the model refused the kind before it called the query.
            EXPECT_TRUE(sql.isEmpty()) << c.kind << " must run nothing";
            continue;
        }
        EXPECT_EQ(sql, QString::fromUtf8(c.sql)) << c.kind;
        EXPECT_EQ(model.caption, QString::fromUtf8(c.caption)) << c.kind;
    }
}

// With FIDs "(2,3)" set before loading, the rows with IDs 2 and 3 start checked; checking "所有(0)"
// at row 0 clears them, and checking any other row clears row 0.
TEST(MultiSelectTest, AllAndTheOthersExcludeEachOtherAndPreCheckedIdsAreChecked) {
    MultiSelectModel model;
    model.FIDs = QStringLiteral("(2,3)");
    ASSERT_TRUE(model.LoadChoices(QStringLiteral("STOCK"), answering({{"1", "总仓"}, {"2", "分仓"}, {"3", "门店"}})));
    // Three rows plus "所有(0)" in front make four items, so item i holds query row i-1.
    ASSERT_EQ(model.count(), 4);
    EXPECT_EQ(model.itemText(0), QStringLiteral("所有(0)"));
    EXPECT_EQ(model.itemText(1), QStringLiteral("总仓(1)"));
    EXPECT_FALSE(model.checked(1));
    EXPECT_TRUE(model.checked(2));
    EXPECT_TRUE(model.checked(3));
    model.setChecked(0, true);
    EXPECT_FALSE(model.checked(2) || model.checked(3));
    model.setChecked(1, true);
    EXPECT_FALSE(model.checked(0));
    // setChecked(0,true) cleared 2 and 3, and setChecked(1,true) cleared 0, so only 总仓 with ID 1
    // remains and confirm writes "(1)" and "总仓".
    EXPECT_TRUE(model.confirm());
    EXPECT_EQ(model.FIDs, QStringLiteral("(1)"));
    EXPECT_EQ(model.FNames, QStringLiteral("总仓"));
    // Checking all again unchecks row 1, so the next confirm writes the single ID 0.
    model.setChecked(0, true);
    EXPECT_TRUE(model.confirm());
    EXPECT_EQ(model.FIDs, QStringLiteral("(0)")) << "(0) means all";
}

// The group kind refuses "所有(0)" under its own caption; an empty choice is refused with that
// caption as the text under "信息". Each refusal shows one message and leaves FConfirmed false.
TEST(MultiSelectTest, OkRefusesAllForGroupsAndAnEmptyChoice) {
    MultiSelectModel model;
    ASSERT_TRUE(model.LoadChoices(QStringLiteral("group"), answering({{"1", "销售组"}})));
    // Created before the first refusal, so both messages are captured in order.
    MessageRequestCapture messages;
    model.setChecked(0, true);
    EXPECT_FALSE(model.confirm());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("不能选择【所有(0)】"));
    EXPECT_EQ(messages.shown[0].caption, QStringLiteral("请选择用户组"));
    model.setChecked(0, false);
    EXPECT_FALSE(model.confirm());
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[1].text, QStringLiteral("请选择用户组"));
    EXPECT_EQ(messages.shown[1].caption, QStringLiteral("信息"));
    EXPECT_FALSE(model.FConfirmed);
}

// The ID comes from the row, not from the item text, so a name with brackets such as "钢材(上海)公司" is
// read back whole.
TEST(MultiSelectTest, NamesWithBracketsAndTextIdsReadBackWhole) {
    MultiSelectModel model;
    ASSERT_TRUE(model.LoadChoices(QStringLiteral("CUST"), answering({{"7", "钢材(上海)公司"}, {"9", "B"}})));
    EXPECT_EQ(model.itemText(1), QStringLiteral("钢材(上海)公司(7)"));
    model.setChecked(1, true);
    model.setChecked(2, true);
    ASSERT_TRUE(model.confirm());
    EXPECT_EQ(model.FIDs, QStringLiteral("(7,9)")) << "the ID is not the text inside the name's brackets";
    EXPECT_EQ(model.FNames, QStringLiteral("钢材(上海)公司,B"));

    // Attribute values are texts: they come back quoted, and a quoted list pre-checks again.
    MultiSelectModel sx;
    // Attribute rows use the value as both ID and name; a comma and an apostrophe inside a value
    // must both survive.
    ASSERT_TRUE(sx.LoadChoices(QStringLiteral("SX1"), answering({{"红,蓝", "红,蓝"}, {"O'K", "O'K"}})));
    sx.setChecked(1, true);
    sx.setChecked(2, true);
    ASSERT_TRUE(sx.confirm());
    // Each value is wrapped in single quotes and an inner quote is doubled: "O'K" becomes 'O''K',
    // and the comma in '红,蓝' stays inside its quotes.
    EXPECT_EQ(sx.FIDs, QStringLiteral("('红,蓝','O''K')"));
    MultiSelectModel again;
    // Feeding the quoted list back as FIDs shows that pre-checking reads quoted values instead of
    // splitting on every comma.
    again.FIDs = sx.FIDs;
    ASSERT_TRUE(again.LoadChoices(QStringLiteral("SX1"), answering({{"红,蓝", "红,蓝"}, {"O'K", "O'K"}, {"绿", "绿"}})));
    EXPECT_TRUE(again.checked(1) && again.checked(2));
    EXPECT_FALSE(again.checked(3));
}

// Drives the real dialog: LoadChoices replaces the "多选" title with the kind's caption, and the
// list named "CheckListBoxItem" keeps the same exclusion when check states are changed directly.
TEST(MultiSelectTest, TheCheckListFollowsClicksAndOkCloses) {
    ASSERT_TRUE(ensureApplication());
    TMultiSelectFrm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("多选"));
    form.FIDs = QStringLiteral("(1)");
    ASSERT_TRUE(form.LoadChoices(QStringLiteral("GYS"), answering({{"1", "甲"}, {"2", "乙"}})));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("请选择供应商"));
    form.show();
    auto* list = form.findChild<QListWidget*>("CheckListBoxItem");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked) << "checking all unchecks the others";
    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    // btnOk runs the same confirmation and accepts the dialog, which leaves only 乙 with ID 2.
    QTest::mouseClick(form.findChild<QPushButton*>("btnOk"), Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.FConfirmed);
    EXPECT_EQ(form.FIDs, QStringLiteral("(2)"));
    EXPECT_EQ(form.FNames, QStringLiteral("乙"));
}

}  // namespace
}  // namespace qz::client
