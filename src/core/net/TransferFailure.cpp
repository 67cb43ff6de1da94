#include "core/net/TransferFailure.h"

#include "core/net/RequestError.h"
#include "platform/HttpTransfer.h"

#include <QRegularExpression>

#include <algorithm>
#include <new>
#include <utility>

const QString ReplyWithoutTable = QStringLiteral("中心服务器没有给出结果");
const QString SaveRefused = QStringLiteral("中心服务器拒绝保存");

namespace {

// What a failure that no text below names is called.
const char* const General = "与中心服务器的通信失败";

// A text the program wrote for the user: it holds Chinese.
bool isChinese(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

} // namespace

QString TransferFailureText(const QString& what) {
    // The program's own texts are the user's words already, whatever names they quote (a
    // picture called "SSL_seal.gif").
    if (isChinese(what)) return what;
    static const QRegularExpression status(QStringLiteral("the server answered with HTTP status (\\d+)"));
    if (const QRegularExpressionMatch m = status.match(what); m.hasMatch())
        return QStringLiteral("中心服务器拒绝了请求（HTTP %1）").arg(m.captured(1));
    static const QRegularExpression redirect(QRegularExpression::escape(QString::fromLatin1(RedirectWithoutAddressFailure)) +
                                             QStringLiteral("(\\d+)"));
    if (const QRegularExpressionMatch m = redirect.match(what); m.hasMatch())
        return QStringLiteral("中心服务器把请求转向别处，却没有给出新的地址（HTTP %1）").arg(m.captured(1));
    // The HTTP library's words (and the control's own) for what a user meets, first match wins.
    static const std::pair<const char*, const char*> known[] = {
        {"Timeout was reached", "中心服务器没有回答"},
        {"Couldn't connect to server", "无法连接中心服务器"},
        {"Couldn't resolve host name", "找不到中心服务器"},
        {"Couldn't resolve proxy name", "找不到代理服务器"},
        {"proxy handshake error", "代理服务器拒绝了连接"},
        {"Server returned nothing", "与中心服务器的连接中断"},
        {"Failure when receiving data from the peer", "与中心服务器的连接中断"},
        {"Failed sending data to the peer", "与中心服务器的连接中断"},
        {"Transferred a partial file", "与中心服务器的连接中断"},
        {"Recv failure", "与中心服务器的连接中断"},
        {"Send failure", "与中心服务器的连接中断"},
        {"the reply is larger than 32 MB", "中心服务器送来的内容超过32MB"},
        // Also a port where something other than a web server answers.
        {"Unsupported protocol", "中心服务器的回答不是本程序使用的协议"},
        {"Weird server reply", "中心服务器的回答无法识别"},
        {"Unrecognized or bad HTTP Content or Transfer-Encoding", "中心服务器的回答无法识别"},
        {"Number of redirects hit maximum amount", "中心服务器转向的次数过多"},
        {"URL using bad/illegal format or missing URL", "服务器地址的格式不正确"},
        {"SSL", "与中心服务器的安全连接（SSL）失败"},
        {"Issuer check against peer certificate failed", "与中心服务器的安全连接（SSL）失败"},
        {"Access denied to remote resource", "中心服务器拒绝了访问"},
        {"Login denied", "中心服务器拒绝了访问"},
        {"Out of memory", "内存不足"},
        {"the HTTP library could not start a transfer", "无法开始网络传输"},
        {UnsendableTextFailure, "要发送的文字中有无法发送的字符，请求没有发出"},
        {RedirectedToGetFailure, "中心服务器把请求转向别处并要求改用GET（HTTP 303），要保存的内容没有送到"},
    };
    for (const auto& [text, words] : known)
        if (what.contains(QLatin1String(text))) return QString::fromUtf8(words);
    return QString::fromUtf8(General);
}

QString TransferFailureText(const std::exception& failure) {
    if (dynamic_cast<const RequestError*>(&failure)) return QStringLiteral("中心服务器的回答无法读取");
    if (dynamic_cast<const std::bad_alloc*>(&failure)) return QStringLiteral("内存不足");
    return TransferFailureText(QString::fromUtf8(failure.what()));
}
