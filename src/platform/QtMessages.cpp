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
    static const QLatin1StringView separator("://");
    const QStringView view(text);
    QString out;
    qsizetype copied = 0; // the text before this is in `out`, or is an account left out
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0) break;
        const qsizetype start = at + separator.size();
        qsizetype end = start;
        while (end < text.size() && !endsAuthority(text[end])) ++end;
        // The account ends at the last "@" of the address's host part. (An apostrophe does not
        // end the host part: an address's account may hold one as it is, and Qt writes it so.)
        const qsizetype sign = view.sliced(start, end - start).lastIndexOf(u'@');
        if (sign >= 0) {
            out += view.sliced(copied, start - copied);
            copied = start + sign + 1;
        }
        // The host part holds no "/", so no further address begins inside it: each part of the
        // text is looked at once, however long the text and however many addresses it holds.
        from = end;
    }
    if (copied == 0) return text;
    out += view.sliced(copied);
    return out;
}

void install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    previous() = qInstallMessageHandler(filtered);
}

} // namespace QtMessages
