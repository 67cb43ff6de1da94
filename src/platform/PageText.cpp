#include "platform/PageText.h"

#include "platform/Gbk.h"

#include <QStringDecoder>

#include <iconv.h>

#include <cerrno>
#include <optional>

namespace {

// How far into a page its <meta> declaration is looked for: the head of any real page.
constexpr qsizetype MetaScanLength = 16 * 1024;

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
}

// The value of "charset=" in `text` (already in lower case), or empty.
QByteArray charsetIn(const QByteArray& text) {
    for (qsizetype at = text.indexOf("charset"); at >= 0; at = text.indexOf("charset", at + 7)) {
        qsizetype i = at + 7;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '"' || text[i] == '\'')) ++i;
        const qsizetype from = i;
        while (i < text.size() && isNameCharacter(text[i])) ++i;
        if (i > from) return text.mid(from, i - from);
    }
    return {};
}

// The character set a <meta> tag near the start of the page names.
QByteArray metaCharset(const QByteArray& body) {
    const QByteArray head = body.left(MetaScanLength).toLower();
    for (qsizetype at = head.indexOf("<meta"); at >= 0; at = head.indexOf("<meta", at + 5)) {
        const qsizetype end = head.indexOf('>', at);
        const QByteArray charset = charsetIn(head.mid(at, end < 0 ? -1 : end - at));
        if (!charset.isEmpty()) return charset;
    }
    return {};
}

// The labels browsers read with the gb18030 decoder: those of GBK (GB2312 among them) and
// gb18030 itself.
bool isGb18030Family(const QByteArray& name) {
    return name == "gbk" || name == "gb2312" || name == "x-gbk" || name == "cp936" || name == "windows-936" ||
           name == "csgb2312" || name == "gb_2312" || name == "gb_2312-80" || name == "csiso58gb231280" ||
           name == "chinese" || name == "iso-ir-58" || name == "gb18030";
}

// `bytes` in the character set `name` as text; nothing when the system does not know the name.
// `single` reads a byte that the set does not begin a character with, where it has a meaning of
// its own (U+FFFD where it has none).
std::optional<QString> convert(const QByteArray& bytes, const QByteArray& name,
                               const char* (*single)(unsigned char) = nullptr) {
    const iconv_t cd = iconv_open("UTF-8", name.constData());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    QByteArray out;
    out.reserve(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* to = buffer;
        size_t toLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(buffer, static_cast<qsizetype>(to - buffer));
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // A byte that starts no character of the set (or a character cut short at the end).
        const char* own = single ? single(static_cast<unsigned char>(*in)) : nullptr;
        out.append(own ? own : "\xEF\xBF\xBD");
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return QString::fromUtf8(out);
}

// The gb18030 decoder of the WHATWG Encoding standard: the system's GB18030 (a superset of GBK),
// where the single byte 0x80 is the euro sign.
QString gb18030(const QByteArray& bytes) {
    const auto euro = [](unsigned char b) -> const char* { return b == 0x80 ? "\xE2\x82\xAC" : nullptr; };
    if (std::optional<QString> text = convert(bytes, "GB18030", euro)) return *text;
    return Gbk::toUnicode(bytes);
}

// The encoding a byte-order mark at the page's start names, and the mark's length; browsers
// take it before any declaration.
struct Bom {
    QStringDecoder::Encoding encoding;
    qsizetype length;
};
std::optional<Bom> byteOrderMark(const QByteArray& body) {
    if (body.startsWith("\xEF\xBB\xBF")) return Bom{QStringDecoder::Utf8, 3};
    if (body.startsWith("\xFE\xFF")) return Bom{QStringDecoder::Utf16BE, 2};
    if (body.startsWith("\xFF\xFE")) return Bom{QStringDecoder::Utf16LE, 2};
    return std::nullopt;
}

} // namespace

namespace PageText {

QByteArray declaredCharset(const QByteArray& body, const QByteArray& contentType) {
    const QByteArray declared = charsetIn(contentType.toLower());
    if (!declared.isEmpty()) return declared;
    QByteArray meta = metaCharset(body);
    // A page found to name its set in ASCII cannot be UTF-16 (browsers read it as UTF-8).
    if (meta.startsWith("utf-16")) meta = "utf-8";
    return meta;
}

QString decode(const QByteArray& body, const QByteArray& contentType) {
    if (const std::optional<Bom> bom = byteOrderMark(body)) {
        // The mark is the page's alone: a second one would be text.
        QStringDecoder decoder(bom->encoding, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(body).sliced(bom->length));
    }
    const QByteArray charset = declaredCharset(body, contentType);
    if (charset.isEmpty()) return Gbk::toUnicode(body);
    if (isGb18030Family(charset)) return gb18030(body);
    if (charset == "utf-8" || charset == "utf8") return QString::fromUtf8(body);
    if (std::optional<QString> text = convert(body, charset)) return *text;
    return Gbk::toUnicode(body);
}

} // namespace PageText
