#include "platform/Settings.h"

#include "platform/Dialogs.h"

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
// before anything is written into it, and a rewrite keeps them. A file its owner made read-only
// keeps its mode: the program never makes it writable to write over it (its writes fail and are
// told).
constexpr QFile::Permissions Private = QFile::ReadOwner | QFile::WriteOwner;
void closeToOthers(const QString& path) {
    const QFile::Permissions now = QFile::permissions(path);
    if (!(now & QFile::WriteOwner)) return;
    if ((now & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) != Private)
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

std::unique_ptr<QSettings> make() {
    if (!chosenFile().isEmpty()) return std::make_unique<QSettings>(chosenFile(), QSettings::IniFormat);
    const QString app = applicationName();
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, app, app);
}

QSettings& open() {
    std::unique_ptr<QSettings>& s = kept();
    if (!s) {
        s = make();
        if (QFile::exists(s->fileName())) closeToOthers(s->fileName());
    }
    return *s;
}

// Who has been told of writes that did not reach the file.
struct Telling {
    int groups = 0;               // WriteGroups alive
    bool toldInGroup = false;     // the outermost group has told its failure
    bool toldSinceReached = false; // a failure was told and no write has reached the file since
};
Telling& telling() {
    static Telling t;
    return t;
}

void tell(bool reached, const QString& file) {
    Telling& t = telling();
    if (reached) {
        t.toldSinceReached = false;
        return;
    }
    const bool now = t.groups > 0 ? !t.toldInGroup : !t.toldSinceReached;
    if (t.groups > 0) t.toldInGroup = true;
    t.toldSinceReached = true;
    if (now) Dialogs::MsgBox(NotSavedText(file), Dialogs::OkOnly | Dialogs::Exclamation);
}

// Makes one change and writes the file; tells the user when the write did not reach it.
bool write(const std::function<void(QSettings&)>& change) {
    std::unique_ptr<QSettings>& s = kept();
    open();
    // A QSettings keeps the first error it met: after a failed write a new one on the same file
    // (it shares the changes not yet written, and tries them again at once) reports this write.
    if (s->status() == QSettings::AccessError) {
        std::unique_ptr<QSettings> fresh = make();
        s = std::move(fresh);
    }
    change(*s);
    keepPrivate(s->fileName());
    s->sync();
    const bool reached = s->status() != QSettings::AccessError;
    tell(reached, s->fileName());
    return reached;
}

QString path(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

SaveObserver& saveObserver() {
    static SaveObserver observer;
    return observer;
}
} // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    const QVariant v = open().value(path(section, key));
    if (!v.isValid()) return defaultValue;
    // A hand-edited value with commas in it reads back as a list: it is still one text.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool SaveSetting(const QString& section, const QString& key, const QString& value) {
    const bool reached = write([&](QSettings& s) { s.setValue(path(section, key), value); });
    if (saveObserver()) saveObserver()(section, key, value);
    return reached;
}

bool DeleteSetting(const QString& section, const QString& key) {
    return write([&](QSettings& s) { s.remove(path(section, key)); });
}

void setFile(const QString& p) {
    chosenFile() = p;
    kept().reset();
    telling().toldSinceReached = false;
}

QString NotSavedText(const QString& file) {
    return QStringLiteral("设置未能保存到：\n%1\n该文件不能写入（文件或其文件夹不允许写入，或磁盘已满），"
                          "所作的更改在下次启动时不会生效。")
        .arg(file);
}

WriteGroup::WriteGroup() {
    if (telling().groups++ == 0) telling().toldInGroup = false;
}

WriteGroup::~WriteGroup() { --telling().groups; }

QString file() { return open().fileName(); }

void setSaveObserver(SaveObserver observer) { saveObserver() = std::move(observer); }
} // namespace Settings
