#pragma once
#include <QString>

class Database;
class DbError;

// Tells the user that the local database refused an operation: "网络锁定失败，操作无效", then a
// second box with the error's number, ": " and its text. An error already reported (a database
// file that could not be opened, told once with its reason) shows nothing more.
void ShowDatabaseFailure(const DbError& error);

// What the user is told when the user's own copy of a file delivered with the program (made
// where the program's folder cannot be written: "data.mdb", the site database) could not be made
// whole: no copy was kept.
QString CopyFailureText(const DbError& error, const QString& path);

// Opens a database file of the program's data folder at `path` (see AppPaths::DataFile). When it
// cannot be opened because the user's copy of the delivered file could not be made, the user is
// told why in one box, as for "data.mdb", and the error raised is marked as reported.
void OpenDataFile(Database& db, const QString& path);
