#pragma once
#include <QString>

#include <optional>

// Conversions of reply cells and stored texts to numbers, and the blank trim.
namespace CellValue {

// The value of the text's leading number: after blanks (spaces, tabs, line breaks), a sign,
// digits, a point and digits, an exponent ("12abc" -> 12, "abc" -> 0, " -3.5" -> -3.5); a number
// too large for a double is its infinity ("1e400" -> inf).
double LeadingValue(const QString& text);
// The numeric value of the text's leading number: LeadingValue, with 0 for a number too large for
// a double.
double Val(const QString& text);

// Val rounded to a whole number (halves to the even neighbour).
qint64 ValInt(const QString& text);

// Whether the text is a number: a finite decimal number, with white space around it allowed
// ("12", " -3.5 ", "1e3"; not "", "12abc", "inf" or "nan").
bool IsNumber(const QString& text);
// The number IsNumber accepts, as a value ("1,000" -> 1000, " -3.5 " -> -3.5); none for a text
// IsNumber refuses.
std::optional<double> NumberValue(const QString& text);

// The text as a whole number: a number with blanks around it, rounded (halves to the even
// neighbour). Raises RequestError when the text is not a number.
qint64 WholeNumber(const QString& text);

// Removes leading and trailing blanks (U+0020 only; tabs and line breaks stay).
QString TrimBlanks(const QString& text);

} // namespace CellValue
