#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <memory>

namespace Settings {
namespace {
QString& chosenFile() {
    static QString path;
    return path;
}

// The settings of the file in use, read from the file once and kept.
std::unique_ptr<QSettings>& kept() {
    static std::unique_ptr<QSettings> settings;
    return settings;
}

QString applicationName() {
    const QString exe = QCoreApplication::applicationFilePath();
    const QString base = exe.isEmpty() ? QString() : QFileInfo(exe).completeBaseName();
    return base.isEmpty() ? QStringLiteral("hemushop") : base;
}

// The file can hold a proxy's account: only its user may read it. A file of an earlier version
// (or one made by hand) gets these rights when it is first read; a new file is made with them
// before anything is written into it, and a rewrite keeps them.
constexpr QFile::Permissions Private = QFile::ReadOwner | QFile::WriteOwner;
void closeToOthers(const QString& path) {
    if ((QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) != Private)
        QFile::setPermissions(path, Private);
}

void keepPrivate(const QString& path) {
    if (QFile::exists(path)) {
        closeToOthers(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, Private)) file.close();
}

QSettings& open() {
    std::unique_ptr<QSettings>& s = kept();
    if (!s) {
        if (!chosenFile().isEmpty()) {
            s = std::make_unique<QSettings>(chosenFile(), QSettings::IniFormat);
        } else {
            const QString app = applicationName();
            s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, app, app);
        }
        if (QFile::exists(s->fileName())) closeToOthers(s->fileName());
    }
    return *s;
}

void write(QSettings& s) {
    keepPrivate(s.fileName());
    s.sync();
}

QString path(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }
} // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    const QVariant v = open().value(path(section, key));
    if (!v.isValid()) return defaultValue;
    // A hand-edited value with commas in it reads back as a list: it is still one text.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    QSettings& s = open();
    s.setValue(path(section, key), value);
    write(s);
}

void DeleteSetting(const QString& section, const QString& key) {
    QSettings& s = open();
    s.remove(path(section, key));
    write(s);
}

void setFile(const QString& p) {
    chosenFile() = p;
    kept().reset();
}

QString file() { return open().fileName(); }
} // namespace Settings
