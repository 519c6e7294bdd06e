// The universal filter: conditions compared by their field's kind (numbers as numbers, dates as
// dates, texts case-sensitively), the links of the lines, a bad value refused when the line is
// added, an empty list showing every row again, the conditions kept per dataset, the value list,
// and the dialog driven by its buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/KingFilter.h"
#include "client/ui/KingFilterCondition.h"
#include "support/MessageCapture.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;
using qz::testing::MessageCapture;

// Each test starts from the same five rows with one field of each kind, and the kept conditions
// are cleared first, so no test sees another's lines.
class KingFilterTest : public ::testing::Test {
protected:
    // The application has to exist before any widget or message box is made. The store is keyed by
    // owner and dataset name (".cdsKing" here, as a later test shows), so it would carry lines
    // across tests without the clear.
    void SetUp() override {
        ASSERT_TRUE(ensureApplication());
        FilterConditionStore::clear();
        // MC and SL have labels of their own, which is why the drawn lines read "名称 …" and "数量 …".
        // DJ, RQ, SJ and ZT have none, so a grid column title or the caption names them.
        ds_.addField("MC", FieldKind::String, 20).displayLabel = QStringLiteral("名称");
        ds_.addField("SL", FieldKind::Integer).displayLabel = QStringLiteral("数量");
        ds_.addField("DJ", FieldKind::Float).displayFormat = QStringLiteral("#,0.00");
        ds_.addField("RQ", FieldKind::Date);
        ds_.addField("SJ", FieldKind::DateTime);
        ds_.addField("ZT", FieldKind::Boolean);
        ds_.createDataSet();
        // sl is optional so that one row (abc) leaves SL empty. The empty rq/sj texts leave that
        // row's dates empty; the empty-value cases depend on both.
        struct Row {
            const char* mc;
            std::optional<int> sl;
            double dj;
            const char* rq;
            const char* sj;
            bool zt;
        };
        // The order of these rows is the order shown() reports, and every expected list follows
        // it. The last row's SJ holds a date only, and the date-time case expects it to count as
        // before noon that day.
        const Row rows[] = {
            {"钢管", 10, 100.5, "2024-01-31", "2024-01-31 10:00:00", true},
            {"铁板", 9, 99, "2024-02-01", "2024-02-01 08:30:00", false},
            {"钢板", 100, 12.25, "2023-12-31", "2023-12-31 23:59:59", true},
            {"abc", std::nullopt, 0, "", "", false},
            {"50%折扣", 5, 1234.5, "2024-01-31", "2024-01-31", false},
        };
        for (const Row& r : rows) {
            ds_.append();
            ds_.fieldByName("MC").setAsString(QString::fromUtf8(r.mc));
            // SL is left unset for the row with no value rather than set to 0, so "empty number"
            // cases really test an empty field.
            if (r.sl) ds_.fieldByName("SL").setAsInteger(*r.sl);
            ds_.fieldByName("DJ").setAsFloat(r.dj);
            ds_.fieldByName("RQ").setAsString(QString::fromUtf8(r.rq));
            ds_.fieldByName("SJ").setAsString(QString::fromUtf8(r.sj));
            ds_.fieldByName("ZT").setAsBoolean(r.zt);
            ds_.post();
        }
        ds_.mergeChangeLog();
        ds_.first();
    }

    // The names of the rows that pass, in row order.
    QStringList shown() {
        // shown() walks the rows that pass by index through visibleRowCount/valueAt rather than
        // stepping the current record.
        QStringList out;
        const int mc = ds_.fieldByName("MC").index();
        for (int row = 0; row < ds_.visibleRowCount(); ++row) out << QString::fromStdString(ds_.valueAt(row, mc).asText());
        return out;
    }

    // Created without an owner, so its store key is the dataset name after a bare dot.
    ClientDataSet ds_{QStringLiteral("cdsKing")};
};

// Lines use the stored form "link;field;operator;value". Link 0 is and, 1 is or. The operator
// codes follow the cases below: 0 equal, 1 unequal, 2 greater, 3 on or after, 4 less, 6 starts
// with, 8 ends with, 9 does not end with, 10 contains, 11 does not contain.
struct FilterCase {
    const char* what;
    std::vector<const char*> lines;
    std::vector<const char*> expected;
};

