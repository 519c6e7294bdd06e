// Every picker key of the program's picker table, created through the window registry as every
// caller creates it, with every kind of request it answers: the window implements the picker
// interface, shows the fixture's rows and hands back the row the user chose. Catches a key no
// window answers ("找不到选择窗口"), a window that cannot pick ("不能用于选择"), a kind whose list
// is never read, and a goods picker that offers the wrong goods for the document.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include "ProgramFixture.h"
#include "client/business/masterdata/PickerWindows.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/ButtonEditPicker.h"
#include "client/ui/DBGrid.h"
#include "client/ui/FilterDlg_New.h"
#include "client/ui/ProcAllButtonClickUnit.h"
#include "client/ui/TreeModelUnit.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/stDBTree.h"

namespace qz::client::testing {
namespace {

class Pickers : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        for (const char* sql : {
                 "insert into Pub_ItemType (ItemType, TypeName, ParentCode) values (1, '五金', 0)",
                 "insert into HP (ID, BH, PM, DW, HPLBID, IsMaterial, IsProduct, SX1, JQJ) values (11, 'A001', '螺丝材料', '个', 1, 1, 0, '钢', 3)",
                 "insert into HP (ID, BH, PM, DW, HPLBID, IsMaterial, IsProduct, SX1, JQJ) values (12, 'B002', '成品柜', '台', 1, 0, 1, '木', 900)",
                 "insert into GYS (ID, BH, MC, DQID) values (7, 'G7', '华东五金', 1)",
                 "insert into VIP (id, VIPCardID, VIPName) values (1, 'V1', '王会员')",
                 "insert into AppUserGroup (ID, gName, bmid) values (1, '采购组', 1)",
                 "insert into SRZCLB (ID, BH, MC, SRL) values (1, '01', '销售收入', 1)",
                 "insert into SRZCLB (ID, BH, MC, SRL) values (2, '02', '办公费', 0)",
             })
            run(sql);
        modalStep = [this](QDialog& d) { return chooseFirstRow(d); };
    }

    // Chooses the first row the window shows, as a user would, and confirms; `chosen` is the
    // text of that row.
    int chooseFirstRow(QDialog& d) {
        auto click = [&](const char* name) {
            auto* b = d.findChild<QAbstractButton*>(QLatin1String(name));
            if (!b || !b->isVisible()) return false;
            b->click();
            return true;
        };
        if (auto* filter = qobject_cast<TdlgFilter_New*>(&d)) {
            ClientDataSet& rows = filter->model().rows();
            rows.first();
            rows.edit();
            rows.fieldByName(QStringLiteral("BJGX")).setAsString(QStringLiteral("="));
            rows.fieldByName(QStringLiteral("SZ")).setAsString(QStringLiteral("A001"));
            rows.post();
            chosen = QStringLiteral("货品编号 = A001");  // as the clerk reads it; the condition is the pick's IDs
            filter->btnOkClick();
            return d.result();
        }
        if (auto* grid = d.findChild<DBGrid*>(QStringLiteral("DBGrid1")); grid && grid->dataSet()) {
            ClientDataSet& ds = *grid->dataSet();
            if (!ds.active() || ds.isEmpty()) return QDialog::Rejected;
            ds.first();
            for (const char* name : {"PM", "MC", "XM"})
                if (const Field* f = ds.findField(QLatin1String(name))) {
                    chosen = f->asString();
                    break;
                }
            if (!click("btnSelectExit")) click("btnOk");
            return d.result();
        }
        if (auto* tree = d.findChild<TstDBTree*>()) {
            QAbstractItemModel* model = tree->model();
            QModelIndex node = model->index(0, 0);
            if (model->data(node).toString() == QStringLiteral("全部") && model->hasChildren(node)) node = model->index(0, 0, node);
            if (!node.isValid()) return QDialog::Rejected;
            tree->selectNode(node);
            chosen = model->data(node).toString();
            click("btnOk");
            return d.result();
        }
        if (auto* list = d.findChild<QListWidget*>()) {
            if (list->count() < 2) return QDialog::Rejected;
            list->item(1)->setCheckState(Qt::Checked);  // the first after "所有"
            chosen = list->item(1)->text();
            click("btnOk");
            return d.result();
        }
        return QDialog::Rejected;
    }

    QString chosen;
};

