#pragma once
#include <QByteArray>
#include <QString>

// The text of a reply page. Pages are written in GBK unless they say otherwise: a page whose
// Content-Type ("text/html; charset=utf-8") or, lacking that, whose own <meta charset="..."> or
// <meta http-equiv="Content-Type" content="...; charset=..."> near its start names another
// character set is read in that one. GBK, GB2312 and a name the system does not know are read as
// GBK. Bytes that are not valid in the character set become U+FFFD.
namespace PageText {
// The character set the reply names, in lower case; empty when it names none.
QByteArray declaredCharset(const QByteArray& body, const QByteArray& contentType);
QString decode(const QByteArray& body, const QByteArray& contentType);
} // namespace PageText
