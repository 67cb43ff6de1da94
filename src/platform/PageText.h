#pragma once
#include <QByteArray>
#include <QString>

// The text of a reply page, read as browsers read it (the WHATWG Encoding rules). A byte-order
// mark at its start (UTF-8, UTF-16BE, UTF-16LE) decides before anything the page declares.
// Otherwise the page's Content-Type ("text/html; charset=utf-8") or, lacking that, its own
// <meta charset="..."> or <meta http-equiv="Content-Type" content="...; charset=..."> near its
// start names the character set. The labels of GBK (gbk, gb2312, ...) and gb18030 are read with
// the gb18030 decoder, a superset of GBK in which the byte 0x80 is "€". A page that declares
// nothing, or names a set the system does not know, is read as GBK. Bytes that are not valid in
// the character set become U+FFFD.
namespace PageText {
// The character set the reply names, in lower case; empty when it names none.
QByteArray declaredCharset(const QByteArray& body, const QByteArray& contentType);
QString decode(const QByteArray& body, const QByteArray& contentType);
} // namespace PageText
