// Qt's own texts in Chinese: standard buttons (确定, 取消, 是, 否), the file, print and colour
// dialogs, the context menus of edits. The translation comes from the system's Qt translations
// (qtbase_zh_CN.qm); without it the program runs with Qt's English texts and logs the fact.
#pragma once

#include <QString>

class QCoreApplication;

namespace qz::client::ui {

// Where qtbase_zh_CN.qm is looked for: Qt's translations folder.
QString QtTranslationsDir();
// Makes Chinese (China) the default locale and installs the Chinese translation of Qt into the
// application, once; false (logged) when the file is missing or unreadable.
bool InstallQtTranslations(QCoreApplication& app);
// Before the application is made: the system locale's dates (those the file dialog shows) in
// Chinese, whatever the system's LC_TIME.
void UseChineseSystemDates();

}  // namespace qz::client::ui
