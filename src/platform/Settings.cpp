#include "platform/Settings.h"

#include <QCoreApplication>
#include <QSettings>

#include <memory>

namespace {
QString overrideFile;

std::unique_ptr<QSettings> open() {
    if (!overrideFile.isEmpty()) return std::make_unique<QSettings>(overrideFile, QSettings::IniFormat);
    // No organisation: the application's name goes where QSettings expects the organisation
    // and the application part stays empty, which gives one file named after the application
    // alone (~/.config/<name>.ini) instead of a folder "Unknown Organization".
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::applicationName(),
                                       QString());
}

QString path(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }
} // namespace

namespace Settings {

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return open()->value(path(section, key), defaultValue).toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    auto settings = open();
    settings->setValue(path(section, key), value);
    settings->sync();
}

void DeleteSetting(const QString& section, const QString& key) {
    auto settings = open();
    settings->remove(path(section, key));
    settings->sync();
}

void setFile(const QString& path) { overrideFile = path; }

QString file() { return open()->fileName(); }

} // namespace Settings
