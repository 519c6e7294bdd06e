// The goods editor as 货品资料 opens it: the code it proposes for new goods follows the stored
// codes, and 新增(A) starts the next goods where the editor opened, in 货品编号.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ProgramFixture.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/ComEdit.h"
#include "client/ui/ComJbzl.h"
#include "client/ui/SearchItemTypeUnit.h"
#include "client/ui/stDBTree.h"
#include "client/ui/stDBTreeModel.h"

namespace qz::client::testing {
namespace {

class GoodsEditor : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        run("insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)");
        run("insert into HP (ID, BH, PM, DW, HPLBID) values (1, '0001', '螺丝', '个', 1)");
        main_->show();
        QApplication::setActiveWindow(main_);
        messages.answer = MsgAnswer::No;
    }

    TfrmComJbzl& openList() {
        auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QStringLiteral("mnuHp")).window);
        EXPECT_NE(list, nullptr);
        QApplication::processEvents();
        return *list;
    }

    static void fill(ClientDataSet& ds, const char* name) {
        ds.fieldByName(QStringLiteral("PM")).setAsString(QString::fromUtf8(name));
        ds.fieldByName(QStringLiteral("DW")).setAsString(QStringLiteral("个"));
        ds.fieldByName(QStringLiteral("HPLBID")).setAsInteger(1);
        ds.fieldByName(QStringLiteral("aHPLBMC")).setAsString(QStringLiteral("五金"));
    }
};

// A new goods cancelled leaves its code to the next: 0002 is proposed again, and saved; the goods
// after it get 0003. The code was the drawn ID, which the cancelled goods had used up (0002 was
// skipped). A code another goods holds is refused.
TEST_F(GoodsEditor, ACancelledNewGoodsLeavesItsCodeToTheNext) {
    TfrmComJbzl& list = openList();
    QStringList proposed;
    int step = 0;
    modalStep = [&](QDialog& d) {
        auto* editor = dynamic_cast<TfrmComEdit*>(&d);
        if (!editor) return int(QDialog::Rejected);
        ClientDataSet& ds = *editor->FDataSet;
        proposed << ds.fieldByName(QStringLiteral("BH")).asString();
        switch (step++) {
        case 0: editor->btnCancel_New->click(); break;
        case 1:
            fill(ds, "垫圈");
            editor->btnOk_New->click();
            break;
        default:
            fill(ds, "螺母");
            ds.fieldByName(QStringLiteral("BH")).setAsString(QStringLiteral("0001"));
            editor->btnOk_New->click();
            EXPECT_EQ(messages.shown, QStringList{"货品编号不能重复，请重新输入！"});
            EXPECT_TRUE(d.isVisible()) << "the editor stays open";
            return int(QDialog::Rejected);
        }
        return d.result();
    };
    for (int i = 0; i < 3; ++i) list.aNew->trigger();
    EXPECT_EQ(proposed, (QStringList{"0002", "0002", "0003"}));
    EXPECT_EQ(rows("select BH from HP where PM = '垫圈'").rows.at(0)[0].asText(), "0002");
    EXPECT_EQ(scalar("select count(*) from HP where PM = '螺母'"), 0);
}

// 新增(A) saves and starts the next goods with the focus in 货品编号, as the editor opened: it went
// to 货品名称, and a code typed by habit became the name.
TEST_F(GoodsEditor, SaveAndNewStartsWhereTheEditorOpened) {
    TfrmComJbzl& list = openList();
    QString opened, afterNew;
    modalStep = [&](QDialog& d) {
        auto* editor = dynamic_cast<TfrmComEdit*>(&d);
        if (!editor) return int(QDialog::Rejected);
        QApplication::processEvents();
        opened = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        fill(*editor->FDataSet, "垫圈");
        editor->btnInsert_New->click();
        QApplication::processEvents();
        afterNew = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        EXPECT_EQ(editor->FDataSet->fieldByName(QStringLiteral("BH")).asString(), "0003");
        return int(QDialog::Rejected);
    };
    list.aNew->trigger();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(opened, "RzDBEdit_ID");
    EXPECT_EQ(afterNew, opened);
}

// The category chosen by keys (Enter opens its picker, Enter takes the category) hands the focus on
// to 货品名称, where the name typed next lands. The focus stopped on the category's 新增 button,
// and the name typed there was lost.
TEST_F(GoodsEditor, ACategoryChosenByEnterHandsTheFocusToTheName) {
    TfrmComJbzl& list = openList();
    QString picker, afterPick, name, category;
    modalStep = [&](QDialog& d) {
        if (auto* tree = dynamic_cast<TSearchItemTypeFrm*>(&d)) {
            picker = d.windowTitle();
            d.activateWindow();
            QApplication::processEvents();
            QWidget* f = QApplication::focusWidget();
            for (int i = 0; i < 4 && tree->stDBTree1->treeModel()->captionOf(tree->stDBTree1->Selected()) != QStringLiteral("五金"); ++i) {
                QTest::keyClick(f ? f : tree->stDBTree1, Qt::Key_Down);
                QApplication::processEvents();
            }
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tree->stDBTree1, Qt::Key_Return);
            QApplication::processEvents();
            return d.result();
        }
        auto* editor = dynamic_cast<TfrmComEdit*>(&d);
        if (!editor) return int(QDialog::Rejected);
        d.activateWindow();
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("RzDBButtonEdit1"));
        if (!edit) return int(QDialog::Rejected);
        edit->setFocus();
        QApplication::processEvents();
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
        d.activateWindow();
        QApplication::processEvents();
        QWidget* f = d.focusWidget();
        afterPick = f ? f->objectName() : QString();
        if (f) {
            QTest::keyClicks(f, QStringLiteral("BS01"));
            QTest::keyClick(f, Qt::Key_Tab);
            QApplication::processEvents();
        }
        name = editor->FDataSet->fieldByName(QStringLiteral("PM")).asString();
        category = editor->FDataSet->fieldByName(QStringLiteral("aHPLBMC")).asString();
        return int(QDialog::Rejected);
    };
    list.aNew->trigger();
    EXPECT_EQ(picker, "选择上级货品类别");
    EXPECT_EQ(category, "五金");
    EXPECT_EQ(afterPick, "RzDBEdit_Name");
    EXPECT_EQ(name, "BS01");
}

}  // namespace
}  // namespace qz::client::testing
