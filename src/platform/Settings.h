#pragma once
#include <QString>

#include <functional>

// The per-user settings of the program: an INI file in the user's configuration folder under
// the application name (the executable's base name). Sections are groups of keys with text
// values. The file is read once, at the first call, and kept in memory; every save or delete
// writes it at once. Only its user may read it (it can hold a proxy's account).
//
// Every write is checked: a write that does not reach the file (a file or folder the user may
// not write, a settings folder that is a file, a full disk) is told in a box that names the file
// (NotSavedText). The running program keeps the value; the file keeps what it held, and the
// value goes into it with the next write that succeeds. The user is told once: further failures
// stay silent until a write succeeds again, except that each WriteGroup (one thing the user
// asked to store) tells its own first failure.
namespace Settings {
// The key's text, or defaultValue when the key is missing.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
// Whether the change reached the file.
bool SaveSetting(const QString& section, const QString& key, const QString& value);
bool DeleteSetting(const QString& section, const QString& key);
// Uses another settings file (tests), read afresh at the next call, also when it is the file
// in use; an empty path goes back to the user's default file.
void setFile(const QString& path);
// The file in use.
QString file();

// The box's text when a write did not reach `path`.
QString NotSavedText(const QString& path);

// While one lives, the writes are one action of the user (a window's 确认, a registration):
// its first write that fails is told, whatever was told before, and the rest of its failures
// are not. Groups may nest; the outermost counts.
class WriteGroup {
public:
    WriteGroup();
    ~WriteGroup();
    WriteGroup(const WriteGroup&) = delete;
    WriteGroup& operator=(const WriteGroup&) = delete;
};

// Called after every SaveSetting with what it stored (tests follow the order of the writes);
// an empty observer ends that.
using SaveObserver = std::function<void(const QString& section, const QString& key, const QString& value)>;
void setSaveObserver(SaveObserver observer);
} // namespace Settings