// Each case names what a clerk would see go wrong if the comparison were wrong.
// A field without a label of its own (a looked-up name such as aGYSMC) is named by the title of the
// grid column that shows it, in the condition list, the marker's text and the refusals; a field no
// column shows keeps its caption. Caught: "已过滤：aGYSMC 等于 华东电子".
TEST_F(KingFilterTest, FieldsAreNamedByTheirColumnTitles) {
    // DJ and RQ get column titles and MC gets none, so MC keeps its label while the other two are
    // named by the grid. The '|' in "开单|日期" is dropped in the drawn name ("开单日期").
    DBGrid grid;
    grid.setDataSet(&ds_);
    grid.addColumn("DJ", QStringLiteral("供应商"));
    grid.addColumn("RQ", QStringLiteral("开单|日期"));
    const std::vector<FieldChoice> titles = gridFieldChoices(&grid, &ds_);
    const struct {
        const char* line;
        const char* shown;
    } cases[] = {{"0;DJ;0;5", "供应商 等于 5 ;"}, {"1;RQ;2;2024-01-01", "或者 开单日期 大于 2024-01-01 ;"}, {"0;MC;10;钢", "并且 名称 包含 钢 ;"}};
    // The flag is true only for the DJ case, and only that text has no link word, so it marks the
    // line whose link is not drawn.
    for (const auto& c : cases)
        EXPECT_EQ(kingLineText(ds_, QString::fromUtf8(c.line), QLatin1String(c.line).startsWith(QLatin1String("0;DJ")), titles).toStdString(), c.shown);
    // The refusal text begins with the quoted column title, not the field name.
    EXPECT_TRUE(kingConditionError(ds_.fieldByName("RQ"), 0, QStringLiteral("abc"), fieldTitle(titles, ds_.fieldByName("RQ")))
                    .value_or(QString())
                    .startsWith(QStringLiteral("“开单日期”")));
}

// Traces for the grouping cases: an and link starts a new group, and or joins a line to the group
// before it. The result is the and of the groups. For "钢 and (SL>50 or DJ=100.5)", 钢管 passes by DJ
// 100.5 and 钢板 by SL 100. For "(SL=9 or SL=5) and ZT=false", 铁板 (9, false) and 50%折扣 (5, false)
// pass. The ';' case splits only at the first three separators, so the value is "a;b" and no name
// holds it.
TEST_F(KingFilterTest, ConditionsCompareByTheFieldKind) {
    const std::vector<FilterCase> cases = {
        {"integers by value: 10 and 100 are greater than 9 (as text they are not)", {"0;SL;2;9"}, {"钢管", "钢板"}},
        {"floats by value: 100.5 is not less than 99", {"0;DJ;4;99"}, {"钢板", "abc"}},
        {"a float typed with grouping", {"0;DJ;0;1,234.5"}, {"50%折扣"}},
        {"an empty number equals nothing but passes 不等于", {"0;SL;1;10"}, {"铁板", "钢板", "abc", "50%折扣"}},
        {"dates by day: on or after the 31st of January", {"0;RQ;3;2024-01-31"}, {"钢管", "铁板", "50%折扣"}},
        {"a date typed without leading zeros", {"0;RQ;0;2024-1-31"}, {"钢管", "50%折扣"}},
        {"an empty date is not before any date", {"0;RQ;4;2024-01-01"}, {"钢板"}},
        {"date-times by their time", {"0;SJ;4;2024-01-31 12:00:00"}, {"钢管", "钢板", "50%折扣"}},
        {"booleans by truth", {"0;ZT;0;True"}, {"钢管", "钢板"}},
        {"booleans unequal", {"0;ZT;1;true"}, {"铁板", "abc", "50%折扣"}},
        {"text contains", {"0;MC;10;钢"}, {"钢管", "钢板"}},
        {"text does not contain", {"0;MC;11;钢"}, {"铁板", "abc", "50%折扣"}},
        {"text starts with", {"0;MC;6;钢"}, {"钢管", "钢板"}},
        {"text ends with", {"0;MC;8;板"}, {"铁板", "钢板"}},
        {"text does not end with", {"0;MC;9;板"}, {"钢管", "abc", "50%折扣"}},
        {"a typed % is a plain character, not a wildcard", {"0;MC;10;%"}, {"50%折扣"}},
        {"text equality is case-sensitive", {"0;MC;0;ABC"}, {}},
        {"text order: letters before Chinese", {"0;MC;4;钢"}, {"abc", "50%折扣"}},
        {"a value holding ';' is kept whole", {"0;MC;10;a;b"}, {}},
        {"A and (B or C): A fails, nothing else counts", {"0;MC;10;铁", "0;SL;2;50", "1;DJ;0;100.5"}, {}},
        {"A and (B or C): B fails, C decides", {"0;MC;10;钢", "0;SL;2;50", "1;DJ;0;100.5"}, {"钢管", "钢板"}},
        {"or then and: the and binds what follows", {"0;SL;0;9", "1;SL;0;5", "0;ZT;0;false"}, {"铁板", "50%折扣"}},
        {"the link of the first line is ignored", {"1;MC;10;钢"}, {"钢管", "钢板"}},
    };
    // Bound once. Each ApplyKingFilter replaces the previous case's lines rather than adding to
    // them, as every expected list assumes.
    BindKingFilter(ds_);
    for (const FilterCase& c : cases) {
        QStringList lines;
        for (const char* l : c.lines) lines << QString::fromUtf8(l);
        ApplyKingFilter(ds_, lines);
        QStringList expected;
        for (const char* e : c.expected) expected << QString::fromUtf8(e);
        // Each case's description is streamed into the failure so a wrong comparison names itself.
        EXPECT_EQ(shown(), expected) << c.what;
    }
}

