#include "core/net/GetHtml.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "core/net/RequestError.h"
#include "platform/Gbk.h"
#include "platform/HttpTransfer.h"

#include <QCoreApplication>

#include <algorithm>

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

// Position of `needle` in s[from, end), or -1. The needle begins with "<"; with
// caseInsensitive its letters match in either case. A plain scan for "<" keeps reading a reply
// linear and cheap.
qsizetype findMarker(const QString& s, qsizetype from, qsizetype end, QLatin1StringView needle, bool caseInsensitive) {
    const auto* d = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype m = needle.size();
    const char* n = needle.data();
    if (from < 0) from = 0;
    if (end > s.size()) end = s.size();
    if (end - from < m) return -1;
    const char16_t* last = d + end - m + 1; // a match must begin before this
    for (const char16_t* p = d + from; p < last; ++p) {
        p = std::find(p, last, u'<');
        if (p == last) break;
        qsizetype k = 1;
        for (; k < m; ++k) {
            char16_t c = p[k];
            const char want = n[k];
            if (caseInsensitive && want >= 'a' && want <= 'z' && c >= u'A' && c <= u'Z') c = char16_t(c + 32);
            if (c != char16_t(want)) break;
        }
        if (k == m) return p - d;
    }
    return -1;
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

std::shared_ptr<const HttpTransfer::Outcome> GetHtml::PostUrl(const QString& strServer, const QString& strPath,
                                                              const QString& strData) {
    HttpTransfer& control = HttpTransfer::shared();
    waitForIdleControl(control);
    return control.Execute(QStringLiteral("http://") + strServer + strPath, QStringLiteral("POST"),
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
    if (end < 0) return {}; // no table closes after the position: nothing to cut
    return Response.mid(position, end + 8 - position);
}

ResponseBuffer GetHtml::ParseResponse(const ResponseBuffer& Response) {
    const QString& text = Response.whole();
    const qsizetype start = findMarker(text, Response.offset(), Response.end(), QLatin1StringView("<table"), false);
    if (start < 0) return {};
    const qsizetype end = findMarker(text, start, Response.end(), QLatin1StringView("</table>"), true);
    if (end < 0) throw RequestError("the reply's table is not closed");
    return ResponseBuffer(text, start, end + 8);
}

ResponseBuffer GetHtml::GetRow(const ResponseBuffer& Response) {
    const qsizetype row = findMarker(Response.whole(), Response.offset(), Response.end(), QLatin1StringView("<tr"), false);
    if (row < 0) return {};
    return Response.from(row);
}

namespace {

// One cell read from the front of ResponseText: either a span of the reply's text (the cell's
// text stands there unchanged) or a text built from it.
struct CellRead {
    qsizetype start = 0;
    qsizetype length = 0;
    bool built = false;
    QString text;
    QString toString(const QString& source) const { return built ? text : source.mid(start, length); }
};

CellRead readCell() {
    const QString& s = ResponseText.whole();
    const qsizetype start = findMarker(s, ResponseText.offset(), ResponseText.end(), QLatin1StringView("<td"), false);
    if (start < 0) throw RequestError("no cell is left in the reply");
    const qsizetype end = findMarker(s, start, ResponseText.end(), QLatin1StringView("</td"), true);
    if (end < 0) throw RequestError("a cell of the reply is not closed");

    // Walk from after the "<" of "<td" through the "<" of "</td", keeping the tag depth: only
    // text outside tags is kept. A "<" that opens no tag, and a ">" outside a tag, are text.
    // The text is collected as runs; a cell of one run stays a span of the reply.
    CellRead cell;
    qsizetype spanStart = -1, spanEnd = -1; // the only piece so far, while the cell is not built
    auto addPiece = [&](QStringView piece, qsizetype at) { // at: where the piece stands in s, or -1
        if (!cell.built && spanStart < 0 && at >= 0) {
            spanStart = at;
            spanEnd = at + piece.size();
            return;
        }
        if (!cell.built) {
            cell.built = true;
            if (spanStart >= 0) cell.text = s.mid(spanStart, spanEnd - spanStart);
        }
        cell.text += piece;
    };
    int depth = 1;
    qsizetype run = -1; // start of the text run being collected, -1 when none
    auto endRun = [&](qsizetype at) {
        if (run >= 0 && at > run) addPiece(QStringView(s).mid(run, at - run), run);
        run = -1;
    };
    for (qsizetype i = start + 1; i <= end; ++i) {
        const QChar c = s[i];
        if (c == u'<') {
            if (opensTag(s, i)) {
                endRun(i);
                if (depth == 0 && i < end && isLineBreakTag(s, i)) addPiece(u"\r\n", -1);
                ++depth;
            } else if (depth == 0 && run < 0) {
                run = i;
            }
        } else if (c == u'>') {
            if (depth > 0)
                --depth;
            else if (run < 0)
                run = i;
        } else if (depth == 0 && run < 0) {
            run = i;
        }
    }
    endRun(end);
    ResponseText = ResponseText.from(end);

    if (!cell.built) {
        // One piece: trim blanks on the span; it stays a span unless it holds an entity.
        qsizetype b = std::max<qsizetype>(spanStart, 0), e = std::max<qsizetype>(spanEnd, 0);
        while (b < e && s[b] == u' ') ++b;
        while (e > b && s[e - 1] == u' ') --e;
        const QStringView span = QStringView(s).mid(b, e - b);
        if (!span.contains(u'&')) {
            cell.start = b;
            cell.length = e - b;
            return cell;
        }
        cell.text = span.toString();
        cell.built = true;
    } else {
        cell.text = CellValue::TrimBlanks(cell.text);
    }
    decodeAngleEntities(cell.text);
    return cell;
}

} // namespace

QString GetHtml::GetRowItem() {
    const QString source = ResponseText.whole();
    return readCell().toString(source);
}

ReplyGrid GetHtml::GetARRAY(int xBOUND) {
    ReplyGrid grid(xBOUND, ResponseText.whole());
    // Count the rows first so the grid is allocated once.
    qsizetype rows = 0;
    for (qsizetype at = ResponseText.offset();
         (at = findMarker(ResponseText.whole(), at, ResponseText.end(), QLatin1StringView("<tr"), false)) >= 0; at += 3)
        ++rows;
    grid.reserveRows(rows);
    for (;;) {
        ResponseText = GetRow(ResponseText);
        if (ResponseText.isEmpty()) break;
        const int row = grid.addRow();
        for (int column = 1; column <= xBOUND; ++column) {
            const CellRead cell = readCell();
            if (cell.built)
                grid.set(column, row, cell.text);
            else
                grid.setSpan(column, row, cell.start, cell.length);
        }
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
