/*
 * Loads the demonstration FTP account from a key=value file beside the program into
 * App::DemoFtpUser and App::DemoFtpPassword. Both are cleared first, so a failed read leaves no
 * earlier account behind.
 */
#include "core/DemoAccountFile.h"

#include "core/AppPaths.h"
#include "core/AppState.h"

#include <QDir>
#include <QFile>

namespace DemoAccountFile {

QString Path() { return QDir(AppPaths::ProgramFolder()).filePath(QStringLiteral("demo-ftp.conf")); }

bool Read() {
    App::DemoFtpUser.clear();
    App::DemoFtpPassword.clear();
    QFile file(Path());
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The values are taken as they stand: blanks belong to a password.
    for (QByteArray line : file.readAll().split('\n')) {
        // Drops a trailing CR, so a file with Windows line ends gives the same values.
        if (line.endsWith('\r')) line.chop(1);
        // Splits at the first "=" only, so a value may contain "=". A repeated key overwrites the
        // earlier one.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (key == "user") App::DemoFtpUser = value;
        else if (key == "password") App::DemoFtpPassword = value;
    }
    return true;
}

} // namespace DemoAccountFile