// The model must refuse the line, leave the list empty and show exactly one message naming the
// value and the kind it failed.
TEST_F(KingFilterTest, ValuesThatDoNotFitTheFieldAreRefusedWhenTheLineIsAdded) {
    struct Refusal {
        const char* field;
        int op;
        const char* value;
        const char* message;
    };
    const Refusal refusals[] = {
        {"SL", 0, "abc", "“abc”不是有效的整数"},
        {"SL", 2, "", "不是有效的整数"},
        {"DJ", 4, "12元", "“12元”不是有效的数值"},
        {"RQ", 0, "2024-13-45", "“2024-13-45”不是有效的日期"},
        {"ZT", 0, "也许", "“也许”不是有效的逻辑值"},
        {"SL", 10, "1", "不能用“包含”比较"},
    };
    for (const Refusal& r : refusals) {
        // A fresh model per refusal, with the choices taken from the dataset alone (no grid).
        KingFilterModel model(ds_, gridFieldChoices(nullptr, &ds_));
        for (int i = 0; i < int(model.fields().size()); ++i)
            if (model.fields()[std::size_t(i)].fieldName == QLatin1String(r.field)) model.chooseField(i);
        model.chooseOperator(r.op);
        // A number field does not offer operator 10, so chooseOperator leaves another code. The
        // model cannot produce that line, so the "cannot compare with 包含" text is checked straight
        // through kingConditionError, and continue skips the addLine checks.
        if (r.op == 10) {
            EXPECT_NE(model.operatorCode(), 10) << "a number field offers no 包含";
        }
        model.value = QString::fromUtf8(r.value);
        MessageCapture messages;
        if (r.op == 10) {
            EXPECT_TRUE(kingConditionError(ds_.fieldByName(r.field), r.op, model.value).value_or("").contains(QString::fromUtf8(r.message)));
            continue;
        }
        // The field and value go into the failure output to show which refusal was accepted.
        EXPECT_FALSE(model.addLine()) << r.field << " " << r.value;
        EXPECT_TRUE(model.lines().isEmpty());
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].contains(QString::fromUtf8(r.message))) << messages.shown[0].toStdString();
    }
}

