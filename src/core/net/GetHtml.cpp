#include "core/net/GetHtml.h"

#include "core/AppState.h"
#include "core/net/RequestError.h"
#include "platform/Gbk.h"
#include "platform/HeldEvents.h"
#include "platform/HttpTransfer.h"
#include "platform/PageText.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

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

bool isHtmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r'; }

// True when the tag at `at` is a line break: "<br" followed by ">", "/" or white space (a blank,
// tab, line feed, form feed or CR), any case, also written "</br...".
bool isLineBreakTag(const QString& s, qsizetype at) {
    qsizetype i = at + 1;
    if (i < s.size() && s[i] == u'/') ++i;
    if (i + 1 >= s.size()) return false;
    if ((s[i].unicode() | 0x20) != u'b' || (s[i + 1].unicode() | 0x20) != u'r') return false;
    i += 2;
    return i < s.size() && (s[i] == u'>' || s[i] == u'/' || isHtmlSpace(s[i]));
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
    // Read in the character set the reply names; GBK where it names none.
    QByteArray contentType;
    const QByteArray reply = HttpTransfer::shared().OpenURL(strSql, &contentType);
    QString text = PageText::decode(reply, contentType);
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
    // A body with a value GBK cannot carry is not sent (its "?" would be stored in place of the
    // character): the post fails at once.
    if (Gbk::holdsUnsendableMark(strData)) {
        auto refused = std::make_shared<HttpTransfer::Outcome>();
        refused->failed = true;
        refused->ended = true;
        return refused;
    }
    waitWhile([&control] { return control.StillExecuting(); });
    return control.Execute(QStringLiteral("http://") + strServer + strPath, QStringLiteral("POST"),
                    Gbk::fromUnicode(strData), {formHeader()});
}

void GetHtml::waitWhile(const std::function<bool()>& transferRuns) {
    const HeldEvents::Hold sockets;
    while (transferRuns()) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        HttpTransfer::shared().waitIdle(std::chrono::milliseconds(10));
    }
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

// Appends `run` to `out` with "&lt;" and "&gt;" (any case) decoded.
void appendDecoded(QString& out, QStringView run) {
    qsizetype from = 0;
    for (qsizetype amp = run.indexOf(u'&'); amp >= 0; amp = run.indexOf(u'&', amp + 1)) {
        if (amp + 3 >= run.size() || run[amp + 3] != u';') continue;
        const char16_t l = run[amp + 1].unicode() | 0x20, t = run[amp + 2].unicode() | 0x20;
        if (t != u't' || (l != u'l' && l != u'g')) continue;
        out += run.mid(from, amp - from);
        out += l == u'l' ? u'<' : u'>';
        from = amp + 4;
        amp += 3;
    }
    out += run.mid(from);
}

// Where a cell read from the front of ResponseText stands: a span of the reply's text (the
// cell's text stands there unchanged), or a span of the text it was built into.
struct CellRead {
    bool built = false;
    qsizetype start = 0;
    qsizetype length = 0;
};

