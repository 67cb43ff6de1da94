#pragma once

class DbError;

// Tells the user that the local database refused an operation: "网络锁定失败，操作无效", then a
// second box with the error's number, ": " and its text. An error already reported (a database
// file that could not be opened, told once with its reason) shows nothing more.
void ShowDatabaseFailure(const DbError& error);