// Four stale lines: a text value for an integer, an unknown field XX, a line with no separators,
// and an unreadable date. Here the lines are applied before binding. Turning the filter off and on
// must not throw, and every row must be rejected, leaving recordCount at 0.
TEST_F(KingFilterTest, AStoredLineThatNoLongerFitsRejectsRowsInsteadOfThrowing) {
    // Lines kept from before the field changed kind, or naming a field that is gone.
    for (const char* line : {"0;SL;0;abc", "0;XX;0;1", "garbage", "0;RQ;2;不是日期"}) {
        ApplyKingFilter(ds_, {QString::fromUtf8(line)});
        BindKingFilter(ds_);
        EXPECT_NO_THROW(ds_.setFiltered(false));
        EXPECT_NO_THROW(ds_.setFiltered(true));
        EXPECT_EQ(ds_.recordCount(), 0) << line;
    }
}

// Contains 钢 passes 钢管 and 钢板 (2 rows). An empty list brings back all 5 and drops the dataset's
// entry from the store.
TEST_F(KingFilterTest, EmptyingTheListShowsEveryRowAgain) {
    BindKingFilter(ds_);
    ApplyKingFilter(ds_, {QStringLiteral("0;MC;10;钢")});
    EXPECT_EQ(ds_.recordCount(), 2);
    ApplyKingFilter(ds_, {});
    EXPECT_EQ(ds_.recordCount(), 5);
    EXPECT_FALSE(FilterConditionStore::hasConditions(ds_));
}

// A model opened on a dataset starts with that dataset's kept lines, and another dataset gets
// none.
TEST_F(KingFilterTest, ConditionsAreKeptPerDatasetForTheNextOpening) {
    ClientDataSet other(QStringLiteral("cdsOther"));
    other.addField("MC", FieldKind::String, 20);
    other.createDataSet();
    ApplyKingFilter(ds_, {QStringLiteral("0;MC;10;钢")});
    EXPECT_EQ(KingFilterModel(ds_, gridFieldChoices(nullptr, &ds_)).lines(), QStringList{QStringLiteral("0;MC;10;钢")});
    EXPECT_TRUE(KingFilterModel(other, gridFieldChoices(nullptr, &other)).lines().isEmpty());
    // The key is the owner's object name, a dot, then the dataset name. With no owner the key
    // starts with the dot.
    EXPECT_EQ(FilterConditionStore::key(ds_), QStringLiteral(".cdsKing"));
    QObject owner;
    owner.setObjectName(QStringLiteral("frmCk"));
    other.setParent(&owner);
    EXPECT_EQ(FilterConditionStore::key(other), QStringLiteral("frmCk.cdsOther"));
    // other is declared before owner, so owner is destroyed first and would delete other, a stack
    // object, if it were still its child.
    other.setParent(nullptr);
}

