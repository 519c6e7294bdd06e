// 增加 in a master-data list opens the record's editor with the focus in its first edit, so the
// clerk types the new record at once. The account, payment-method and other small editors (no edit
// named for the ID or the name) opened with the focus on their page's tab: what was typed was lost.
// Enter after the region of a customer or supplier, or the department of an employee, goes on to the
// next edit: it stopped on the button beside the drop-down that opens the region (department)
// window, and the contact's name typed next went nowhere.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "client/ui/ComJbzl.h"

#include "ProgramFixture.h"

namespace qz::client::testing {
namespace {

class EditorFocus : public ProgramFixture {};

TEST_F(EditorFocus, AddingARecordPutsTheFocusInTheEditorsFirstEdit) {
    main_->show();
    QApplication::setActiveWindow(main_);
    for (const char* command : {"mnuZh", "mnuSfkfs", "mnuSrzclb", "mnuQtkcbdlx", "mnuCk", "mnuKh", "mnuGys", "mnuHp", "mnuYg"}) {
        SCOPED_TRACE(command);
        closeChildren(true);
        auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QString::fromLatin1(command)).window);
        ASSERT_NE(list, nullptr);
        QApplication::processEvents();
        QString focused = QStringLiteral("none");
        bool typed = false;
        modalStep = [&](QDialog& d) {
            QWidget* focus = d.focusWidget();
            if (focus) focused = QString::fromLatin1(focus->metaObject()->className()) + " " + focus->objectName();
            auto* edit = qobject_cast<QLineEdit*>(focus);
            typed = edit && edit->isEnabled() && !edit->isReadOnly();
            return int(QDialog::Rejected);
        };
        list->aNew->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(typed) << "focus: " << focused.toStdString();
    }
}

TEST_F(EditorFocus, EnterAfterARegionOrDepartmentGoesToTheNextEdit) {
    main_->show();
    QApplication::setActiveWindow(main_);
    const struct {
        const char* command;
        const char* lookup;
    } editors[] = {{"mnuKh", "RzDBLookupComboBox_DQID"}, {"mnuGys", "RzDBLookupComboBox_DQID"}, {"mnuYg", "BMID"}};
    for (const auto& e : editors) {
        SCOPED_TRACE(e.command);
        closeChildren(true);
        auto* list = dynamic_cast<TfrmComJbzl*>(main_->runCommand(QString::fromLatin1(e.command)).window);
        ASSERT_NE(list, nullptr);
        QApplication::processEvents();
        QString focused = QStringLiteral("none");
        bool onAField = false;
        modalStep = [&](QDialog& d) {
            auto* lookup = d.findChild<QComboBox*>(QLatin1String(e.lookup));
            if (!lookup) return int(QDialog::Rejected);
            lookup->setFocus();
            QTest::keyClick(lookup, Qt::Key_Return);
            QApplication::processEvents();
            QWidget* focus = d.focusWidget();
            if (focus) focused = QString::fromLatin1(focus->metaObject()->className()) + " " + focus->objectName();
            onAField = focus && focus != lookup && !qobject_cast<QAbstractButton*>(focus);
            return int(QDialog::Rejected);
        };
        list->aNew->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(onAField) << "focus: " << focused.toStdString();
    }
}

}  // namespace
}  // namespace qz::client::testing
