// The tool bar icons come from the program's resources, whatever the desktop's icon theme.
#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmap>

#include "client/ui/Icons.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

// Each meaning reported by iconMeanings must give a non-null icon with pictures at 16, 22 and 32
// pixels; the ten tool bar meanings must be among them, and an unknown meaning gives a null icon.
TEST(Icons, EveryMeaningHasItsPictureInEachSize) {
    qz::testing::ensureApplication();
    const QStringList meanings = ui::iconMeanings();
    for (const char* m : {"new", "open", "delete", "find", "filter", "print", "export", "close", "save", "refresh"})
        EXPECT_TRUE(meanings.contains(QString::fromLatin1(m))) << m;
    for (const QString& meaning : meanings) {
        SCOPED_TRACE(meaning.toStdString());
        const QIcon icon = ui::icon(meaning);
        ASSERT_FALSE(icon.isNull()) << "the resource is not compiled in";
        for (int size : {16, 22, 32}) {
            // availableSizes lists the sizes the icon has pictures for, so a size that could only
            // be reached by scaling fails here.
            EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
            EXPECT_FALSE(icon.pixmap(size).toImage().isNull());
        }
    }
    // Different meanings show different pictures.
    EXPECT_NE(ui::icon(QStringLiteral("new")).pixmap(22).toImage(), ui::icon(QStringLiteral("delete")).pixmap(22).toImage());
    EXPECT_TRUE(ui::icon(QStringLiteral("no-such-meaning")).isNull());
}

}  // namespace
}  // namespace qz::client
