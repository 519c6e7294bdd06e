// The universal filter of a document list, by keys, in the program: Ctrl+N opens it over the list,
// a condition on a looked-up column is chosen and typed, and the list's marker names the column by
// the title the grid shows.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "ProgramFixture.h"
#include "client/business/documents/ComDczb.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/KingFilter.h"

namespace qz::client::testing {
namespace {

class ListFilter : public ProgramFixture {};

// 已过滤：供应商 等于 华东电子 in 采购入库单总表: the marker named the supplier by its field (aGYSMC).
TEST_F(ListFilter, AConditionTypedByKeysIsNamedByTheColumnsTitle) {
    for (const char* sql : {
             "insert into GYS (ID, BH, MC) values (1, 'G01', '华东电子')",
             "insert into GYS (ID, BH, MC) values (2, 'G02', '华北五金')",
             "insert into CGSHZB (ID, DJBH, RQ, GYSID, CKID, uFlag) values (1, 'CS1', date(), 1, 1, 0)",
             "insert into CGSHZB (ID, DJBH, RQ, GYSID, CKID, uFlag) values (2, 'CS2', date(), 2, 1, 0)",
         })
        run(sql);
    main_->show();
    QApplication::setActiveWindow(main_);
    auto* list = dynamic_cast<TfrmComDczb*>(main_->runCommand(QStringLiteral("mnuCgsh")).window);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->windowTitle(), QStringLiteral("采购入库单总表"));
    QApplication::processEvents();
    ASSERT_EQ(list->FDataSet->recordCount(), 2);

    QStringList lines, focus;
    bool shown = false;
    modalStep = [&](QDialog& d) {
        if (!dynamic_cast<TKingFilter*>(&d)) return int(QDialog::Rejected);
        shown = true;
        d.activateWindow();
        QApplication::processEvents();
        auto key = [&](Qt::Key k) {
            QWidget* f = QApplication::focusWidget();
            focus << (f ? f->objectName() : QStringLiteral("(none)"));
            if (f) QTest::keyClick(f, k);
            QApplication::processEvents();
        };
        auto type = [&](const QString& text) {  // Chinese text, a key with its character at a time
            for (const QChar ch : text) {
                QWidget* f = QApplication::focusWidget();
                if (!f) return;
                QTest::sendKeyEvent(QTest::Press, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
            QApplication::processEvents();
        };
        key(Qt::Key_Tab);  // from the link to the fields
        type(QStringLiteral("供"));  // the clerk picks the column by the title he reads
        key(Qt::Key_Tab);  // 等于 stands first among the conditions
        key(Qt::Key_Tab);
        type(QStringLiteral("华东电子"));
        for (int i = 0; i < 8 && QApplication::focusWidget() && QApplication::focusWidget()->objectName() != QLatin1String("btNew"); ++i)
            key(Qt::Key_Tab);
        key(Qt::Key_Space);  // 添加条件
        if (auto* box = d.findChild<QListWidget*>(QStringLiteral("lbFilter")))
            for (int i = 0; i < box->count(); ++i) lines << box->item(i)->text();
        for (int i = 0; i < 8 && QApplication::focusWidget() && QApplication::focusWidget()->objectName() != QLatin1String("btOk"); ++i)
            key(Qt::Key_Tab);
        key(Qt::Key_Space);  // 确定
        return d.result();
    };
    list->DBGrid1->setFocus();
    QApplication::processEvents();
    QTest::keyClick(list->DBGrid1, Qt::Key_N, Qt::ControlModifier);
    QApplication::processEvents();
    modalStep = {};

    ASSERT_TRUE(shown) << "Ctrl+N opens the universal filter";
    EXPECT_EQ(lines, QStringList{QStringLiteral("供应商 等于 华东电子 ;")}) << focus.join(u',').toStdString();
    auto* marker = list->findChild<QLabel*>(QStringLiteral("lblFilterOn"));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isVisibleTo(list));
    EXPECT_EQ(marker->text(), QStringLiteral("已过滤：供应商 等于 华东电子 ;"));
    EXPECT_EQ(list->FDataSet->recordCount(), 1) << "the list shows the supplier's receipt only";
    EXPECT_EQ(list->FDataSet->fieldByName(QStringLiteral("DJBH")).asString(), QStringLiteral("CS1"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

}  // namespace
}  // namespace qz::client::testing
