#pragma once
#include <QByteArray>
#include <QString>

// Text in the ANSI code page of the service (GBK, code page 936), both ways.
// A character that GBK cannot hold becomes "?"; a byte sequence that is not GBK becomes U+FFFD.
namespace Gbk {
QByteArray fromUnicode(const QString& text);
QString toUnicode(const QByteArray& bytes);
// The position of the first character of the text that GBK cannot hold (the first of its two
// units for a character outside the basic plane), or -1 when GBK holds every character.
qsizetype unencodableAt(const QString& text);
// How many bytes from the start of `bytes` hold whole characters: all of them, or one less when
// the last byte is the first half of a two-byte character whose second half has not come yet.
qsizetype wholeLength(const QByteArray& bytes);
}
