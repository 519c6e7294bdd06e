// The reconcile-error window over its model, offscreen: captions, component names, the Correct
// edit path and the refusal of a value that does not convert.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include "client/ui/RecError.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;

// Builds an assigned value from UTF-8 text with the unassigned flag cleared.
ReconcileValue text(const char* t) { return {QString::fromUtf8(t), false}; }

// A modify of Kh whose ID conflicts with the server's row; SL is an integer the user may correct.
ReconcileModel keyConflict() {
    // ID and SL each carry a server value that differs, so they are conflicts. MC has neither a
    // new nor a server value, so it is neither changed nor conflicting. With the default
    // conflicts-only filter the grid therefore shows two rows.
    std::vector<ReconcileEntry> e(3);
    e[0].fieldName = QStringLiteral("ID");
    e[0].kind = FieldKind::Integer;
    e[0].newValue = text("2");
    e[0].oldValue = text("1");
    e[0].curValue = text("3");
    e[1].fieldName = QStringLiteral("MC");
    e[1].newValue = ReconcileValue::unassignedValue();
    e[1].oldValue = text("散客");
    e[1].curValue = ReconcileValue::unassignedValue();
    e[2].fieldName = QStringLiteral("SL");
    e[2].kind = FieldKind::Integer;
    e[2].newValue = text("5");
    e[2].oldValue = text("4");
    e[2].curValue = text("6");
    return ReconcileModel(QStringLiteral("Kh"), wire::UpdateKind::Modify, QStringLiteral("记录已被其他用户修改"),
                          QStringLiteral("KH"), std::move(e));
}

// Looks a child up by object name. A miss records a non-fatal failure that names the widget, and
// findChild's null result is returned.
template <class W>
W* child(QWidget& form, const char* name) {
    W* w = form.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Finds an action radio button inside ActionGroup by its caption; if none matches it records a
// failure and returns null.
QRadioButton* actionButton(QWidget& form, const QString& caption) {
    for (QRadioButton* b : child<QGroupBox>(form, "ActionGroup")->findChildren<QRadioButton*>())
        if (b->text() == caption) return b;
    ADD_FAILURE() << caption.toStdString();
    return nullptr;
}

TEST(RecErrorDialog, CaptionsAndComponentNames) {
    ensureApplication();
    TReconcileErrorForm form(keyConflict());
    // The form is shown so that layout gives the grid its real size, which the column-width check
    // below relies on.
    form.show();
    EXPECT_EQ(form.objectName(), QStringLiteral("ReconcileErrorForm"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("更新错误 - Kh"));
    EXPECT_EQ(child<QLabel>(form, "Label1")->text(), QStringLiteral("刷新类型:"));
    auto* kind = child<QLabel>(form, "UpdateType");
    EXPECT_EQ(kind->text(), QStringLiteral("修改"));
    EXPECT_TRUE(kind->font().bold());
    EXPECT_EQ(child<QLabel>(form, "Label2")->text(), QStringLiteral("错误信息:"));
    auto* memo = child<QPlainTextEdit>(form, "ErrorMsg");
    EXPECT_TRUE(memo->isReadOnly());
    // The memo holds the error message and the second text joined by a newline.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("记录已被其他用户修改\nKH"));
    EXPECT_EQ(child<QGroupBox>(form, "ActionGroup")->title(), QStringLiteral(" 修复动作 "));

    QStringList actions;
    for (QRadioButton* b : child<QGroupBox>(form, "ActionGroup")->findChildren<QRadioButton*>()) actions << b->text();
    // The buttons appear in the order the model offers the actions for a modify with a server row,
    // and Skip (跳过) is checked at the start.
    EXPECT_EQ(actions, (QStringList{"跳过", "取消", "纠正", "刷新", "合并"}));
    EXPECT_TRUE(actionButton(form, QStringLiteral("跳过"))->isChecked());

    auto* conflicts = child<QCheckBox>(form, "ConflictsOnly");
    EXPECT_EQ(conflicts->text(), QStringLiteral("仅显示不一致的字段"));
    EXPECT_TRUE(conflicts->isEnabled());
    EXPECT_TRUE(conflicts->isChecked());
    auto* changed = child<QCheckBox>(form, "ChangedOnly");
    EXPECT_EQ(changed->text(), QStringLiteral("仅显示改变了的字段"));
    EXPECT_TRUE(changed->isEnabled());
    EXPECT_FALSE(changed->isChecked());
    EXPECT_TRUE(child<QPushButton>(form, "OKBtn")->isDefault());
    EXPECT_NE(child<QPushButton>(form, "CancelBtn"), nullptr);

    auto* grid = child<QTableWidget>(form, "UpdateData");
    // The grid must come out at exactly 620 by 162.
    EXPECT_EQ(grid->size(), QSize(620, 162));
    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c) titles << grid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titles, (QStringList{"字段名称", "修改值", "冲突的值", "最初的值"}));
    // Conflicting fields only: ID and SL.
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("ID"));
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("SL"));
    // The expected width comes from the same helper the model tests check, fed the viewport width,
    // the first column's width and the four columns, so all three value columns must be equal.
    const int valueWidth = ReconcileModel::valueColumnWidth(grid->viewport()->width(), grid->columnWidth(0), 4);
    for (int c = 1; c < 4; ++c) EXPECT_EQ(grid->columnWidth(c), valueWidth);

    // Unticking conflicts-only brings back MC, the field without a conflict, giving 3 rows.
    conflicts->click();
    EXPECT_EQ(grid->rowCount(), 3);
}

