#include "core/net/TransferFailure.h"

#include <QRegularExpression>

#include <utility>

QString TransferFailureText(const QString& what) {
    static const QRegularExpression status(QStringLiteral("the server answered with HTTP status (\\d+)"));
    if (const QRegularExpressionMatch m = status.match(what); m.hasMatch())
        return QStringLiteral("中心服务器拒绝了请求（HTTP %1）").arg(m.captured(1));
    static const std::pair<const char*, const char*> known[] = {
        {"Timeout was reached", "中心服务器没有回答"},
        {"Couldn't connect to server", "无法连接中心服务器"},
        {"Couldn't resolve host name", "找不到中心服务器"},
        {"Server returned nothing", "与中心服务器的连接中断"},
        {"Failure when receiving data from the peer", "与中心服务器的连接中断"},
        {"Transferred a partial file", "与中心服务器的连接中断"},
        {"Recv failure", "与中心服务器的连接中断"},
        {"the reply is larger than 32 MB", "中心服务器送来的内容超过32MB"},
    };
    for (const auto& [text, words] : known)
        if (what.contains(QLatin1String(text))) return QString::fromUtf8(words);
    return what;
}
