#include "core/net/GetHtml.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "core/net/RequestError.h"
#include "platform/Gbk.h"
#include "platform/HttpTransfer.h"

#include <QCoreApplication>

ResponseBuffer ResponseText;

namespace {

void decodeAngleEntities(QString& text) {
    if (!text.contains(QLatin1Char('&'))) return;
    text.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
}

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// True when the "<" at `at` opens a tag: a letter, "/", "!" or "?" follows it.
bool opensTag(const QString& s, qsizetype at) {
    if (at + 1 >= s.size()) return false;
    const QChar next = s[at + 1];
    return isAsciiLetter(next) || next == u'/' || next == u'!' || next == u'?';
}

// True when the tag at `at` is a line break: "<br>", "<br/>", "<br />", "</br>", any case.
bool isLineBreakTag(const QString& s, qsizetype at) {
    qsizetype i = at + 1;
    if (i < s.size() && s[i] == u'/') ++i;
    if (i + 1 >= s.size()) return false;
    if (s[i].toLower() != u'b' || s[i + 1].toLower() != u'r') return false;
    i += 2;
    return i < s.size() && (s[i] == u'>' || s[i] == u'/' || s[i] == u' ' || s[i] == u'\t');
}

void waitForIdleControl(HttpTransfer& control) {
    while (control.StillExecuting()) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        control.waitIdle(std::chrono::milliseconds(10));
    }
}

} // namespace

GetHtml::GetHtml() {
    HttpTransfer& control = HttpTransfer::shared();
    control.AccessType = App::Settings.AccessMode;
    control.Proxy = App::Settings.HttpProxy;
}

QString GetHtml::formHeader() {
    return QStringLiteral("Content-Type: application/x-www-form-urlencoded\r\n");
}

QString GetHtml::GetUrl(int isChoice, const QString& strSql, Decoding decoding) {
    if (isChoice != 1) return {};
    QString text = Gbk::toUnicode(HttpTransfer::shared().OpenURL(strSql));
    if (decoding == Decoding::WholePage) decodeAngleEntities(text);
    return text;
}

QByteArray GetHtml::GetPic(int isChoice, const QString& strSql) {
    if (isChoice != 1) return {};
    return HttpTransfer::shared().OpenURL(strSql);
}

void GetHtml::PostUrl(const QString& strServer, const QString& strPath, const QString& strData) {
    HttpTransfer& control = HttpTransfer::shared();
    waitForIdleControl(control);
    control.Execute(QStringLiteral("http://") + strServer + strPath, QStringLiteral("POST"),
                    Gbk::fromUnicode(strData), {formHeader()});
}

QString GetHtml::ParseResponse2(const QString& Response, const QString& Guji, int Wezh) {
    qsizetype position = Response.indexOf(Guji);
    if (position < 0) return {};
    for (int i = 0; i < Wezh; ++i) {
        const qsizetype table = Response.indexOf(QLatin1String("<table"), position, Qt::CaseInsensitive);
        if (table < 0) return {};
        position = table + 8;
    }
    const qsizetype end = Response.indexOf(QLatin1String("</table>"), position, Qt::CaseInsensitive);
    if (end < 0) throw RequestError("the table after the anchor is not closed");
    return Response.mid(position, end + 8 - position);
}

ResponseBuffer GetHtml::ParseResponse(const ResponseBuffer& Response) {
    const QString& text = Response.whole();
    const qsizetype start = text.indexOf(QLatin1String("<table"), Response.offset());
    if (start < 0) return {};
    const qsizetype end = text.indexOf(QLatin1String("</table>"), start, Qt::CaseInsensitive);
    if (end < 0) throw RequestError("the reply's table is not closed");
    return ResponseBuffer(text.mid(start, end + 8 - start));
}

ResponseBuffer GetHtml::GetRow(const ResponseBuffer& Response) {
    const qsizetype row = Response.whole().indexOf(QLatin1String("<tr"), Response.offset());
    if (row < 0) return {};
    return Response.from(row);
}

QString GetHtml::GetRowItem() {
    const QString& s = ResponseText.whole();
    const qsizetype start = s.indexOf(QLatin1String("<td"), ResponseText.offset());
    if (start < 0) throw RequestError("no cell is left in the reply");
    const qsizetype end = s.indexOf(QLatin1String("</td"), start, Qt::CaseInsensitive);
    if (end < 0) throw RequestError("a cell of the reply is not closed");

    // Walk from after the "<" of "<td" through the "<" of "</td", keeping the tag depth: only
    // text outside tags is kept. A "<" that opens no tag, and a ">" outside a tag, are text.
    QString cell;
    int depth = 1;
    for (qsizetype i = start + 1; i <= end; ++i) {
        const QChar c = s[i];
        if (c == u'<') {
            if (opensTag(s, i)) {
                if (depth == 0 && i < end && isLineBreakTag(s, i)) cell += QLatin1String("\r\n");
                ++depth;
            } else if (depth == 0) {
                cell += c;
            }
        } else if (c == u'>') {
            if (depth > 0)
                --depth;
            else
                cell += c;
        } else if (depth == 0) {
            cell += c;
        }
    }
    cell = CellValue::TrimBlanks(cell);
    decodeAngleEntities(cell);
    ResponseText = ResponseText.from(end);
    return cell;
}

ReplyGrid GetHtml::GetARRAY(int xBOUND) {
    ReplyGrid grid(xBOUND);
    for (;;) {
        ResponseText = GetRow(ResponseText);
        if (ResponseText.isEmpty()) break;
        const int row = grid.addRow();
        for (int column = 1; column <= xBOUND; ++column) grid.set(column, row, GetRowItem());
    }
    return grid;
}

QByteArray GetHtml::PutUrl(const QString& cPostData) {
    QByteArray body = Gbk::fromUnicode(cPostData);
    body.replace(' ', '+');
    return body;
}

void GetHtml::PutHtml(const QString& strData, const QString& strUrl) {
    HttpTransfer& control = HttpTransfer::shared();
    control.Execute(strUrl, QStringLiteral("PUT"), PutUrl(strData), {formHeader()});
    waitForIdleControl(control);
}