// Row 1 is SL. Its new-value cell is read-only until Correct is chosen.
TEST(RecErrorDialog, CorrectEditsTheNewValueAndOkAnswersCorrect) {
    ensureApplication();
    TReconcileErrorForm form(keyConflict());
    form.show();
    auto* grid = child<QTableWidget>(form, "UpdateData");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_FALSE(grid->item(1, 1)->flags() & Qt::ItemIsEditable);

    actionButton(form, QStringLiteral("纠正"))->click();
    EXPECT_EQ(form.chosenAction(), ReconcileAction::Correct);
    EXPECT_TRUE(grid->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(1, 2)->flags() & Qt::ItemIsEditable);
    // Types an integer text into SL's new-value cell, which is the only editable column under
    // Correct.
    grid->item(1, 1)->setText(QStringLiteral("8"));

    child<QPushButton>(form, "OKBtn")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // corrections returns a variant: a list on success, a message on refusal. std::get throws here
    // if a message came back.
    const auto result = form.model().corrections();
    const auto& list = std::get<std::vector<ReconcileModel::Correction>>(result);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fieldName, QStringLiteral("SL"));
    // The typed "8" is converted to an integer Value because SL's kind is Integer.
    EXPECT_EQ(list[0].value, Value(8));

    // The edit survives a change of action and back.
    actionButton(form, QStringLiteral("跳过"))->click();
    // Under Skip the cell shows the original new value 5. Going back to Correct shows the edit
    // again, so switching action kept it.
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("5"));
    actionButton(form, QStringLiteral("纠正"))->click();
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("8"));
}

// "八" is not a number, so converting it for the integer field SL must fail.
TEST(RecErrorDialog, ValueThatDoesNotConvertIsRefused) {
    ensureApplication();
    TReconcileErrorForm form(keyConflict());
    form.show();
    actionButton(form, QStringLiteral("纠正"))->click();
    child<QTableWidget>(form, "UpdateData")->item(1, 1)->setText(QStringLiteral("八"));

    QString shownMessage;
    // Clicking OK opens a modal message box that runs its own event loop. This zero-delay timer
    // fires inside that loop, reads the box's text and closes it, which lets the click return.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shownMessage = box->text();
            box->close();
        }
    });
    child<QPushButton>(form, "OKBtn")->click();
    EXPECT_TRUE(shownMessage.contains(QStringLiteral("八"))) << shownMessage.toStdString();
    // After a refusal the dialog is not accepted and stays open, so the user can fix the value.
    EXPECT_NE(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.isVisible());
}

// The Cancel button must end the dialog with Rejected.
TEST(RecErrorDialog, CancelRejects) {
    ensureApplication();
    TReconcileErrorForm form(keyConflict());
    form.show();
    child<QPushButton>(form, "CancelBtn")->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace qz::client