// Reads the next cell and moves ResponseText on to its closing "</td". A cell that is not one
// piece of the reply is built at the end of `buffer`.
CellRead readCell(QString& buffer) {
    const QString& s = ResponseText.whole();
    const qsizetype start = findMarker(s, ResponseText.offset(), ResponseText.end(), QLatin1StringView("<td"), false);
    if (start < 0) throw RequestError("no cell is left in the reply");

    // Walk from after the "<" of "<td" to the first "</td" (any case), keeping the tag depth:
    // only text outside tags is kept. A "<" that opens no tag, and a ">" outside a tag, are text.
    // The text comes in runs; a cell of one run without an entity stays a span of the reply,
    // any other is built at the end of `buffer`.
    bool built = false;
    qsizetype spanFrom = -1, spanTo = -1; // the first run, while nothing is built
    auto startBuilding = [&] {
        if (built) return;
        built = true;
        if (spanFrom >= 0) appendDecoded(buffer, QStringView(s).mid(spanFrom, spanTo - spanFrom));
    };
    auto addRun = [&](qsizetype from, qsizetype to) {
        if (to <= from) return;
        if (!built && spanFrom < 0) {
            spanFrom = from;
            spanTo = to;
            return;
        }
        startBuilding();
        appendDecoded(buffer, QStringView(s).mid(from, to - from));
    };
    const qsizetype builtFrom = buffer.size();
    const char16_t* d = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype limit = ResponseText.end();
    auto closesCell = [&](qsizetype at) {
        return at + 3 < limit && d[at + 1] == u'/' && (d[at + 2] | 0x20) == u't' && (d[at + 3] | 0x20) == u'd';
    };
    int depth = 1;
    qsizetype run = -1; // start of the text run being collected, -1 when none
    qsizetype end = -1;
    for (qsizetype i = start + 1; i < limit; ++i) {
        if (depth == 0) {
            // Text runs on to the next "<" (a ">" here is text too).
            const qsizetype next = std::find(d + i, d + limit, u'<') - d;
            if (next > i && run < 0) run = i;
            i = next;
            if (i >= limit) break;
        } else if (d[i] != u'<') {
            if (d[i] == u'>') --depth;
            continue;
        }
        // A "<".
        if (closesCell(i)) {
            end = i;
            break;
        }
        if (opensTag(s, i)) {
            if (run >= 0) addRun(run, i);
            run = -1;
            if (depth == 0 && isLineBreakTag(s, i)) {
                startBuilding();
                buffer += QLatin1String("\r\n");
            }
            ++depth;
        } else if (depth == 0 && run < 0) {
            run = i;
        }
    }
    if (end < 0) throw RequestError("a cell of the reply is not closed");
    if (run >= 0) addRun(run, end);
    if (!built && spanFrom >= 0 && QStringView(s).mid(spanFrom, spanTo - spanFrom).contains(u'&')) startBuilding();
    ResponseText = ResponseText.from(end);

    CellRead cell;
    cell.built = built;
    const QChar* text = built ? buffer.constData() : s.constData();
    qsizetype b = built ? builtFrom : std::max<qsizetype>(spanFrom, 0);
    qsizetype e = built ? buffer.size() : std::max<qsizetype>(spanTo, 0);
    // Blanks are trimmed, nothing else.
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    if (built) buffer.truncate(e);
    cell.start = b;
    cell.length = e - b;
    return cell;
}

} // namespace

QString GetHtml::GetRowItem() {
    const QString source = ResponseText.whole();
    QString buffer;
    const CellRead cell = readCell(buffer);
    return cell.built ? buffer.mid(cell.start, cell.length) : source.mid(cell.start, cell.length);
}

qsizetype GetHtml::NextRowStart() const {
    return findMarker(ResponseText.whole(), ResponseText.offset() + 3, ResponseText.end(), QLatin1StringView("<tr"), false);
}

ReplyGrid GetHtml::GetARRAY(int xBOUND) {
    ReplyGrid grid(xBOUND, ResponseText.whole());
    // No cell to read in a row: there are no rows to read either (each row would find the same
    // "<tr" again).
    if (xBOUND <= 0) return grid;
    if (ResponseText.whole().size() >= ReplyGrid::MaxText) throw RequestError("the reply is too long to read");
    // Count the rows first so the grid is allocated once.
    qsizetype rows = 0;
    for (qsizetype at = ResponseText.offset();
         (at = findMarker(ResponseText.whole(), at, ResponseText.end(), QLatin1StringView("<tr"), false)) >= 0; at += 3)
        ++rows;
    grid.reserveRows(rows);
    // Room for the built cells at once: a quarter of the reply holds them for a data page (its
    // tags and its plain cells are not copied); more than that, and the text grows.
    QString& built = grid.builtText();
    built.reserve(ResponseText.size() / 4);
    for (;;) {
        ResponseText = GetRow(ResponseText);
        if (ResponseText.isEmpty()) break;
        const int row = grid.addRow();
        for (int column = 1; column <= xBOUND; ++column) {
            const CellRead cell = readCell(built);
            if (cell.built)
                grid.setBuilt(column, row, cell.start, cell.length);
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
    if (Gbk::holdsUnsendableMark(strData)) return;
    HttpTransfer& control = HttpTransfer::shared();
    control.Execute(strUrl, QStringLiteral("PUT"), PutUrl(strData), {formHeader()});
    waitWhile([&control] { return control.StillExecuting(); });
}
