// Qt's own texts read in Chinese once the client's start-up installs the translation.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "client/ui/QtTranslations.h"
#include "support/TestApplication.h"

namespace qz::client {
namespace {

TEST(QtTranslations, StandardButtonsReadInChinese) {
    QApplication* app = qz::testing::ensureApplication();
    if (!QFileInfo::exists(ui::QtTranslationsDir() + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "qtbase_zh_CN.qm is not installed (package qt6-translations-l10n)";
    ASSERT_TRUE(ui::InstallQtTranslations(*app));
    EXPECT_TRUE(ui::InstallQtTranslations(*app));  // a second call installs nothing more

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    const auto text = [&](QMessageBox::StandardButton b) {
        QString t = box.button(b)->text();
        return t.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));  // the mnemonic
    };
    EXPECT_EQ(text(QMessageBox::Ok), QStringLiteral("确定"));
    EXPECT_EQ(text(QMessageBox::Cancel), QStringLiteral("取消"));
    EXPECT_EQ(text(QMessageBox::Yes), QStringLiteral("是"));
    EXPECT_EQ(text(QMessageBox::No), QStringLiteral("否"));
}

// The file dialog's 类型 column: a folder read "Folder" (Qt's Chinese file lacks that context).
TEST(QtTranslations, TheFileDialogNamesFoldersInChinese) {
    QApplication* app = qz::testing::ensureApplication();
    if (!QFileInfo::exists(ui::QtTranslationsDir() + QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "qtbase_zh_CN.qm is not installed (package qt6-translations-l10n)";
    ASSERT_TRUE(ui::InstallQtTranslations(*app));
    QFileSystemModel model;
    const QString dir = QDir::tempPath();
    const QModelIndex folder = model.index(dir);
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(model.type(folder), QStringLiteral("文件夹"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg("XLS"), QStringLiteral("XLS 文件"));
}

}  // namespace
}  // namespace qz::client
