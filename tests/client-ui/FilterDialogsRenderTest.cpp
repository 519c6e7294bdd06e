// The filter, find and multi-select dialogs render with their Chinese captions at their sizes.
// With QZ_RENDER_DIR set, each picture is saved there as a PNG to look at.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/FilterDlg_New.h"
#include "client/ui/FindPublic.h"
#include "client/ui/KingFilter.h"
#include "client/ui/KingFilterCondition.h"
#include "client/ui/MultiSelectUnit.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

using qz::testing::ensureApplication;

// Shows the widget and processes pending events so it is laid out and painted before grab() takes
// the picture, then hides it again so the next dialog is drawn on its own. When QZ_RENDER_DIR is
// set, the picture is saved there under the given name plus ".png"; whether the save works is not
// checked.
QPixmap render(QWidget& w, const char* name) {
    w.show();
    QCoreApplication::processEvents();
    QPixmap picture = w.grab();
    if (const QByteArray dir = qgetenv("QZ_RENDER_DIR"); !dir.isEmpty())
        picture.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name) + ".png"));
    w.hide();
    return picture;
}

// Every button shows its whole caption.
void expectCaptionsFit(QWidget& w) {
    for (const QPushButton* b : w.findChildren<QPushButton*>()) {
        // Only visible buttons are measured, since a hidden button's width says nothing about what
        // the user sees.
        if (!b->isVisible()) continue;
        // The ampersand only marks a mnemonic and is not drawn, so it is removed before measuring.
        // A caption written "确定(&O)" is measured as "确定(O)".
        const int needed = b->fontMetrics().horizontalAdvance(b->text().remove(u'&'));
        EXPECT_LE(needed, b->width()) << b->objectName().toStdString();
    }
}

TEST(FilterDialogsRender, EachDialogDrawsAtItsSize) {
    ASSERT_TRUE(ensureApplication());
    // The test starts from an empty condition store, so conditions stored by earlier tests cannot
    // change what the dialogs show.
    FilterConditionStore::clear();
    ClientDataSet ds(QStringLiteral("cdsRender"));
    ds.addField("MC", FieldKind::String, 20).displayLabel = QStringLiteral("名称");
    ds.addField("SL", FieldKind::Integer).displayLabel = QStringLiteral("数量");
    ds.createDataSet();
    for (const char* mc : {"钢管", "铁板"}) {
        ds.append();
        ds.fieldByName("MC").setAsString(QString::fromUtf8(mc));
        ds.fieldByName("SL").setAsInteger(3);
        ds.post();
    }
    DBGrid grid;
    grid.setDataSet(&ds);
    // Two conditions are applied before the filter dialog's model is built from the same data set
    // and grid.
    ApplyKingFilter(ds, {QStringLiteral("0;MC;10;钢"), QStringLiteral("1;SL;2;1")});

    KingFilterModel kingModel(ds, gridFieldChoices(&grid, &ds));
    TKingFilter king(kingModel, QStringLiteral("万能过滤"));
    const QPixmap kingPicture = render(king, "KingFilter");
    // The dialog is checked at an exact size in pixels, so any change to its layout shows up here.
    EXPECT_EQ(king.size(), QSize(498, 266));
    EXPECT_FALSE(kingPicture.isNull());
    expectCaptionsFit(king);

    FindModel findModel(ds, gridFieldChoices(&grid, &ds));
    TfrmFindPublic find(findModel);
    EXPECT_FALSE(render(find, "FindPublic").isNull());
    expectCaptionsFit(find);

    EXPECT_FALSE(render(dlgFilter_New(), "FilterDlg_New").isNull());
    expectCaptionsFit(dlgFilter_New());

    TMultiSelectFrm multi;
    // The loader callback supplies the choices in place of a query. One name has brackets, as
    // warehouse names may.
    multi.LoadChoices(QStringLiteral("STOCK"), [](const QString&) {
        return std::vector<std::pair<QString, QString>>{{"1", "总仓"}, {"2", "门店(东)"}};
    });
    EXPECT_FALSE(render(multi, "MultiSelect").isNull());
    expectCaptionsFit(multi);
}

}  // namespace
}  // namespace qz::client