// The NOFIELD column has no field, so three choices remain. A text field offers 12 operators, an
// integer 6 (codes 0–5) and a boolean 2. The distinct values come in row order and skip the empty
// SL.
TEST_F(KingFilterTest, FieldChoiceOffersTheKindsOperatorsAndItsDistinctValues) {
    DBGrid grid;
    grid.setDataSet(&ds_);
    grid.addColumn("MC", QStringLiteral("货品名称"));
    grid.addColumn("SL");
    grid.addColumn("ZT");
    grid.addColumn("NOFIELD", QStringLiteral("无字段"));
    // The record filter hides rows; the value list still reads them all and keeps the position.
    BindKingFilter(ds_);
    ApplyKingFilter(ds_, {QStringLiteral("0;MC;10;钢")});
    // Under the contains-钢 filter the last row shown is 钢板. The test records its name to check
    // that building the value list leaves the position where it was.
    ds_.last();
    const QString current = ds_.fieldByName("MC").asString();

    KingFilterModel model(ds_, gridFieldChoices(&grid, &ds_));
    ASSERT_EQ(model.fields().size(), 3u) << "a column without a field is left out";
    EXPECT_EQ(model.fields()[0].title, QStringLiteral("货品名称"));
    EXPECT_EQ(model.operators().size(), 12u);
    // All five names are listed although the filter shows only two, so the value list reads past
    // the record filter.
    EXPECT_EQ(model.values(), (QStringList{"钢管", "铁板", "钢板", "abc", "50%折扣"}));
    model.chooseField(1);
    EXPECT_EQ(model.operators(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(model.values(), (QStringList{"10", "9", "100", "5"}));
    model.chooseField(2);
    EXPECT_EQ(model.operators(), (std::vector<int>{0, 1}));
    EXPECT_EQ(model.values(), (QStringList{"True", "False"}));
    EXPECT_EQ(ds_.recordCount(), 2) << "the filter is back after the value list";
    EXPECT_EQ(ds_.fieldByName("MC").asString(), current);

    // With a limit of 2 the list keeps the first two distinct names in row order.
    model.valueListLimit = 2;  // the list stops when full
    model.chooseField(0);
    EXPECT_EQ(model.values(), (QStringList{"钢管", "铁板"}));
    model.valueListLimit = 1000;
    // A budget of 0 ms yields no values at all, even with a large limit.
    model.valueListBudgetMs = 0;  // the time cap stops the collection
    model.chooseField(0);
    EXPECT_TRUE(model.values().isEmpty());
}

TEST_F(KingFilterTest, ListEditingAndTheDrawnLines) {
    KingFilterModel model(ds_, gridFieldChoices(nullptr, &ds_));
    model.chooseField(0);
    model.chooseOperator(10);
    model.value = QStringLiteral("钢");
    ASSERT_TRUE(model.addLine());
    // The link is set before the second line is added. The first line is drawn without a link word
    // whatever its link.
    model.link = kKingLinkOr;
    model.chooseField(1);
    model.chooseOperator(2);
    model.value = QStringLiteral("50");
    ASSERT_TRUE(model.addLine());
    EXPECT_EQ(model.lines(), (QStringList{"0;MC;10;钢", "1;SL;2;50"}));
    EXPECT_EQ(model.lineText(0), QStringLiteral("名称 包含 钢 ;"));
    EXPECT_EQ(model.lineText(1), QStringLiteral("或者 数量 大于 50 ;"));

    // loadLine copies the line's field, operator and value back into the model. It also copies the
    // link: the replaced line is stored as "0;…" although link had been set to or.
    model.loadLine(0);
    EXPECT_EQ(model.fieldIndex(), 0);
    EXPECT_EQ(model.operatorCode(), 10);
    EXPECT_EQ(model.value, QStringLiteral("钢"));
    model.value = QStringLiteral("铁");
    // replaceLine takes the loaded line out and appends the edited one, which is why the 铁 line
    // moves to the end.
    ASSERT_TRUE(model.replaceLine());
    EXPECT_EQ(model.lines(), (QStringList{"1;SL;2;50", "0;MC;10;铁"}));
    model.select(0);
    model.deleteLine();
    EXPECT_EQ(model.lines(), QStringList{"0;MC;10;铁"});
    // After deleting the first of two lines the selection stays at 0, on the line that moved up.
    EXPECT_EQ(model.selected(), 0);
    model.clearLines();
    EXPECT_TRUE(model.lines().isEmpty());

    // OK with an empty list: Yes adds the line being defined, No leaves the list empty.
    MessageCapture messages;
    // confirm() returns true for both answers. Only Yes adds the line still being defined (MC
    // contains 铁, left from the edit above).
    messages.answer = MsgAnswer::No;
    EXPECT_TRUE(model.confirm());
    EXPECT_TRUE(model.lines().isEmpty());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("是否将定义的条件添加至列表？")});
    messages.answer = MsgAnswer::Yes;
    EXPECT_TRUE(model.confirm());
    EXPECT_EQ(model.lines(), QStringList{"0;MC;10;铁"});
}

TEST_F(KingFilterTest, ShowFilterWithoutADatasetRaises) {
    TKingFilterDialog dialog;
    // Execute needs a dataset set first and raises DataSetError without one.
    EXPECT_THROW(dialog.Execute(), DataSetError);
}

