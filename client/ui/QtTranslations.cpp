#include "client/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPointer>
#include <QTranslator>

#include <cstring>
#include <utility>

namespace qz::client::ui {

namespace {

Q_LOGGING_CATEGORY(lcTranslations, "qz.client.translations")

constexpr char kQtBaseChinese[] = "qtbase_zh_CN";

// Texts of Qt that its Chinese file leaves out (the file dialog's 类型 column names a folder by
// the file-icon provider, a context the shipped file does not hold).
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        (void)disambiguation;
        (void)n;
        if (!context || !source || std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
        static const std::pair<const char*, const char*> kTexts[] = {
            {"Folder", "文件夹"}, {"File", "文件"}, {"%1 File", "%1 文件"}, {"Drive", "驱动器"}};
        for (const auto& [english, chinese] : kTexts)
            if (std::strcmp(source, english) == 0) return QString::fromUtf8(chinese);
        return {};
    }
};

}  // namespace

void UseChineseSystemDates() {
    // The file dialog writes dates in the system's locale, read from the environment.
    qputenv("LC_TIME", "zh_CN.UTF-8");
}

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
    app.installTranslator(new MissingQtTexts(&app));
    return true;
}

}  // namespace qz::client::ui
