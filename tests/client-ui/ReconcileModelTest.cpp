// The reconcile dialog's view model: columns, offered actions, filters, shown rows and corrections
// for each kind of failed update, driven without the window.
#include <gtest/gtest.h>

#include "client/ui/ReconcileModel.h"

namespace qz::client {
namespace {

using wire::UpdateKind;
using Column = ReconcileModel::Column;
using A = ReconcileAction;

// The text shown for an unassigned value, as the ValueCase "Unassigned" row expects.
const QString U = QStringLiteral("<忽略改变>");

// A value as the test tables write it: "~" unassigned, else the text.
ReconcileValue v(const char* text) {
    // Only "~" means unassigned. Every other string, including "", is an assigned value.
    if (QString::fromUtf8(text) == QLatin1String("~")) return ReconcileValue::unassignedValue();
    return {QString::fromUtf8(text), false};
}

// A Delete leaves newValue at its default and an Insert leaves oldValue at its default, so tables
// may pass placeholders there. curValue, the server's value, is always set.
ReconcileEntry entry(const char* name, UpdateKind kind, const char* newValue, const char* oldValue, const char* cur,
                     FieldKind fieldKind = FieldKind::String) {
    ReconcileEntry e;
    e.fieldName = QString::fromUtf8(name);
    e.kind = fieldKind;
    if (kind != UpdateKind::Delete) e.newValue = v(newValue);
    if (kind != UpdateKind::Insert) e.oldValue = v(oldValue);
    e.curValue = v(cur);
    return e;
}

ReconcileModel model(UpdateKind kind, std::vector<ReconcileEntry> entries) {
    return ReconcileModel(QStringLiteral("Kh"), kind, QStringLiteral("违反唯一约束"), {}, std::move(entries));
}

// Flattens the model's rows into their cell texts so a whole table can be compared in one
// EXPECT_EQ.
std::vector<QStringList> shown(const ReconcileModel& m) {
    std::vector<QStringList> out;
    for (const auto& row : m.rows()) {
        QStringList cells;
        for (const auto& c : row.cells) cells << c.text;
        out.push_back(cells);
    }
    return out;
}

QStringList texts(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* t : list) out << QString::fromUtf8(t);
    return out;
}

// --- Structure of the dialog per update kind --------------------------------------------------

struct LayoutCase {
    // One update kind, with or without a server conflict, and the column titles, offered actions
    // and filter-box states expected for it.
    const char* name;
    UpdateKind kind;
    bool conflict;
    QStringList titles;
    std::vector<A> actions;
    bool conflictsOnlyEnabled, conflictsOnlyTicked, changedOnlyEnabled;
};

class ReconcileLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ReconcileLayout, ColumnsActionsAndFilters) {
    const LayoutCase& c = GetParam();
    // ID has the server value "3" only in the conflict cases. MC is unchanged and has no server
    // value.
    auto m = model(c.kind, {entry("ID", c.kind, "2", "1", c.conflict ? "3" : "~"), entry("MC", c.kind, "~", "a", "~")});
    EXPECT_EQ(m.columnTitles(), c.titles);
    EXPECT_EQ(m.offeredActions(), c.actions);
    EXPECT_EQ(m.action(), A::Skip);
    EXPECT_EQ(m.conflictsOnlyEnabled(), c.conflictsOnlyEnabled);
    EXPECT_EQ(m.conflictsOnly(), c.conflictsOnlyTicked);
    EXPECT_EQ(m.changedOnlyEnabled(), c.changedOnlyEnabled);
    EXPECT_FALSE(m.changedOnly());
}

// Refresh and Merge are offered only when the server has a conflicting value, as kWithServerRow
// shows.
const std::vector<A> kPlain{A::Skip, A::Cancel, A::Correct};
const std::vector<A> kWithServerRow{A::Skip, A::Cancel, A::Correct, A::Refresh, A::Merge};

