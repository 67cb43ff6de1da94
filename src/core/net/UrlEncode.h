#pragma once
#include <QString>
#include <QVariant>

// The transmitted form of one parameter value: "<" -> "&lt;", ">" -> "&gt;", CR LF -> "<br>",
// then every byte of the text in GBK as "%" and two upper-case hexadecimal digits.
// Numbers go as their decimal text, true and false as "True" and "False". A character GBK cannot
// hold is written as Gbk::UnsendableMark, which the transfers refuse to send: the request then
// fails instead of carrying "?" (the actions check their texts before, see SendCheck).
QString UrlEncode(const QVariant& value);
