#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtTranslations {
bool install() {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // The program speaks Chinese whatever the system's language: Qt's texts follow it, and so do
    // the names and forms Qt takes from the default locale (the calendars' month and day names).
    // A widget with a fixed display form keeps it.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}
} // namespace QtTranslations
