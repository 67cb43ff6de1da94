#pragma once
#include <QString>

// While it lives, the calling thread reaches files as an ordinary user does: a file or folder
// without write permission for others cannot be written. Tests may run as root, whose file
// access passes over permissions; then the thread's file-system user and group become "nobody"
// (setfsuid/setfsgid act on the calling thread only) until the end of this object.
class OrdinaryUser {
public:
    OrdinaryUser();
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // Sets the permissions of a file or folder from an octal mode such as 0555.
    static void setMode(const QString& path, unsigned mode);

private:
    bool changed_ = false;
};
