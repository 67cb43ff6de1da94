/*
 * Builds the form body of one long-text update and starts its POST without waiting for it. The
 * caller keeps the returned outcome and passes it to wait, which processes events until that
 * outcome reports the transfer has ended.
 */
#include "core/net/LongTextPost.h"

#include "core/net/GetHtml.h"
#include "core/net/UrlEncode.h"
#include "platform/BusyPointer.h"

QString LongTextPost::body() const {
    return QStringLiteral("stable=") + UrlEncode(table) + QStringLiteral("&stother=") + UrlEncode(condition) +
           QLatin1Char('&') + field + QLatin1Char('=') + UrlEncode(text);
}

LongTextPost::Outcome LongTextPost::send(QObject* window, const QString& activeServerUrl,
                                         const QString& linkPath) const {
    BusyPointer busy(window);
    QString server = activeServerUrl;
    if (server.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)) server = server.mid(7);
    GetHtml html;
    return html.PostUrl(server, linkPath + QStringLiteral("update.asp"), body());
}

bool LongTextPost::wait(const Outcome& outcome) {
    GetHtml::waitWhile([&outcome] { return !outcome->ended; });
    return !outcome->failed;
}
