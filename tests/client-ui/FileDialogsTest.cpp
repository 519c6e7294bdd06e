// Where open and save dialogs start: the user's documents folder, then the folder last chosen;
// never the process's working folder, where they used to start.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "client/ui/FileDialogs.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

TEST(FileDialogs, StartInTheDocumentsThenInTheFolderLastChosen) {
    ASSERT_TRUE(qz::testing::ensureApplication());
    QTemporaryDir work, chosen;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir(documents).exists()) documents = QDir::homePath();

    EXPECT_EQ(FileDialogFolder(), documents);
    EXPECT_NE(FileDialogFolder(), work.path());
    EXPECT_EQ(FileDialogStart(QStringLiteral("库存总帐.xls")), QDir(documents).filePath(QStringLiteral("库存总帐.xls")));

    RememberFileDialogChoice(QDir(chosen.path()).filePath(QStringLiteral("报表.xlsx")));
    EXPECT_EQ(FileDialogFolder(), chosen.path());
    EXPECT_EQ(FileDialogStart(QStringLiteral("图形.png")), QDir(chosen.path()).filePath(QStringLiteral("图形.png")));
    RememberFileDialogChoice(QString());  // a cancelled dialog changes nothing
    EXPECT_EQ(FileDialogFolder(), chosen.path());
    EXPECT_EQ(FileDialogStart(QStringLiteral("/tmp/own/a.cds")), QStringLiteral("/tmp/own/a.cds")) << "a proposed folder stays";
    QDir::setCurrent(before);
}

}  // namespace
}  // namespace qz::client