TEST_F(Pickers, EveryKeyOfTheTablePicksARowForEveryKindItAnswers) {
    ASSERT_FALSE(PickerWindows().empty());
    for (const PickerWindow& p : PickerWindows()) {
        const QString key = QString::fromLatin1(p.formKey);
        QStringList kinds = QString::fromLatin1(p.kinds).split(u',', Qt::SkipEmptyParts);
        if (kinds.isEmpty()) kinds << QString();
        for (const QString& kind : kinds) {
            SCOPED_TRACE((key + u' ' + kind).toStdString());
            messages.shown.clear();
            chosen.clear();
            QWidget* window = WindowRegistry::global().create(key);
            ASSERT_NE(window, nullptr) << "the key is registered";
            ASSERT_NE(dynamic_cast<ButtonEditPicker*>(window), nullptr) << "the window can pick";
            delete window;

            const auto result = RunPicker(key, PickRequest{kind, {}, {}, {}});
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
            ASSERT_TRUE(result.has_value()) << "the chosen row comes back";
            ASSERT_FALSE(chosen.isEmpty()) << "the window showed rows";
            if (key == QLatin1String("TMultiSelectFrm")) {
                EXPECT_TRUE(chosen.startsWith(result->names)) << chosen.toStdString() << " / " << result->names.toStdString();
                EXPECT_TRUE(result->ids.startsWith(u'(')) << "a list of IDs";
            } else {
                EXPECT_EQ(result->names, chosen);
            }
            EXPECT_FALSE(result->ids.isEmpty());
            if (key == QLatin1String("TdlgFilter_New")) EXPECT_EQ(result->ids, QStringLiteral("(H.BH='A001')"));
        }
    }
}

// The expense-class picker stands at the main window's lower left, but whole on the screen: under
// a main window reaching below the screen it opened partly off it.
TEST_F(Pickers, TheExpenseClassPickerOpensWholeOnTheScreen) {
    const QRect area = main_->screen()->availableGeometry();
    main_->show();
    main_->setGeometry(area.left() + 40, area.top() + area.height() / 2, area.width() - 80, area.height());
    QApplication::processEvents();
    ASSERT_GT(main_->frameGeometry().bottom(), area.bottom()) << "the main window reaches below the screen";
    QRect placed;
    modalStep = [&](QDialog& d) {
        placed = d.frameGeometry();
        return chooseFirstRow(d);
    };
    const auto result = RunPicker(QStringLiteral("TfrmSrzclbHelp"), PickRequest{QStringLiteral("EXPENSE"), {}, {}, {}});
    ASSERT_TRUE(placed.isValid());
    EXPECT_TRUE(area.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
    EXPECT_TRUE(result.has_value());
}

// The goods picker starts on the goods a document takes: materials for requisitions, products
// for sales, all goods for purchases.
TEST_F(Pickers, TheGoodsPickerOffersTheGoodsOfTheKind) {
    const struct {
        const char* kind;
        const char* first;
        int rows;
    } cases[] = {{"MATERIAL", "螺丝材料", 1}, {"PRODUCT", "成品柜", 1}, {"ITEM", "螺丝材料", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        int shown = -1;
        modalStep = [&](QDialog& d) {
            if (auto* grid = d.findChild<DBGrid*>(QStringLiteral("DBGrid1")); grid && grid->dataSet())
                shown = grid->dataSet()->recordCount();
            return chooseFirstRow(d);
        };
        const auto result = RunPicker(QStringLiteral("TfrmSelectItem"), PickRequest{QLatin1String(c.kind), {}, {}, {}});
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->names, QString::fromUtf8(c.first));
        EXPECT_EQ(shown, c.rows);
    }
}

// The report and editor buttons of the dispatcher open the real pickers and keep their choice.
// The check-list picker (user groups, warehouses, customers …) by keyboard: Down, Space ticks,
// Enter confirms. Enter used to walk to the buttons, so a clerk could not take his ticks by keys.
TEST_F(Pickers, TheCheckListPickerTicksBySpaceAndConfirmsByEnter) {
    modalStep = [this](QDialog& d) {
        auto* list = d.findChild<QListWidget*>();
        if (!list) return int(QDialog::Rejected);
        list->setFocus();
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        chosen = list->currentItem() ? list->currentItem()->text() : QString();
        QTest::keyClick(list, Qt::Key_Return);
        return d.result();
    };
    const auto result = RunPicker(QStringLiteral("TMultiSelectFrm"), PickRequest{QStringLiteral("GROUP"), {}, {}, {}});
    ASSERT_TRUE(result.has_value()) << "Enter did not confirm";
    EXPECT_TRUE(chosen.startsWith(result->names)) << chosen.toStdString() << " / " << result->names.toStdString();
    EXPECT_EQ(result->ids, QStringLiteral("(1)"));
}

TEST_F(Pickers, TheDispatcherButtonsPickThroughTheProgramsPickers) {
    const struct {
        const char* control;
        const char* text;
        const char* condition;  // empty: the control gives none
    } cases[] = {
        {"RzButtonEdit_Stock", "总仓库", " and C.Id in (1)"},  {"RzButtonEdit_KH", "散客", " and K.Id in (1)"},
        {"RzButtonEdit_GYS", "华东五金", " and K.Id in (7)"},  {"RzButtonEdit_VIP", "王会员", " and V.Id in (1)"},
        {"RzButtonEdit_Item", "螺丝材料", " and H.ID in (11)"}, {"RzButtonEdit_Dept", "总公司", " and C.ID in (1)"},
        {"RzButtonEdit_Emp", "管理员", ""},
    };
    QWidget owner;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        messages.shown.clear();
        auto* edit = new QLineEdit(&owner);
        edit->setObjectName(QLatin1String(c.control));
        ProcAllButton().ButtonClick(edit);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(TProcAllButtonObj::Condition(edit), QString::fromUtf8(c.condition));
        // A pick is taken back whole.
        TProcAllButtonObj::ClearPick(edit);
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_TRUE(TProcAllButtonObj::Condition(edit).isEmpty());
    }
}

