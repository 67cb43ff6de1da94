#include "platform/CommonDialog.h"

#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString CommonDialog::dialogFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*"); // every file, also those without a dot
        }
        // The description already names its patterns ("jpgfile (*.jpg)"): the dialog takes the
        // patterns from the last parentheses, so they are given there.
        QString base = description;
        const qsizetype open = base.lastIndexOf(QLatin1Char('('));
        if (open > 0 && base.endsWith(QLatin1Char(')'))) base = base.left(open).trimmed();
        entries << QStringLiteral("%1 (%2)").arg(base, patterns.join(QLatin1Char(' ')));
    }
    return entries.join(QStringLiteral(";;"));
}

bool CommonDialog::ShowOpen() { return show(false); }

bool CommonDialog::ShowSave() { return show(true); }

bool CommonDialog::show(bool save) {
    Dialogs::FileRequest request;
    request.title = DialogTitle;
    request.folder = InitDir;
    // A proposed name (not a pattern) is offered in the starting folder.
    if (!FileName.isEmpty() && !FileName.contains(QLatin1Char('*')) && !FileName.contains(QLatin1Char('?')))
        request.folder = InitDir.isEmpty() ? FileName : QDir(InitDir).filePath(QFileInfo(FileName).fileName());
    request.filter = dialogFilter(Filter);
    request.save = save;
    request.askOverwrite = false;
    const QString chosen = Dialogs::FileDialog(request);
    if (chosen.isEmpty()) return false;
    FileName = chosen;
    FileTitle = QFileInfo(chosen).fileName();
    return true;
}
