#pragma once
#include <QString>
#include <QVariant>

// The transmitted form of one parameter value: "<" -> "&lt;", ">" -> "&gt;", CR LF -> "<br>",
// then every byte of the text in GBK as "%" and two upper-case hexadecimal digits.
// Numbers go as their decimal text, true and false as "True" and "False".
QString UrlEncode(const QVariant& value);
