#pragma once
#include <QString>
#include <QStringList>

// The attribute values of one catalogue item as the item's column shxi stores them: one piece
// per attribute of its scope, in the order of the attribute list, each piece followed by ",".
// A "," inside a value is written as ";", and a ";" is not turned back when the text is read.
namespace ShxiValues {
// Exactly one piece per value, empty values included; no values give the empty text.
QString Write(const QStringList& values);
// The pieces of the text cut at its commas from the left, at most `rows` of them. A last part
// that no comma follows is not a piece.
QStringList Read(const QString& text, int rows);
} // namespace ShxiValues
