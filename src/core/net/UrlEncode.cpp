#include "core/net/UrlEncode.h"

#include "platform/Gbk.h"

QString UrlEncode(const QVariant& value) {
    QString text;
    if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    else
        text = value.toString();
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));

    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = Gbk::fromUnicode(text);
    QString out;
    out.reserve(bytes.size() * 3);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += QLatin1Char('%');
        out += QLatin1Char(hex[b >> 4]);
        out += QLatin1Char(hex[b & 0xF]);
    }
    return out;
}
