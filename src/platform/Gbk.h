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
// The character at `at` of the text as the user reads it: both units of a character outside the
// basic plane.
QString characterAt(const QString& text, qsizetype at);

// Written in place of a character GBK cannot hold where a text is encoded for sending (a
// parameter's value, a name in an address): a noncharacter, which no text the program sends may
// hold. The transfers refuse an address or body that holds it, so a text that reached the wire
// unchecked fails its request instead of going out with "?" in place of the character.
inline constexpr char16_t UnsendableMark = 0xFDD0;
bool holdsUnsendableMark(const QString& text);
// How many bytes from the start of `bytes` hold whole characters: all of them, or one less when
// the last byte is the first half of a two-byte character whose second half has not come yet.
qsizetype wholeLength(const QByteArray& bytes);
}
