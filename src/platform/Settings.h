#pragma once
#include <QString>

#include <functional>

// The per-user settings of the program: an INI file in the user's configuration folder under
// the application name (the executable's base name). Sections are groups of keys with text
// values. The file is read once, at the first call, and kept in memory; every save or delete
// writes it at once. Only its user may read it (it can hold a proxy's account).
namespace Settings {
// The key's text, or defaultValue when the key is missing.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key);
// Uses another settings file (tests), read afresh at the next call, also when it is the file
// in use; an empty path goes back to the user's default file.
void setFile(const QString& path);
// The file in use.
QString file();

// Called after every SaveSetting with what it stored (tests follow the order of the writes);
// an empty observer ends that.
using SaveObserver = std::function<void(const QString& section, const QString& key, const QString& value)>;
void setSaveObserver(SaveObserver observer);
} // namespace Settings
