#include "platform/QtMessages.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>

namespace QtMessages {
namespace {

QtMessageHandler& previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

bool endsAuthority(QChar c) {
    switch (c.unicode()) {
    case u'/':
    case u'?':
    case u'#':
    case u'\'':
    case u'"':
    case u'<':
    case u'>':
    case u'\r':
    case u'\n':
        return true;
    default:
        return false;
    }
}

void filtered(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString text = withoutAccounts(message);
    if (QtMessageHandler next = previous()) {
        next(type, context, text);
        return;
    }
    // No handler before this one: the error output, in Qt's own form (Qt itself ends the
    // program after a fatal message).
    const QByteArray line = qFormatLogMessage(type, context, text).toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

} // namespace

QString withoutAccounts(const QString& text) {
    static const QString separator = QStringLiteral("://");
    QString out = text;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = out.indexOf(separator, from);
        if (at < 0) break;
        const qsizetype start = at + separator.size();
        qsizetype end = start;
        while (end < out.size() && !endsAuthority(out[end])) ++end;
        // The account ends at the last "@" of the address's host part.
        const qsizetype sign = out.lastIndexOf(QLatin1Char('@'), end - 1);
        if (sign >= start) out.remove(start, sign + 1 - start);
        from = start;
    }
    return out;
}

void install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    previous() = qInstallMessageHandler(filtered);
}

} // namespace QtMessages
