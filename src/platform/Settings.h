#pragma once
#include <QString>

// The per-user settings of the application: an INI file in the user's configuration folder,
// named after the application (the executable's base name unless the program sets another),
// with sections as groups. Three operations, as the program uses them: read a key with a
// default, save a key, delete a key. Values are texts.
namespace Settings {

// The key's stored text, or `defaultValue` when the key is missing.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
// Stores the text under the key; it is on disk when the call returns.
void SaveSetting(const QString& section, const QString& key, const QString& value);
// Removes the key; a missing key is no error.
void DeleteSetting(const QString& section, const QString& key);

// Tests keep their settings in a file of their own: a non-empty path replaces the user's
// file, an empty one goes back to it.
void setFile(const QString& path);
// The file the settings are read from and written to.
QString file();

} // namespace Settings
