#include "client/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>

namespace qz::client::ui {

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "qz.client.translations")

constexpr char kQtBaseChinese[] = "qtbase_zh_CN";

}  // namespace

QString QtTranslationsDir() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool InstallQtTranslations(QCoreApplication& app) {
    // Dates, numbers and day names in Chinese whatever the system's locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    static QPointer<QTranslator> installed;  // owned by the application
    if (installed) return true;
    auto* translator = new QTranslator(&app);
    const QString dir = QtTranslationsDir();
    if (!translator->load(QLatin1String(kQtBaseChinese), dir)) {
        qCWarning(lcTranslations) << "Qt's Chinese texts not found:" << kQtBaseChinese << "in" << dir
                                  << "(install the package qt6-translations-l10n); Qt's own texts stay English";
        delete translator;
        return false;
    }
    app.installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace qz::client::ui
