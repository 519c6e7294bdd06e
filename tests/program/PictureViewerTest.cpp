// The goods and employee lists' picture window in the running program: a stay-on-top window
// "图片(双击放大)" of 193 x 180 client pixels, 100 pixels from the screen's right and bottom edges;
// a record editor opened and closed from the list leaves it there, and it goes when another window
// of the work area becomes current. It was a panel in the corner of the work area, untitled, over
// the list's scroll bar; before that it vanished after each record editor.
#include <gtest/gtest.h>

#include <QAction>
#include <QScreen>

#include "ProgramFixture.h"
#include "client/business/masterdata/Eemployee.h"
#include "client/business/masterdata/FrmHp.h"
#include "client/business/masterdata/ShowPic.h"

namespace qz::client::testing {
namespace {

class PictureViewer : public ProgramFixture {};

TEST_F(PictureViewer, IsATitledWindowInTheScreensCornerThroughARecordEditor) {
    main_->show();
    QApplication::setActiveWindow(main_);
    const struct {
        const char* command;
        QPointer<TFrmShowPic> (*viewer)(QWidget*);
    } lists[] = {
        {"mnuHp", [](QWidget* w) { return dynamic_cast<TfrmHp*>(w) ? dynamic_cast<TfrmHp*>(w)->FShowPic : QPointer<TFrmShowPic>(); }},
        {"mnuYg", [](QWidget* w) { return dynamic_cast<TfrmEemployee*>(w) ? dynamic_cast<TfrmEemployee*>(w)->FShowPic : QPointer<TFrmShowPic>(); }},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.command);
        closeChildren(true);
        QWidget* list = main_->runCommand(QLatin1String(l.command)).window;
        ASSERT_NE(list, nullptr);
        QApplication::processEvents();
        auto expectInTheCorner = [&](const char* when) {
            const QPointer<TFrmShowPic> viewer = l.viewer(list);
            ASSERT_TRUE(viewer) << when;
            EXPECT_TRUE(viewer->isWindow()) << when;
            EXPECT_TRUE(viewer->isVisible()) << when;
            EXPECT_EQ(viewer->windowTitle(), QStringLiteral("图片(双击放大)")) << when;
            EXPECT_TRUE(viewer->windowFlags() & Qt::WindowStaysOnTopHint) << when;
            EXPECT_EQ(viewer->size(), QSize(193, 180)) << when;
            const QRect screen = viewer->screen()->geometry();
            const QRect outer = viewer->frameGeometry();
            EXPECT_EQ(screen.right() - outer.right(), 100) << when;
            EXPECT_EQ(screen.bottom() - outer.bottom(), 100) << when;
            EXPECT_FALSE(list->isAncestorOf(viewer)) << when << ": it stands over the list's scroll bar";
        };
        expectInTheCorner("opened");

        bool edited = false;
        modalStep = [&](QDialog& editor) {
            edited = true;
            QApplication::setActiveWindow(&editor);  // the editor takes the activation from the main window
            QApplication::processEvents();
            return int(QDialog::Rejected);
        };
        auto* jbzl = dynamic_cast<TfrmComJbzl*>(list);
        ASSERT_NE(jbzl, nullptr);
        jbzl->aNew->trigger();
        modalStep = {};
        QApplication::setActiveWindow(main_);
        QApplication::processEvents();
        ASSERT_TRUE(edited) << "增加 opens the record editor";
        expectInTheCorner("after the editor closed");

        // Another window of the work area becomes current: the picture goes.
        ASSERT_NE(main_->runCommand(QStringLiteral("mnuBm")).window, nullptr);
        QApplication::processEvents();
        EXPECT_FALSE(l.viewer(list));
    }
}

}  // namespace
}  // namespace qz::client::testing