// An insert has no old-value column and a delete has no new-value column. A conflict adds the 冲突的值
// column and enables and ticks conflicts-only. Changed-only is enabled for inserts and modifies
// but never for deletes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReconcileLayout,
    ::testing::Values(
        LayoutCase{"InsertNoConflict", UpdateKind::Insert, false, texts({"字段名称", "插入值"}), kPlain, false, false, true},
        LayoutCase{"InsertConflict", UpdateKind::Insert, true, texts({"字段名称", "插入值", "冲突的值"}), kWithServerRow, true, true, true},
        LayoutCase{"DeleteNoConflict", UpdateKind::Delete, false, texts({"字段名称", "最初的值"}), kPlain, false, false, false},
        LayoutCase{"DeleteConflict", UpdateKind::Delete, true, texts({"字段名称", "最初的值", "冲突的值"}), kWithServerRow, true, true, false},
        LayoutCase{"ModifyNoConflict", UpdateKind::Modify, false, texts({"字段名称", "修改值", "最初的值"}), kPlain, false, false, true},
        LayoutCase{"ModifyConflict", UpdateKind::Modify, true, texts({"字段名称", "修改值", "冲突的值", "最初的值"}), kWithServerRow, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReconcileModel, CaptionKindAndErrorText) {
    // The caption is "更新错误 - " plus the table name, a delete reads 删除, and the error text is the
    // message and the second text joined by a newline.
    ReconcileModel m(QStringLiteral("Cgshzb"), UpdateKind::Delete, QStringLiteral("记录已被修改"), QStringLiteral("CGSHZB"), {});
    EXPECT_EQ(m.caption(), QStringLiteral("更新错误 - Cgshzb"));
    EXPECT_EQ(m.kindText(), QStringLiteral("删除"));
    EXPECT_EQ(m.errorText(), QStringLiteral("记录已被修改\nCGSHZB"));
    EXPECT_EQ(model(UpdateKind::Modify, {}).errorText(), QStringLiteral("违反唯一约束"));
}

TEST(ReconcileModel, ActionTextsInTheirOrder) {
    QStringList t;
    // actionText maps each action on its own, so this loop's order alone fixes the order of the
    // expected list; Abort has a text even though no layout offers it.
    for (A a : {A::Skip, A::Abort, A::Merge, A::Correct, A::Cancel, A::Refresh}) t << ReconcileModel::actionText(a);
    EXPECT_EQ(t, texts({"跳过", "放弃", "合并", "纠正", "取消", "刷新"}));
}

// An insert with no conflict has no server row, so Refresh and Merge throw invalid_argument and
// the action stays Skip.
TEST(ReconcileModel, ActionsWithoutServerRowAreRefused) {
    auto m = model(UpdateKind::Insert, {entry("ID", UpdateKind::Insert, "1", "", "~")});
    EXPECT_THROW(m.setAction(A::Refresh), std::invalid_argument);
    EXPECT_THROW(m.setAction(A::Merge), std::invalid_argument);
    EXPECT_EQ(m.action(), A::Skip);
}

// --- Shown rows ---------------------------------------------------------------------------

// A modify whose ID conflicts; MC unchanged and no conflict; BZ changed without conflict.
std::vector<ReconcileEntry> modifyEntries() {
    // ID is changed and conflicts, MC is unchanged and has no conflict, and BZ is changed without
    // a conflict.
    const auto k = UpdateKind::Modify;
    return {entry("ID", k, "2", "1", "3"), entry("MC", k, "~", "x", "~"), entry("BZ", k, "5", "4", "~")};
}

struct RowsCase {
    const char* name;
    A action;
    bool conflictsOnly, changedOnly;
    std::vector<QStringList> rows;  // 字段名称, 修改值, 冲突的值, 最初的值
};

class ReconcileRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(ReconcileRows, ShowsTheValuesTheActionLeaves) {
    const RowsCase& c = GetParam();
    auto m = model(UpdateKind::Modify, modifyEntries());
    // The action is set before the filters. The filters only choose which rows show, and the
    // action chooses what the cells read.
    m.setAction(c.action);
    m.setConflictsOnly(c.conflictsOnly);
    m.setChangedOnly(c.changedOnly);
    EXPECT_EQ(shown(m), c.rows);
}

// Cancel shows every new value as U. Refresh also blanks the new values and shows the server's 3
// as ID's original value. Merge keeps the new values and likewise shows 3 as the original. Correct
// with no edits reads the same as Skip.
INSTANTIATE_TEST_SUITE_P(
    Actions, ReconcileRows,
    ::testing::Values(
        RowsCase{"SkipConflictsOnly", A::Skip, true, false, {texts({"ID", "2", "3", "1"})}},
        RowsCase{"SkipAll", A::Skip, false, false,
                 {texts({"ID", "2", "3", "1"}), {"MC", U, U, "x"}, {"BZ", "5", U, "4"}}},
        RowsCase{"SkipChangedOnly", A::Skip, false, true, {texts({"ID", "2", "3", "1"}), {"BZ", "5", U, "4"}}},
        RowsCase{"CancelShowsNoNewValues", A::Cancel, false, false,
                 {{"ID", U, "3", "1"}, {"MC", U, U, "x"}, {"BZ", U, U, "4"}}},
        RowsCase{"RefreshTakesServerOriginals", A::Refresh, false, false,
                 {{"ID", U, "3", "3"}, {"MC", U, U, "x"}, {"BZ", U, U, "4"}}},
        RowsCase{"MergeKeepsNewValues", A::Merge, false, false,
                 {texts({"ID", "2", "3", "3"}), {"MC", U, U, "x"}, {"BZ", "5", U, "4"}}},
        RowsCase{"CorrectUneditedShowsNewValues", A::Correct, false, false,
                 {texts({"ID", "2", "3", "1"}), {"MC", U, U, "x"}, {"BZ", "5", U, "4"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both filters together leave no row, so one placeholder row 记录不存在 appears, with empty text in the
// other three columns. Clearing conflicts-only then shows BZ alone.
TEST(ReconcileModel, BothFiltersCanLeaveNoRow) {
    // The conflicting field is unchanged here; the changed one has no conflict.
    const auto k = UpdateKind::Modify;
    auto m = model(k, {entry("ID", k, "~", "1", "3"), entry("BZ", k, "5", "4", "~")});
    m.setChangedOnly(true);
    EXPECT_EQ(shown(m), std::vector<QStringList>{texts({"记录不存在", "", "", ""})});
    m.setConflictsOnly(false);
    EXPECT_EQ(shown(m), (std::vector<QStringList>{{"BZ", "5", U, "4"}}));
}

// With no entries, one placeholder row appears. Its entry index is -1, and an insert without a
// conflict has only two columns.
TEST(ReconcileModel, EmptyRecordShowsNoRecordRow) {
    auto m = model(UpdateKind::Insert, {});
    EXPECT_EQ(shown(m), std::vector<QStringList>{texts({"记录不存在", ""})});
    EXPECT_EQ(m.rows()[0].entry, -1);
}

// BZ's new and server values are assigned texts that only look like the marker. They count as
// changed and conflicting, and their cells are not flagged unassigned.
TEST(ReconcileModel, UnassignedIsAFlagNotATextCompare) {
    // A text field that holds the very text of the unassigned marker is still a changed value.
    const auto k = UpdateKind::Modify;
    auto m = model(k, {entry("BZ", k, "<忽略改变>", "", "<忽略改变>"), entry("MC", k, "~", "a", "~")});
    EXPECT_TRUE(m.hasConflict());
    m.setChangedOnly(true);
    const auto rows = m.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells[0].text, QStringLiteral("BZ"));
    EXPECT_FALSE(rows[0].cells[1].unassigned);
    EXPECT_FALSE(rows[0].cells[2].unassigned);
}

// columnOf maps a logical column to its index; for a modify the new value is column 1.
TEST(ReconcileModel, EditingOnlyInTheNewValueColumnUnderCorrect) {
    auto m = model(UpdateKind::Modify, modifyEntries());
    const int newCol = m.columnOf(Column::New);
    ASSERT_EQ(newCol, 1);
    auto row = m.rows()[0];
    EXPECT_FALSE(m.isEditable(row, newCol));
    // Outside Correct, setCellText refuses the edit and returns false.
    EXPECT_FALSE(m.setCellText(row, newCol, QStringLiteral("9")));

    m.setAction(A::Correct);
    for (int c : {0, m.columnOf(Column::Conflict), m.columnOf(Column::Old)}) EXPECT_FALSE(m.isEditable(row, c)) << c;
    EXPECT_TRUE(m.setCellText(row, newCol, QStringLiteral("9")));
    EXPECT_EQ(m.rows()[0].cells[std::size_t(newCol)].text, QStringLiteral("9"));

    // The edited text shows only under Correct; the entry keeps it.
    m.setAction(A::Skip);
    EXPECT_EQ(m.rows()[0].cells[std::size_t(newCol)].text, QStringLiteral("2"));
    m.setAction(A::Correct);
    EXPECT_EQ(m.rows()[0].cells[std::size_t(newCol)].text, QStringLiteral("9"));
}

// A blob field and the no-record placeholder row stay read-only even under Correct.
TEST(ReconcileModel, NoRecordRowAndBlobsAreNotEditable) {
    const auto k = UpdateKind::Insert;
    auto m = model(k, {entry("PICT", k, "(二进制)", "", "~", FieldKind::Blob)});
    m.setAction(A::Correct);
    EXPECT_FALSE(m.isEditable(m.rows()[0], 1));
    auto none = model(k, {});
    none.setAction(A::Correct);
    EXPECT_FALSE(none.isEditable(none.rows()[0], 1));
}

// A delete without a conflict disables both filters, so their setters leave them off and the only
// row shows ID with its original value.
TEST(ReconcileModel, FilterBoxesStayOffWhenDisabled) {
    const auto k = UpdateKind::Delete;
    auto m = model(k, {entry("ID", k, "", "1", "~")});
    m.setConflictsOnly(true);
    m.setChangedOnly(true);
    EXPECT_FALSE(m.conflictsOnly());
    EXPECT_FALSE(m.changedOnly());
    EXPECT_EQ(shown(m), std::vector<QStringList>{texts({"ID", "1"})});
}

// --- Value texts ----------------------------------------------------------------------------

struct ValueCase {
    // A value of nullopt means unassigned; a null Value is a separate case.
    const char* name;
    std::optional<Value> value;
    FieldKind kind;
    QString shown;
    bool unassigned;
};

class ReconcileValueText : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ReconcileValueText, Shown) {
    const ValueCase& c = GetParam();
    // of turns an optional value and its field kind into display text plus the unassigned flag.
    const auto r = ReconcileValue::of(c.value, c.kind);
    EXPECT_EQ(r.shown(), c.shown);
    EXPECT_EQ(r.unassigned, c.unassigned);
}

// A null value shows empty text, not U. Blob bytes show as (二进制) even in a String field, and a
// null blob is still empty text.
INSTANTIATE_TEST_SUITE_P(
    Values, ReconcileValueText,
    ::testing::Values(
        ValueCase{"Unassigned", std::nullopt, FieldKind::Integer, QStringLiteral("<忽略改变>"), true},
        ValueCase{"Null", Value(), FieldKind::Integer, QString(), false},
        ValueCase{"Integer", Value(42), FieldKind::Integer, QStringLiteral("42"), false},
        ValueCase{"Float", Value(1.5), FieldKind::Float, QStringLiteral("1.5"), false},
        ValueCase{"Text", Value("散客"), FieldKind::String, QStringLiteral("散客"), false},
        ValueCase{"Date", Value(DateTime{45322}), FieldKind::Date, QStringLiteral("2024-01-31"), false},
        ValueCase{"BlobValue", Value(Blob{"\x01\x02"}), FieldKind::Blob, QStringLiteral("(二进制)"), false},
        ValueCase{"BytesInTextKind", Value(Blob{"ab"}), FieldKind::String, QStringLiteral("(二进制)"), false},
        ValueCase{"NullBlob", Value(), FieldKind::Blob, QString(), false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Corrections ----------------------------------------------------------------------------

struct CorrectionCase {
    const char* name;
    FieldKind kind;
    const char* typed;
    std::optional<Value> value;  // nullopt: refused
};

class ReconcileCorrection : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(ReconcileCorrection, ConvertsToTheFieldKindOrIsRefused) {
    const CorrectionCase& c = GetParam();
    // One modify entry F with no conflict, so under Correct row 0 exists and column 1 is its
    // editable new value.
    auto m = model(UpdateKind::Modify, {entry("F", UpdateKind::Modify, "1", "0", "~", c.kind)});
    m.setAction(A::Correct);
    ASSERT_TRUE(m.setCellText(m.rows()[0], 1, QString::fromUtf8(c.typed)));
    const auto result = m.corrections();
    // On success the variant holds the list of corrections; on refusal it holds a message that
    // quotes the typed text.
    if (c.value) {
        const auto* list = std::get_if<std::vector<ReconcileModel::Correction>>(&result);
        ASSERT_NE(list, nullptr) << std::get<QString>(result).toStdString();
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ((*list)[0].fieldName, QStringLiteral("F"));
        EXPECT_EQ((*list)[0].value, *c.value);
    } else {
        const auto* message = std::get_if<QString>(&result);
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->contains(QString::fromUtf8(c.typed))) << message->toStdString();
    }
}

// Conversion follows the field kind. Integer refuses fractions, and values outside the kind's
// range are refused ("40000" for SmallInt, "3000000000" for Integer). Empty text becomes a null
// Value, Boolean accepts "True", and a date with month 13 is refused.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReconcileCorrection,
    ::testing::Values(
        CorrectionCase{"Integer", FieldKind::Integer, "12", Value(12)},
        CorrectionCase{"IntegerNotANumber", FieldKind::Integer, "abc", std::nullopt},
        CorrectionCase{"IntegerWithFraction", FieldKind::Integer, "1.5", std::nullopt},
        CorrectionCase{"SmallIntOutOfRange", FieldKind::SmallInt, "40000", std::nullopt},
        CorrectionCase{"IntegerOutOfRange", FieldKind::Integer, "3000000000", std::nullopt},
        CorrectionCase{"Float", FieldKind::Float, "2.25", Value(2.25)},
        CorrectionCase{"FloatNotANumber", FieldKind::Float, "1.2.3", std::nullopt},
        CorrectionCase{"EmptyIsNull", FieldKind::Float, "", Value()},
        CorrectionCase{"Boolean", FieldKind::Boolean, "True", Value(true)},
        CorrectionCase{"BooleanNonsense", FieldKind::Boolean, "maybe", std::nullopt},
        CorrectionCase{"Date", FieldKind::Date, "2024-02-03", Value(DateTime{45325})},
        CorrectionCase{"DateNonsense", FieldKind::DateTime, "2024-13-45", std::nullopt},
        CorrectionCase{"Text", FieldKind::String, "abc", Value("abc")}),
    [](const auto& info) { return std::string(info.param.name); });

// With conflicts-only off, rows[2] is BZ. Only that edited entry yields a correction, and its
// String kind keeps "7" as text.
TEST(ReconcileModel, OnlyEditedEntriesAreCorrected) {
    auto m = model(UpdateKind::Modify, modifyEntries());
    m.setAction(A::Correct);
    m.setConflictsOnly(false);
    const auto rows = m.rows();
    ASSERT_TRUE(m.setCellText(rows[2], 1, QStringLiteral("7")));
    const auto result = m.corrections();
    const auto& list = std::get<std::vector<ReconcileModel::Correction>>(result);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fieldName, QStringLiteral("BZ"));
    EXPECT_EQ(list[0].value, Value("7"));
}

// --- Column widths --------------------------------------------------------------------------

TEST(ReconcileModel, ValueColumnsShareTheClientWidth) {
    struct Case {
        int client, first, count, width;
    };
    // The expected widths fit (client − first − (count − 1)) / (count − 1) with integer division.
    // For example, (600 − 120 − 3) / 3 = 159 and (603 − 120 − 3) / 3 = 160, while (601 − 120 − 3)
    // / 3 rounds down to 159.
    for (const Case& c : {Case{600, 120, 4, 159}, Case{601, 120, 4, 159}, Case{603, 120, 4, 160}, Case{600, 120, 2, 479},
                          Case{616, 64, 3, 275}})
        EXPECT_EQ(ReconcileModel::valueColumnWidth(c.client, c.first, c.count), c.width)
            << c.client << " " << c.first << " " << c.count;
}

}  // namespace
}  // namespace qz::client
