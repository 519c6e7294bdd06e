// The goods list's picture panel in the running program: it sits in the corner of the MDI area,
// not as a window of its own over the screen, and a record editor opened and closed from the
// list leaves it there. It floated outside the work area and vanished after each editor.
#include <gtest/gtest.h>

#include <QAction>

#include "ProgramFixture.h"
#include "client/business/masterdata/FrmHp.h"
#include "client/business/masterdata/ShowPic.h"

namespace qz::client::testing {
namespace {

class PictureViewer : public ProgramFixture {};

TEST_F(PictureViewer, StaysInTheWorkAreaThroughARecordEditor) {
    main_->show();
    QApplication::setActiveWindow(main_);
    auto* list = dynamic_cast<TfrmHp*>(main_->runCommand(QStringLiteral("mnuHp")).window);
    ASSERT_NE(list, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(list->FShowPic) << "the list shows its picture panel";
    QMdiArea* area = main_->MdiArea();
    auto expectInTheCorner = [&](const char* when) {
        ASSERT_TRUE(list->FShowPic) << when;
        const TFrmShowPic& viewer = *list->FShowPic;
        EXPECT_FALSE(viewer.isWindow()) << when;
        EXPECT_TRUE(area->isAncestorOf(&viewer)) << when;
        EXPECT_TRUE(viewer.isVisible()) << when;
        EXPECT_TRUE(area->viewport()->geometry().contains(viewer.geometry())) << when;
    };
    expectInTheCorner("opened");

    bool edited = false;
    modalStep = [&](QDialog& editor) {
        edited = true;
        QApplication::setActiveWindow(&editor);  // the editor takes the activation from the main window
        QApplication::processEvents();
        return int(QDialog::Rejected);
    };
    list->aNew->trigger();
    modalStep = {};
    QApplication::setActiveWindow(main_);
    QApplication::processEvents();
    ASSERT_TRUE(edited) << "新增 opens the goods editor";
    expectInTheCorner("after the editor closed");

    const QSize before = area->size();
    main_->resize(main_->width() - 60, main_->height() - 40);
    QApplication::processEvents();
    ASSERT_NE(area->size(), before);
    expectInTheCorner("after the work area shrank");

    // Another window of the work area becomes current: the goods' panel goes.
    ASSERT_NE(main_->runCommand(QStringLiteral("mnuBm")).window, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(list->FShowPic);
}

}  // namespace
}  // namespace qz::client::testing
