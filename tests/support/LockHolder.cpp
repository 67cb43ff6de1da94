/*
 * Keeps an exclusive SQLite transaction open from construction until destruction, so other
 * connections cannot use the file meanwhile.
 */
#include "LockHolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

LockHolder::LockHolder(const QString& path) {
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
}

LockHolder::~LockHolder() {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
}
