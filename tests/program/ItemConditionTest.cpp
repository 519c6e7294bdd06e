// 货品条件 in every window of the menu that has one (the stock and document reports, the analyses,
// 货品资料): after a pick in 选择货品 it shows the condition as the clerk chose it, never SQL, and
// keeps the condition itself unseen for the search. 库存明细帐 showed `A01%' escape '\')`.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "ProgramFixture.h"
#include "client/dataset/ClientDataSet.h"
#include "client/shell/Commands.h"
#include "client/ui/FilterDlg_New.h"
#include "client/ui/ProcAllButtonClickUnit.h"

namespace qz::client::testing {
namespace {

class ItemCondition : public ProgramFixture {};

TEST_F(ItemCondition, ShowsTheChosenCodeNotSql) {
    main_->show();
    QApplication::setActiveWindow(main_);
    QStringList windows;
    for (const Command& command : CommandTable()) {
        if (command.kind != CommandKind::Window) continue;
        closeChildren(true);
        messages.shown.clear();
        QWidget* window = main_->runCommand(command.Name()).window;
        QApplication::processEvents();
        auto* edit = window ? window->findChild<QLineEdit*>(QStringLiteral("RzButtonEdit_ItemInfor")) : nullptr;
        if (!edit || !edit->isVisible()) continue;
        SCOPED_TRACE(command.name);
        windows << command.Name();
        bool chosen = false;
        modalStep = [&](QDialog& d) {
            auto* filter = dynamic_cast<TdlgFilter_New*>(&d);
            if (!filter) return int(QDialog::Rejected);
            ClientDataSet& rows = filter->model().rows();
            rows.first();  // 货品编号 包含 ...
            rows.edit();
            rows.fieldByName(QStringLiteral("SZ")).setAsString(QStringLiteral("A01"));
            rows.post();
            chosen = true;
            for (auto* b : d.findChildren<QAbstractButton*>())
                if (b->objectName() == QLatin1String("btnOk")) b->click();
            return d.result();
        };
        if (auto* button = window->findChild<QAbstractButton*>(QStringLiteral("btnItemInfor")); button && button->isVisible()) {
            button->click();
        } else {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_F4);  // the edit's picker
        }
        modalStep = {};
        QApplication::processEvents();
        ASSERT_TRUE(chosen) << "选择货品 opens";
        EXPECT_EQ(edit->text(), QStringLiteral("货品编号 包含 A01"));
        EXPECT_FALSE(edit->text().contains(u'\'')) << edit->text().toStdString();
        if (!window->findChild<QAbstractButton*>(QStringLiteral("btnItemInfor")))
            EXPECT_TRUE(ControlIDs(edit).contains(QStringLiteral("H.BH like '%A01%'"))) << ControlIDs(edit).toStdString();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    }
    EXPECT_TRUE(windows.contains(QStringLiteral("mnuBbCkkcMx"))) << windows.join(u' ').toStdString();
}

}  // namespace
}  // namespace qz::client::testing
