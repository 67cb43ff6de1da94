#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace Settings {
namespace {
QString& chosenFile() {
    static QString path;
    return path;
}

QString applicationName() {
    const QString exe = QCoreApplication::applicationFilePath();
    const QString base = exe.isEmpty() ? QString() : QFileInfo(exe).completeBaseName();
    return base.isEmpty() ? QStringLiteral("hemushop") : base;
}

std::unique_ptr<QSettings> open() {
    if (!chosenFile().isEmpty()) return std::make_unique<QSettings>(chosenFile(), QSettings::IniFormat);
    const QString app = applicationName();
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, app, app);
}

QString path(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

SaveObserver& saveObserver() {
    static SaveObserver observer;
    return observer;
}
} // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    const auto s = open();
    const QVariant v = s->value(path(section, key));
    if (!v.isValid()) return defaultValue;
    // A hand-edited value with commas in it reads back as a list: it is still one text.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    const auto s = open();
    s->setValue(path(section, key), value);
    s->sync();
    if (saveObserver()) saveObserver()(section, key, value);
}

void DeleteSetting(const QString& section, const QString& key) {
    const auto s = open();
    s->remove(path(section, key));
    s->sync();
}

void setFile(const QString& p) { chosenFile() = p; }

QString file() { return open()->fileName(); }

void setSaveObserver(SaveObserver observer) { saveObserver() = std::move(observer); }
} // namespace Settings
