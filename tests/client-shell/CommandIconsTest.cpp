// The icons of the main window's items: every row of the icon table names a command and a
// meaning that exist, so that no item silently loses its picture.
#include <gtest/gtest.h>

#include "client/shell/CommandIcons.h"
#include "client/shell/Commands.h"
#include "client/ui/Icons.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

TEST(CommandIcons, RowsNameCommandsAndMeaningsThatExist) {
    qz::testing::ensureApplication();
    for (const CommandIcon& row : CommandIconTable()) {
        SCOPED_TRACE(row.command);
        EXPECT_NE(FindCommand(QString::fromLatin1(row.command)), nullptr);
        EXPECT_FALSE(ui::icon(QString::fromLatin1(row.meaning)).isNull()) << row.meaning;
    }
    EXPECT_EQ(CommandIconMeaning(QStringLiteral("exit_mnu")), QStringLiteral("exit"));
    EXPECT_TRUE(CommandIconMeaning(QStringLiteral("mnuCk")).isEmpty());
}

}  // namespace
}  // namespace qz::client
