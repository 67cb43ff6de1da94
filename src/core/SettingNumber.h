#pragma once
#include <QString>

// A numeric setting: the numeric value of the stored text's leading number, rounded to a whole
// number ("12abc" reads 12; a text that does not begin with a number, such as "abc" or an empty
// text, reads 0). A missing key reads as defaultValue.
int SettingNumber(const QString& section, const QString& key, int defaultValue);

// The same rule for a text already read.
int SettingNumberOf(const QString& text);
