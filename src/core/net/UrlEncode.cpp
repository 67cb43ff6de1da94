/*
 * Escapes angle brackets and CR LF, then percent-encodes the text's GBK bytes, inserting
 * Gbk::UnsendableMark unescaped for each character GBK cannot encode.
 */
#include "core/net/UrlEncode.h"

#include "platform/Gbk.h"

QString UrlEncode(const QVariant& value) {
    QString text;
    // Booleans are checked first because toString would give "true" and "false", not "True" and
    // "False".
    if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    else
        text = value.toString();
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    // This runs after the bracket replacements so the "<br>" added here is not turned into
    // "&lt;br&gt;".
    text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));

    static const char hex[] = "0123456789ABCDEF";
    const auto escaped = [](const QString& part, QString& out) {
        const QByteArray bytes = Gbk::fromUnicode(part);
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    };
    QString out;
    out.reserve(text.size() * 6);
    // A character GBK cannot hold has no transmitted form: it is marked, never sent as "?".
    for (qsizetype at = Gbk::unencodableAt(text); at >= 0; at = Gbk::unencodableAt(text)) {
        escaped(text.left(at), out);
        out += QChar(Gbk::UnsendableMark);
        // This skips the whole refused character as characterAt returns it, both halves of a
        // surrogate pair included.
        text = text.mid(at + Gbk::characterAt(text, at).size());
    }
    escaped(text, out);
    return out;
}