// A supplier picked in a report's filter is taken back by the clear button or by Delete, so the
// next query reads every supplier again.
TEST_F(Pickers, AReportFilterIsTakenBackByItsClearButtonOrDelete) {
    QWidget* report = main_->runCommand(QStringLiteral("mnuBbGysGhHz")).window;
    ASSERT_NE(report, nullptr);
    auto* edit = report->findChild<QLineEdit*>(QStringLiteral("RzButtonEdit_GYS"));
    ASSERT_NE(edit, nullptr);
    auto* clear = report->findChild<QAction*>(QStringLiteral("RzButtonEdit_GYS_Clear"));
    ASSERT_NE(clear, nullptr);
    for (int way = 0; way < 2; ++way) {
        ProcAllButton().ButtonClick(edit);
        ASSERT_EQ(edit->text(), QStringLiteral("华东五金"));
        ASSERT_FALSE(TProcAllButtonObj::Condition(edit).isEmpty());
        if (way == 0) {
            clear->trigger();
        } else {
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(edit, &del);
        }
        EXPECT_TRUE(edit->text().isEmpty()) << way;
        EXPECT_TRUE(TProcAllButtonObj::Condition(edit).isEmpty()) << way;
    }
}

// The item condition a report filter gets selects the goods it names.
TEST_F(Pickers, TheItemConditionSelectsTheGoods) {
    const auto result = RunPicker(QStringLiteral("TdlgFilter_New"), PickRequest{});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(scalar(("select ID from HP H where " + result->ids).toStdString()), 11);  // the condition is the pick's IDs
}

}  // namespace
}  // namespace qz::client::testing

namespace qz::client::testing {
namespace {

// The receipt picker by Tab: from 供应商 to its dates, the number, 查找 and the lists, as they stand.
// The dates came last, after the buttons, so the period could not be changed on the way.
TEST_F(Pickers, TabFollowsThePickersLayout) {
    std::unique_ptr<QWidget> window(WindowRegistry::global().create(QStringLiteral("TfrmCgshHelp")));
    ASSERT_NE(window, nullptr);
    window->show();
    QApplication::processEvents();
    QWidget* start = window->findChild<QWidget*>(QStringLiteral("Edit1"));
    ASSERT_NE(start, nullptr);
    QStringList order;
    QWidget* at = start;
    do {
        if (at->isVisible() && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus) && !at->focusProxy()
            && window->isAncestorOf(at))
            order << at->objectName();
        at = at->nextInFocusChain();
    } while (at != start && order.size() < 20);
    EXPECT_EQ(order.mid(0, 7).join(u' ').toStdString(), "Edit1 dtpRqa dtpRqb Edit2 btnFind DBGrid1 DBGrid2");
}

}  // namespace
}  // namespace qz::client::testing
