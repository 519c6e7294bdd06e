// The navigation page's group buttons stay where they are: a clerk clicks a group where he saw it,
// and that group opens. After the first click the buttons moved, and a click on 领用管理 opened
// 库存管理.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QStackedWidget>
#include <QTest>

#include <vector>

#include "ProgramFixture.h"
#include "client/shell/MDIClientUnit.h"

namespace qz::client::testing {
namespace {

using NavigationGroups = ProgramFixture;

TEST_F(NavigationGroups, EachGroupOpensWhereItWasFirstSeen) {
    main_->show();
    QApplication::processEvents();
    auto* page = main_->findChild<TfrmMDIClient*>();
    ASSERT_NE(page, nullptr);
    QWidget* pane = page->PaneLeft;
    const std::vector<QAbstractButton*>& buttons = page->GroupButtons;
    ASSERT_GE(buttons.size(), 2u);
    std::vector<QPoint> seenAt;
    for (QAbstractButton* b : buttons) seenAt.push_back(b->geometry().center());

    // Every group once from the last to the first and back, each clicked where it was first seen.
    std::vector<std::size_t> order;
    for (std::size_t i = buttons.size(); i-- > 0;) order.push_back(i);
    for (std::size_t i = 1; i < buttons.size(); ++i) order.push_back(i);
    for (const std::size_t group : order) {
        const QString caption = buttons[group]->text();
        SCOPED_TRACE(caption.toStdString());
        QWidget* under = pane->childAt(seenAt[group]);
        ASSERT_NE(under, nullptr) << "nothing where the button was";
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(pane, seenAt[group]));
        QApplication::processEvents();
        EXPECT_EQ(under, buttons[group]) << "the click landed on " << under->objectName().toStdString();
        EXPECT_EQ(page->PageControl1->currentIndex(), int(group));
    }
}

}  // namespace
}  // namespace qz::client::testing
