#pragma once
#include <QString>

struct sqlite3;

// Another program that holds a database file's lock while it lives: no other connection can
// read or write the file meanwhile.
class LockHolder {
public:
    explicit LockHolder(const QString& path);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    sqlite3* db_ = nullptr;
};