TEST_F(KingFilterTest, TheDialogAddsLinesByItsButtonsAndFiltersOnOk) {
    DBGrid grid;
    grid.setDataSet(&ds_);
    grid.addColumn("MC");
    grid.addColumn("SL");
    MessageCapture messages;
    const auto previous = TKingFilterDialog::runner();
    // The runner replaces the dialog's modal run. This lambda drives the dialog's widgets by
    // object name and reports whether it was accepted. It is put back at the end so later tests
    // get the normal run.
    TKingFilterDialog::runner() = [&](TKingFilter& dialog) {
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("万能过滤"));
        auto* fields = dialog.findChild<QComboBox*>("cbFields");
        auto* conditions = dialog.findChild<QComboBox*>("cbConditions");
        auto* value = dialog.findChild<QComboBox*>("cbValue");
        auto* list = dialog.findChild<QListWidget*>("lbFilter");
        auto* add = dialog.findChild<QPushButton*>("btNew");
        // Index 1 is SL, since the grid shows MC then SL. activated is emitted by hand because
        // setCurrentIndex does not emit it, and the dialog refills its operators on that signal (6
        // for an integer).
        fields->setCurrentIndex(1);
        emit fields->activated(1);
        EXPECT_EQ(conditions->count(), 6);
        conditions->setCurrentIndex(2);  // 大于
        value->lineEdit()->clear();
        QTest::keyClicks(value->lineEdit(), QStringLiteral("abc"));
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(list->count(), 0) << "the bad value is refused";
        EXPECT_EQ(messages.shown.size(), 1);
        value->lineEdit()->clear();
        QTest::keyClicks(value->lineEdit(), QStringLiteral("9"));
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("数量 大于 9 ;"));
        QTest::mouseClick(dialog.findChild<QPushButton*>("btOk"), Qt::LeftButton);
        // OK with the line SL > 9 must filter to 钢管 and 钢板 and keep "0;SL;2;9" for the dataset.
        return dialog.result() == QDialog::Accepted;
    };
    EXPECT_TRUE(ShowFilter(&grid, &ds_));
    TKingFilterDialog::runner() = previous;
    EXPECT_TRUE(ds_.filtered());
    EXPECT_EQ(ds_.recordCount(), 2);
    EXPECT_EQ(FilterConditionStore::conditions(ds_), QStringList{"0;SL;2;9"});
}

// Clear empties the dialog's list, but Escape rejects the dialog, so the kept line and the 2-row
// filter stay. A null grid is accepted.
TEST_F(KingFilterTest, EscapeClosesWithoutTouchingTheConditions) {
    BindKingFilter(ds_);
    ApplyKingFilter(ds_, {QStringLiteral("0;MC;10;钢")});
    const auto previous = TKingFilterDialog::runner();
    TKingFilterDialog::runner() = [](TKingFilter& dialog) {
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("btClear"), Qt::LeftButton);
        EXPECT_EQ(dialog.findChild<QListWidget*>("lbFilter")->count(), 0);
        QTest::keyClick(dialog.findChild<QComboBox*>("cbFields"), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result() == QDialog::Accepted;
    };
    EXPECT_FALSE(ShowFilter(nullptr, &ds_));
    TKingFilterDialog::runner() = previous;
    EXPECT_EQ(FilterConditionStore::conditions(ds_), QStringList{"0;MC;10;钢"});
    EXPECT_EQ(ds_.recordCount(), 2);
}

TEST_F(KingFilterTest, SettingAnotherDatasetGivesThePreviousOneItsFilterBack) {
    bool ownFilterRan = false;
    // The dataset's own record handler, which must run again once the dialog has moved on.
    ds_.setOnFilterRecord([&](ClientDataSet&, bool& accept) {
        ownFilterRan = true;
        accept = true;
    });
    ClientDataSet other(QStringLiteral("cdsOther"));
    {
        TKingFilterDialog dialog;
        dialog.SetDataSet(&ds_);
        // After the dialog moves from ds_ to other and goes out of scope, filtering ds_ must call
        // its own handler again.
        dialog.SetDataSet(&other);
    }
    ds_.setFiltered(true);
    EXPECT_TRUE(ownFilterRan);
}

}  // namespace
}  // namespace qz::client
