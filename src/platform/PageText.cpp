#include "platform/PageText.h"

#include "platform/Gbk.h"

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

bool isGbkFamily(const QByteArray& name) {
    return name == "gbk" || name == "gb2312" || name == "x-gbk" || name == "cp936" || name == "windows-936" ||
           name == "csgb2312" || name == "gb_2312-80" || name == "chinese" || name == "iso-ir-58";
}

// `bytes` in the character set `name` as text; nothing when the system does not know the name.
std::optional<QString> convert(const QByteArray& bytes, const QByteArray& name) {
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
        out.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return QString::fromUtf8(out);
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
    const QByteArray charset = declaredCharset(body, contentType);
    if (charset.isEmpty() || isGbkFamily(charset)) return Gbk::toUnicode(body);
    if (charset == "utf-8" || charset == "utf8") return QString::fromUtf8(body);
    if (std::optional<QString> text = convert(body, charset)) return *text;
    return Gbk::toUnicode(body);
}

} // namespace PageText
