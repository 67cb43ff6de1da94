/*
 * Turns a setting's text into an int by CellValue::ValInt's reading, clamped into int's range.
 */
#include "core/SettingNumber.h"

#include "core/net/CellValue.h"
#include "platform/Settings.h"

#include <limits>

int SettingNumberOf(const QString& text) {
    const qint64 v = CellValue::ValInt(text);
    // Wider values than an int holds are clamped rather than wrapped.
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int SettingNumber(const QString& section, const QString& key, int defaultValue) {
    // The default goes in as its decimal text, so a missing key is read through the same rule: 5
    // becomes "5" and reads 5.
    return SettingNumberOf(Settings::GetSetting(section, key, QString::number(defaultValue)));
}
